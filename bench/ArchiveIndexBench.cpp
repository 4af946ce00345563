// Opening an archive of many entries and looking names up in its index. The
// entries are stored in shuffled name order, so the index has to sort them;
// time per entry should stay flat from a thousand entries to 100,000.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/ArchiveManager.h"
#include "archive/PackArchive.h"
#include "archive/PackWriter.h"

namespace {

std::string EntryName(uint32_t i) { return "ev\\pic" + std::to_string(i) + ".bmp"; }

// A scrambled archive of `count` one-byte entries, written once per count.
// The files made so far, removed at exit.
struct MadeFiles {
    std::vector<std::pair<int, std::string>> files;
    ~MadeFiles() {
        for (const auto& file : files) std::remove(file.second.c_str());
    }
};

const std::string& ArchiveFile(int count) {
    static MadeFiles made;
    for (const auto& [n, path] : made.files) {
        if (n == count) return path;
    }
    std::vector<PackWriterEntry> entries(static_cast<size_t>(count));
    uint32_t x = 1;
    for (int i = 0; i < count; ++i) {
        entries[static_cast<size_t>(i)].name = EntryName(static_cast<uint32_t>(i));
        entries[static_cast<size_t>(i)].data = {static_cast<uint8_t>(i)};
    }
    for (int i = count - 1; i > 0; --i) {
        x = x * 1103515245u + 12345u;
        std::swap(entries[static_cast<size_t>(i)], entries[(x >> 8) % static_cast<uint32_t>(i + 1)]);
    }
    PackWriterOptions options;
    std::vector<uint8_t> image;
    std::string error;
    BuildPackArchive(entries, options, &image, &error);
    char path[] = "/tmp/veltrane_bench_index_XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) {
        if (write(fd, image.data(), image.size()) != static_cast<ssize_t>(image.size())) path[0] = '\0';
        close(fd);
    }
    made.files.emplace_back(count, path);
    return made.files.back().second;
}

void OpenArchiveIndex(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string& path = ArchiveFile(count);
    for (auto _ : state) {
        g_archiveManager.Init(4);
        g_archiveManager.OpenArchive(path.c_str(), "benchkey", TRUE);
        if (!g_archiveManager.FindEntry("pic0.bmp")) state.SkipWithError("archive not indexed");
        g_archiveManager.Clear();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}

// The archive's table alone (read and descrambled): the reference for the
// indexing work above.
void OpenArchiveTable(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string& path = ArchiveFile(count);
    for (auto _ : state) {
        CPackArchive archive;
        if (!archive.Open(path.c_str(), TRUE)) state.SkipWithError("archive not opened");
        benchmark::DoNotOptimize(archive.GetEntryName(0));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}

void FindArchiveEntry(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    g_archiveManager.Init(4);
    g_archiveManager.OpenArchive(ArchiveFile(count).c_str(), "benchkey", TRUE);
    std::vector<std::string> paths;
    for (int i = 0; i < 1024; ++i) paths.push_back("data\\EV\\PIC" + std::to_string((i * 7919) % count) + ".BMP");
    size_t i = 0;
    for (auto _ : state) {
        if (!g_archiveManager.FindEntry(paths[i++ & 1023].c_str())) state.SkipWithError("entry not found");
    }
    g_archiveManager.Clear();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

BENCHMARK(OpenArchiveIndex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenArchiveTable)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindArchiveEntry)->Arg(1000)->Arg(100000);

}  // namespace
