// The movie player lives in a module of its own (libveltrane2_movie.so in
// the program's folder) that links FFmpeg, so that FFmpeg's libraries are
// loaded when the first movie opens rather than at every start. The module
// exports this table of plain functions; MovieLoader.cpp makes the player
// class of MoviePlayer.h from it. Objects are the module's players, opaque
// here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace platform {

class MovieFrameSink;

struct MovieModuleTable {
    void* (*open)(const std::string& path, HWND notify, MovieFrameSink* sink);  // none when it cannot open
    void (*destroy)(void* player);
    void (*run)(void* player);
    void (*pause)(void* player);
    void (*stop)(void* player);
    void (*seek)(void* player, uint32_t ms);
    bool (*isRunning)(const void* player);
    bool (*isPaused)(const void* player);
    uint32_t (*positionMs)(const void* player);
    void (*setVolume)(void* player, LONG volume);
    int (*width)(const void* player);
    int (*height)(const void* player);
    bool (*hasAudio)(const void* player);
    uint64_t (*framesShown)(const void* player);
    bool (*takeEvent)(void* player, int* code);
};

}  // namespace platform

// The module's one export.
extern "C" const platform::MovieModuleTable* veltrane2_movie_table();
#define VELTRANE2_MOVIE_TABLE "veltrane2_movie_table"
#define VELTRANE2_MOVIE_MODULE "libveltrane2_movie.so"
