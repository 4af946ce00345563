// The demo data set: generators add files (stored path, archive, method,
// bytes) to a sink; the main program writes them to a staging folder with a
// manifest for mkpak, which packs data\data00.pak and data\data01.pak.
//
// To add a kind of asset, add a .cpp file to this folder with
//
//     DEMODATA_GENERATOR(MyAssets) {
//         sink.Add("data\\adv\\bg001.bmp", kData00, PACK_LZSS, bytes);
//         return true;
//     }
//
// or list a source file under demo/ in demo/assets.txt. Generators run in
// the order of their names; the output depends on nothing else, so the same
// sources always give the same archives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/PackArchive.h"

namespace demodata {

inline constexpr const char* kData00 = "data00.pak";  // opened at start-up
inline constexpr const char* kData01 = "data01.pak";  // opened by the logo stage
// Not packed: staged under "loose/" and copied into the program folder as
// it stands (movies, which the game reads from disk).
inline constexpr const char* kLoose = "loose";

struct DemoFile {
    std::string storedPath;  // game path, "data\\itemdata.csv"
    std::string archive;     // kData00 or kData01
    uint32_t method = PACK_LZSS;
    std::vector<uint8_t> bytes;
};

struct DemoContext {
    std::filesystem::path demoFolder;  // the sources (demo/)
};

class DemoSink {
public:
    void Add(std::string storedPath, std::string archive, uint32_t method, std::vector<uint8_t> bytes);
    // A problem that fails the whole run (named in its output).
    void Fail(std::string message) { errors.push_back(std::move(message)); }

    std::vector<DemoFile> files;
    std::vector<std::string> errors;
};

using GeneratorFn = bool (*)(const DemoContext& context, DemoSink& sink);

struct Generator {
    const char* name;
    GeneratorFn run;
};

// Every registered generator, sorted by name.
std::vector<Generator> Generators();

struct GeneratorRegistration {
    GeneratorRegistration(const char* name, GeneratorFn run);
};

// Reads a whole file; false when it cannot.
bool ReadSource(const std::filesystem::path& path, std::vector<uint8_t>* out);

}  // namespace demodata

#define DEMODATA_GENERATOR(name)                                                          \
    static bool name(const ::demodata::DemoContext& context, ::demodata::DemoSink& sink); \
    static const ::demodata::GeneratorRegistration name##Registration(#name, name);       \
    static bool name([[maybe_unused]] const ::demodata::DemoContext& context,             \
                     [[maybe_unused]] ::demodata::DemoSink& sink)
