/*
 * Collects the generators in a list that GeneratorRegistration objects fill during static
 * initialization, and hands out a copy of it sorted by name. The sort makes the run order
 * repeatable, since the statics of different source files are constructed in no fixed order.
 */
#include "DemoData.h"

#include <algorithm>
#include <cstring>

#include "platform/Files.h"

namespace demodata {
namespace {

std::vector<Generator>& Registry() {
    // Built on the first call, so a registration made by another file's static constructor finds
    // the list ready.
    static std::vector<Generator> registry;
    return registry;
}

}  // namespace

void DemoSink::Add(std::string storedPath, std::string archive, uint32_t method, std::vector<uint8_t> bytes) {
    files.push_back({std::move(storedPath), std::move(archive), method, std::move(bytes)});
}

GeneratorRegistration::GeneratorRegistration(const char* name, GeneratorFn run) { Registry().push_back({name, run}); }

std::vector<Generator> Generators() {
    std::vector<Generator> sorted = Registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const Generator& a, const Generator& b) { return std::strcmp(a.name, b.name) < 0; });
    return sorted;
}

bool ReadSource(const std::filesystem::path& path, std::vector<uint8_t>* out) {
    return platform::ReadWholeFile(path.string(), out);
}

}  // namespace demodata
