// The archive index over several archives and loose files. The input is a
// list of records: a kind byte (0 scrambled archive, 1 plain archive, 2
// loose file), a name (length byte and bytes), a 32-bit little-endian size
// and that many bytes. Archives become data\fN.pak and are opened in
// order; loose files go under data\ by their name. Then every indexed
// name, every loose name and a few hostile paths are looked up and read.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"

namespace {

namespace fs = std::filesystem;

struct Record {
    uint8_t kind = 0;
    std::string name;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

std::vector<Record> Parse(const uint8_t* p, size_t n) {
    std::vector<Record> out;
    size_t at = 0;
    while (at + 2 <= n && out.size() < 12) {
        Record r;
        r.kind = p[at] % 3;
        const size_t nameLength = p[at + 1];
        at += 2;
        if (at + nameLength + 4 > n) break;
        r.name.assign(reinterpret_cast<const char*>(p + at), nameLength);
        at += nameLength;
        r.size = static_cast<uint32_t>(p[at]) | static_cast<uint32_t>(p[at + 1]) << 8 |
                 static_cast<uint32_t>(p[at + 2]) << 16 | static_cast<uint32_t>(p[at + 3]) << 24;
        at += 4;
        if (r.size > n - at) r.size = static_cast<uint32_t>(n - at);
        r.data = p + at;
        at += r.size;
        out.push_back(r);
    }
    return out;
}

// A loose file's name as it is stored: letters, digits, '.', '_' and '-'.
std::string StoredName(const std::string& name) {
    std::string out;
    for (char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
            c == '-')
            out += c;
    }
    return out.empty() || out == "." || out == ".." ? "x" : out;
}

void Read(const std::string& path) {
    CDataFile file(path.c_str());
    g_archiveManager.ReadFile(&file);
    g_archiveManager.FindEntry(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = fuzz::ProgramFolder();
    std::error_code ec;
    fs::remove_all(folder + "/data", ec);
    platform::MakeDirectory(folder + "/data");

    const std::vector<Record> records = Parse(data, size);
    std::vector<std::string> archives, loose;
    std::vector<BOOL> scrambled;
    for (const Record& r : records) {
        if (r.kind == 2) {
            const std::string name = StoredName(r.name);
            fuzz::WriteFile(folder + "/data/" + name, r.data, r.size);
            loose.push_back("data\\" + r.name);
        } else {
            const std::string name = "data\\f" + std::to_string(archives.size()) + ".pak";
            fuzz::WriteFile(folder + "/data/f" + std::to_string(archives.size()) + ".pak", r.data, r.size);
            archives.push_back(name);
            scrambled.push_back(r.kind == 0 ? TRUE : FALSE);
        }
    }
    g_archiveManager.Init(4);
    for (size_t i = 0; i < archives.size(); ++i) {
        g_archiveManager.OpenArchive(archives[i].c_str(), "fuzzkey8", scrambled[i]);
    }
    std::vector<std::string> names;
    for (LinkNode* n = g_archiveManager.Index().Head(); n && names.size() < 64; n = n->next) {
        names.push_back(std::string("other\\dir\\") + n->Owner<ArchiveEntry>()->name);
    }
    for (const std::string& name : names) Read(name);
    for (const std::string& name : loose) Read(name);
    for (const char* hostile : {"", "\\", "data\\", "..\\..\\etc\\passwd", "/etc/passwd", "c:\\x.bmp", "data\\.",
                                "data\\..", "data\\f0.pak"}) {
        Read(hostile);
    }
    Read("data\\" + std::string(300, 'a') + ".bmp");
    g_archiveManager.Clear();
    return 0;
}
