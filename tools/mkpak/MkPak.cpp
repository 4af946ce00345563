/*
 * Packs files into archives as a manifest tells, lists an archive's entries and extracts them. Run
 * is the entry point: it parses the options, then hands them to the command named by the first
 * argument. Packing parses and checks the manifest, reads all sources into memory, sorts them,
 * builds each archive in memory, reads it back for comparison and only then writes it. Listing and
 * extracting share one way of opening an archive. Exit status 2 means a command line that cannot
 * be used, 1 an error reported during the work.
 */
#include "MkPak.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "archive/PackArchive.h"
#include "archive/PackWriter.h"

namespace mkpak {
namespace {

namespace fs = std::filesystem;

// The position in this table is the method number. ParseMethod and List both rely on it, so names
// must not be reordered.
constexpr const char* kMethodNames[8] = {"plain", "rle", "lz", "des-plain", "des-rle", "des-lz", "lzss", "des-lzss"};

// These are the places of the "des-" names in kMethodNames; 6 is "lzss", which needs no key. A new
// method has to be considered in both.
bool IsEnciphered(uint32_t m) { return m == 3 || m == 4 || m == 5 || m == 7; }

// Cuts after the last backslash, slash or colon and lowers A to Z only, whatever the locale:
// "data\adv\TR.BMP" gives "tr.bmp". A name that ends in a separator gives an empty string, which
// CheckManifest rejects.
std::string BaseNameLower(const std::string& name) {
    size_t cut = name.find_last_of("\\/:");
    std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    for (char& c : base) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return base;
}

bool ReadFile(const fs::path& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // One read of the whole file: a byte-wise copy is slow in the debug builds.
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return false;
    out->resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(out->size()));
    // A file that yields fewer bytes than its size promised counts as unreadable, so no half-read
    // data gets into an archive.
    return static_cast<uint64_t>(in.gcount()) == size;
}

bool WriteFileReplacing(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // The bytes first go to a neighbour with ".tmp" added to the name, so an error while writing
    // leaves an existing file at the path untouched.
    fs::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return false;
    }
    // The stream's block has ended, so the file is closed before it is renamed.
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

// The length has to be exact because Pack copies 8 bytes from the string without looking at its
// size again.
bool ValidKey(const std::string& key) { return key.size() == 8; }

// Opens an archive image held in memory.
bool OpenImage(CPackArchive* archive, std::vector<uint8_t>& image, bool scrambled) {
    // The stream reads straight from the vector's memory, without a copy, so the image must not be
    // resized or destroyed while the stream is in use.
    FILE* f = fmemopen(image.data(), image.size(), "rb");
    return f && archive->OpenFile(f, scrambled ? TRUE : FALSE);
}

// Reads every entry back and compares it with what was meant to go in.
bool Verify(std::vector<uint8_t>& image, const std::vector<PackWriterEntry>& entries, const PackWriterOptions& options,
            std::string* error) {
    // The check goes through CPackArchive, the same class that List and Extract read with, and not
    // through the writer.
    CPackArchive archive;
    if (!OpenImage(&archive, image, options.scrambled)) {
        *error = "the written archive does not open";
        return false;
    }
    archive.SetKey(options.key);
    // Equal counts make every index of the loop below valid in the archive as well.
    if (archive.GetEntryCount() != static_cast<int>(entries.size())) {
        *error = "the written archive has the wrong entry count";
        return false;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const int index = static_cast<int>(i);
        std::vector<uint8_t> back(entries[i].data.size());
        // Entry i must be the i-th one given to the writer, so entries has to be in the order it
        // was built from. The tests stop at the first failure, so an entry that is not readable is
        // never read.
        if (entries[i].name != archive.GetEntryName(index) || !archive.EntryIsReadable(index) ||
            !archive.ReadEntry(index, back.data()) || back != entries[i].data) {
            *error = entries[i].name + ": does not read back as written";
            return false;
        }
    }
    return true;
}

// One set of options serves all commands. Pack uses keys, plain and allowCopyright; List and
// Extract use key and plain. An option that a command does not use is accepted and has no effect
// there.
struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> keys;  // archive name -> key
    std::string key;                          // the key of list and extract
    bool plain = false;
    bool allowCopyright = false;
};

