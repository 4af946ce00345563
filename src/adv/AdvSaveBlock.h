// The scene's block of a save file (10,016 bytes) and what a load keeps of
// it until the silent replay reaches its checkpoint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

struct AdvRestoreArea {
    int32_t watermarkId = -1;
    int32_t checkpointTarget = 0;
    int32_t currentList = 0;
    std::vector<std::string> lists[3];
    int32_t results[3] = {-1, -1, -1};
    int32_t spare0 = 0, spare1 = 1, namePlate = 0, mark = 0;
    char message[256] = {};
    char cg[260] = {};
    char chars[3][260] = {};
    char music[260] = {};
    char se[260] = {};
    int32_t seLooping = 0;
    RECT cgRect{0, 0, 0, 0};
    int32_t scrollMode = 0;
    int32_t currentChar = 0;
    int32_t cgHue = -1, cgSat = -1;
    int32_t charHue[3] = {-1, -1, -1}, charSat[3] = {-1, -1, -1};
    int32_t colour = 0;
    int32_t translucent = 0;
    int32_t alpha[3] = {};
    char titleText[256] = {};
    char titleFace[128] = {};
    int32_t titleSize = 0, titleX = 0, titleY = 0;
    int32_t sceneParam = 0;
};

constexpr size_t kAdvSaveBlockBytes = 10016;

// The block as the scene stands now.
std::vector<uint8_t> WriteAdvSaveBlock();
// Reads a block; false (and `out` unspecified) when fewer bytes are there or
// the current choice list or character layer is none of the three.
bool ParseAdvSaveBlock(const uint8_t* data, size_t size, AdvRestoreArea* out);
