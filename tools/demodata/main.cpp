// demodata <demo folder> <staging folder>
//
// Runs every generator and writes its files under the staging folder with
// "manifest.txt", the input of mkpak. Files whose bytes did not change are
// left alone.
#include <fstream>
#include <iostream>
#include <set>

#include "DemoData.h"

namespace {

namespace fs = std::filesystem;

// The staging path of a stored path: backslashes become folders.
fs::path StagingPath(const std::string& archive, const std::string& stored) {
    // The archive's name without its extension becomes the top folder: "x.pak" with "adv\tr.bmp"
    // gives x/adv/tr.bmp.
    fs::path p = fs::path(archive).stem();
    std::string part;
    // The added backslash ends the last part too, so the loop needs no extra step after it.
    for (char c : stored + "\\") {
        if (c == '\\' || c == '/') {
            // Empty parts, "." and ".." are dropped, not resolved: "a\..\b" gives a/b.
            if (!part.empty() && part != "." && part != "..") p /= part;
            part.clear();
        } else {
            part += c;
        }
    }
    return p;
}

bool WriteIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> old;
    // A file that already holds these bytes is not opened for writing, so its time stamp stays as
    // it was.
    if (demodata::ReadSource(path, &old) && old == bytes) return true;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // An error of create_directories is not looked at, since the stream then fails to open and the
    // flush reports it here, as it does a failed write.
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: demodata <demo folder> <staging folder>\n";
        return 2;
    }
    demodata::DemoContext context;
    context.demoFolder = argv[1];
    const fs::path staging = argv[2];

    demodata::DemoSink sink;
    for (const demodata::Generator& g : demodata::Generators()) {
        // The return value only selects this message. What stops the run is sink.errors, so a
        // generator that fails has to record an error there as well.
        if (!g.run(context, sink)) std::cerr << "demodata: generator " << g.name << " failed\n";
    }
    for (const std::string& e : sink.errors) std::cerr << "demodata: " << e << "\n";
    // Nothing has been written up to here, so an error leaves the staging folder as it was.
    if (!sink.errors.empty()) return 1;

    std::string manifest = "# Written by demodata: <file> <archive> <method> <stored name>\n";
    std::set<std::string> archives;
    for (const demodata::DemoFile& f : sink.files) {
        const fs::path relative = StagingPath(f.archive, f.storedPath);
        if (!WriteIfChanged(staging / relative, f.bytes)) {
            std::cerr << "demodata: cannot write " << (staging / relative).string() << "\n";
            return 1;
        }
        // Loose files are staged like the others but get no manifest line, so mkpak does not pack
        // them.
        if (f.archive == demodata::kLoose) continue;
        // mkpak splits the line at white space and wants exactly four words, so no field may
        // contain a space. The file is given relative to the staging folder, where the manifest
        // lies.
        manifest +=
            relative.generic_string() + " " + f.archive + " " + std::to_string(f.method) + " " + f.storedPath + "\n";
        archives.insert(f.archive);
    }
    // Both archives exist even while one has no files yet.
    for (const char* a : {demodata::kData00, demodata::kData01}) {
        if (!archives.count(a)) std::cerr << "demodata: note: " << a << " has no files\n";
    }
    // The manifest comes last, when the files it names are already in place.
    if (!WriteIfChanged(staging / "manifest.txt", std::vector<uint8_t>(manifest.begin(), manifest.end()))) {
        std::cerr << "demodata: cannot write the manifest\n";
        return 1;
    }
    std::cout << "demodata: " << sink.files.size() << " files\n";
    return 0;
}