bool ParseOptions(const std::vector<std::string>& args, Options* o, std::string* error) {
    // Starts at 1 because args[0] is the command.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--plain") {
            o->plain = true;
        } else if (a == "--allow-copyright") {
            o->allowCopyright = true;
        } else if (a == "--key") {
            // The next word is taken as the value whatever it looks like, even when it starts with
            // "--".
            if (++i >= args.size()) {
                *error = "--key needs a value";
                return false;
            }
            const std::string& v = args[i];
            // The first '=' separates archive and key, so the key itself may contain one:
            // "a.pak=12=45678" gives "a.pak" the key "12=45678". A value without '=' is the single
            // key of list and extract, and a repeated option replaces the earlier value.
            const size_t eq = v.find('=');
            if (eq == std::string::npos) {
                o->key = v;
            } else {
                o->keys[v.substr(0, eq)] = v.substr(eq + 1);
            }
        } else if (a.rfind("--", 0) == 0) {
            *error = "unknown option " + a;
            return false;
        } else {
            o->positional.push_back(a);
        }
    }
    return true;
}

int Pack(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.size() != 2) {
        err << "usage: mkpak pack <manifest> <out-folder> [--key <archive>=<key>]... [--plain] [--allow-copyright]\n";
        return 2;
    }
    const fs::path manifestPath = o.positional[0];
    const fs::path outFolder = o.positional[1];
    std::vector<uint8_t> text;
    if (!ReadFile(manifestPath, &text)) {
        err << "mkpak: cannot read " << manifestPath.string() << "\n";
        return 1;
    }
    std::vector<ManifestLine> lines;
    std::string error;
    // CheckManifest runs only on a manifest that parsed completely; either one fills in error.
    if (!ParseManifest(std::string(text.begin(), text.end()), &lines, &error) ||
        !CheckManifest(lines, o.allowCopyright, &error)) {
        err << "mkpak: " << manifestPath.string() << ": " << error << "\n";
        return 1;
    }
    // Every key is checked here, even one for an archive that the manifest does not name.
    for (const auto& [name, key] : o.keys) {
        if (!ValidKey(key)) {
            err << "mkpak: the key of " << name << " must have 8 characters\n";
            return 1;
        }
    }
    // Archives in order of their first line; entries in manifest order.
    std::vector<std::string> order;
    // The map sorts by archive name, so the order of first appearance is kept separately in order.
    std::map<std::string, std::vector<PackWriterEntry>> archives;
    const fs::path base = manifestPath.parent_path();
    for (const ManifestLine& l : lines) {
        if (!archives.count(l.archive)) order.push_back(l.archive);
        PackWriterEntry e;
        e.name = l.storedName;
        e.method = l.method;
        // Relative files are looked up from the manifest's folder, not from the current one, so
        // mkpak can be started anywhere.
        const fs::path source = fs::path(l.file).is_absolute() ? fs::path(l.file) : base / l.file;
        if (!ReadFile(source, &e.data)) {
            err << "mkpak: line " << l.lineNumber << ": cannot read " << source.string() << "\n";
            return 1;
        }
        // A missing key is found here, before any archive is built or written.
        if (IsEnciphered(l.method) && !o.keys.count(l.archive)) {
            err << "mkpak: line " << l.lineNumber << ": method " << l.method << " needs a key for " << l.archive
                << "\n";
            return 1;
        }
        archives[l.archive].push_back(std::move(e));
    }
    // Within an archive, entries go in the order of their lower-cased base
    // names: the game's index then takes each one at its tail, without a
    // search.
    for (auto& [name, entries] : archives) {
        // No two names compare equal here, since CheckManifest has refused repeated base names.
        // The sort must come before the build, because Verify compares the entries by position.
        std::stable_sort(entries.begin(), entries.end(), [](const PackWriterEntry& a, const PackWriterEntry& b) {
            return BaseNameLower(a.name) < BaseNameLower(b.name);
        });
    }
    std::error_code ec;
    fs::create_directories(outFolder, ec);
    for (const std::string& name : order) {
        PackWriterOptions options;
        options.scrambled = !o.plain;
        auto key = o.keys.find(name);
        // ValidKey has already made sure that there are 8 bytes to copy.
        if (key != o.keys.end()) std::memcpy(options.key, key->second.data(), 8);
        std::vector<uint8_t> image;
        // Verify runs only when the build succeeded, and both must succeed before the file is
        // touched. Archives finished earlier in this loop stay on disk when a later one fails.
        if (!BuildPackArchive(archives[name], options, &image, &error) ||
            !Verify(image, archives[name], options, &error)) {
            err << "mkpak: " << name << ": " << error << "\n";
            return 1;
        }
        if (!WriteFileReplacing(outFolder / name, image)) {
            err << "mkpak: cannot write " << (outFolder / name).string() << "\n";
            return 1;
        }
        out << name << ": " << archives[name].size() << " entries, " << image.size() << " bytes\n";
    }
    return 0;
}

// The caller must have checked that there is a first positional argument. An archive is taken as
// scrambled unless --plain was given, which has to match how it was packed.
bool OpenForReading(const Options& o, CPackArchive* archive, std::ostream& err) {
    if (!archive->Open(o.positional[0].c_str(), o.plain ? FALSE : TRUE)) {
        err << "mkpak: " << o.positional[0] << " is not a" << (o.plain ? " plain" : " scrambled") << " PACK archive\n";
        return false;
    }
    // The key is optional, and its length is checked only when one was given.
    if (!o.key.empty()) {
        if (!ValidKey(o.key)) {
            err << "mkpak: the key must have 8 characters\n";
            return false;
        }
        archive->SetKey(reinterpret_cast<const unsigned char*>(o.key.data()));
    }
    return true;
}

int List(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.size() != 1) {
        err << "usage: mkpak list <archive> [--key <key>] [--plain]\n";
        return 2;
    }
    CPackArchive archive;
    if (!OpenForReading(o, &archive, err)) return 1;
    for (int i = 0; i < archive.GetEntryCount(); ++i) {
        const uint32_t m = archive.GetMethod(i);
        // The method number comes from the archive, so it is compared with the table's size before
        // it is used as an index; others show as "?". Only the directory's data is printed, no
        // entry is read.
        out << i << "\t" << (m < 8 ? kMethodNames[m] : "?") << "\t" << archive.GetEntrySize(i) << "\t"
            << archive.GetPackedSize(i) << "\t" << archive.GetEntryName(i) << "\n";
    }
    return 0;
}

// A stored name as a path under the output folder, or empty when it would
// leave that folder.
fs::path SafeOutputPath(const fs::path& folder, const std::string& stored) {
    fs::path result = folder;
    std::string part;
    bool any = false;
    // Tested before the name is split, because the loop below skips empty parts and would turn a
    // leading separator into a relative path.
    if (stored.empty() || stored[0] == '\\' || stored[0] == '/') return {};
    std::string normalized = stored;
    for (char& c : normalized) {
        if (c == '\\') c = '/';
    }
    std::stringstream split(normalized);
    // Splits at the slashes: "data\adv\tr.bmp" becomes data/adv/tr.bmp under the folder.
    while (std::getline(split, part, '/')) {
        if (part.empty() || part == ".") continue;
        // Any ".." refuses the whole name, even in "a\..\b", which would stay inside. A colon is
        // refused too, as it could name a drive.
        if (part == ".." || part.find(':') != std::string::npos) return {};
        result /= part;
        any = true;
    }
    // A name made only of separators and dots, such as ".\", adds no part and would be the folder
    // itself, so it counts as refused.
    return any ? result : fs::path();
}

int Extract(const Options& o, std::ostream& out, std::ostream& err) {
    if (o.positional.size() != 2) {
        err << "usage: mkpak extract <archive> <out-folder> [--key <key>] [--plain]\n";
        return 2;
    }
    CPackArchive archive;
    if (!OpenForReading(o, &archive, err)) return 1;
    // A refused or unreadable entry is reported and counted, and the loop goes on with the next
    // one; a single failure is enough for exit status 1.
    int failures = 0;
    for (int i = 0; i < archive.GetEntryCount(); ++i) {
        const std::string name = archive.GetEntryName(i);
        const fs::path target = SafeOutputPath(o.positional[1], name);
        std::vector<uint8_t> data(archive.GetEntrySize(i));
        if (target.empty()) {
            err << "mkpak: " << name << ": refused, the name leaves the output folder\n";
            ++failures;
            continue;
        }
        if (!archive.EntryIsReadable(i) || !archive.ReadEntry(i, data.data())) {
            err << "mkpak: " << name << ": cannot be read\n";
            ++failures;
            continue;
        }
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (!WriteFileReplacing(target, data)) {
            err << "mkpak: cannot write " << target.string() << "\n";
            ++failures;
            continue;
        }
        out << name << "\n";
    }
    return failures ? 1 : 0;
}

}  // namespace

// Accepts the name or the plain decimal number, so "lzss" and "6" both give 6, while "LZSS" and
// "06" match nothing. The numbers are needed for demodata's manifest, which writes methods that
// way. The output is left alone when nothing matches.
bool ParseMethod(const std::string& word, uint32_t* method) {
    for (uint32_t m = 0; m < 8; ++m) {
        if (word == kMethodNames[m] || word == std::to_string(m)) {
            *method = m;
            return true;
        }
    }
    return false;
}

// Lines are appended to the caller's vector; after an error it still holds those before the bad
// line.
bool ParseManifest(const std::string& text, std::vector<ManifestLine>* lines, std::string* error) {
    std::stringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank lines and comments count too, so the number in a message is the one an editor
        // shows.
        ++number;
        std::stringstream fields(raw);
        std::vector<std::string> words;
        std::string w;
        while (fields >> w) words.push_back(w);
        // A '#' starts a comment only at the first word of a line; later it is part of a field.
        if (words.empty() || words[0][0] == '#') continue;
        ManifestLine l;
        l.lineNumber = number;
        // Fields are split at white space without any quoting, so a file name with a space yields
        // a fifth word and ends up here.
        if (words.size() != 4) {
            *error = "line " + std::to_string(number) + ": expected <file> <archive> <method> <stored name>";
            return false;
        }
        l.file = words[0];
        l.archive = words[1];
        if (!ParseMethod(words[2], &l.method)) {
            *error = "line " + std::to_string(number) + ": unknown method " + words[2];
            return false;
        }
        l.storedName = words[3];
        lines->push_back(std::move(l));
    }
    return true;
}

bool CheckManifest(const std::vector<ManifestLine>& lines, bool allowCopyright, std::string* error) {
    // Holds pointers into lines, which stays unchanged for as long as the map lives.
    std::map<std::string, const ManifestLine*> seen;
    for (const ManifestLine& l : lines) {
        const std::string where = "line " + std::to_string(l.lineNumber) + ": ";
        for (unsigned char c : l.storedName) {
            // The range leaves out the space, 0x20, as well as control characters and everything
            // beyond ASCII.
            if (c < 0x21 || c > 0x7E) {
                *error = where + "stored names must be printable ASCII: " + l.storedName;
                return false;
            }
        }
        if (l.storedName.size() > 200) {
            *error = where + "stored name too long";
            return false;
        }
        const std::string base = BaseNameLower(l.storedName);
        if (base.empty()) {
            *error = where + "stored name without a file name: " + l.storedName;
            return false;
        }
        if (base == "copyright.dat" && !allowCopyright) {
            *error = where + "\"copyright.dat\" is never indexed by the game";
            return false;
        }
        // One map covers all archives together, so "a\x.bmp" in one and "b\X.BMP" in another
        // collide as "x.bmp". emplace keeps the first line, which the message then names.
        auto [it, fresh] = seen.emplace(base, &l);
        if (!fresh) {
            *error = where + l.storedName + " has the same name as line " + std::to_string(it->second->lineNumber) +
                     " (" + it->second->storedName + " in " + it->second->archive +
                     "): the game finds entries by "
                     "lower-cased file name alone";
            return false;
        }
    }
    return true;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    std::string error;
    if (args.empty()) {
        err << "usage: mkpak pack|list|extract ...\n";
        return 2;
    }
    // Options are parsed before the command is looked at, so a bad option is reported first even
    // when the command is unknown too.
    if (!ParseOptions(args, &o, &error)) {
        err << "mkpak: " << error << "\n";
        return 2;
    }
    if (args[0] == "pack") return Pack(o, out, err);
    if (args[0] == "list") return List(o, out, err);
    if (args[0] == "extract") return Extract(o, out, err);
    err << "mkpak: unknown command " << args[0] << "\n";
    return 2;
}

}  // namespace mkpak
