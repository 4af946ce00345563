// mkpak: the writer of the game's "PACK" archives.
//
//   mkpak pack <manifest> <out-folder> [--key <archive>=<8 chars>]... [--plain] [--allow-copyright]
//   mkpak list <archive> [--key <8 chars>] [--plain]
//   mkpak extract <archive> <out-folder> --key <8 chars> [--plain]
//
// A manifest line is "<file> <archive> <method> <stored name>", separated by
// white space; '#' starts a comment line. The file is relative to the
// manifest's folder, the archive a file name in the output folder, the
// method 0..7 or its name (plain, rle, lz, des-plain, des-rle, des-lz, lzss,
// des-lzss). Archives are scrambled unless --plain. Within an archive the
// entries are stored in the order of their lower-cased base names, so the
// game indexes each without a search. Every entry is read back
// and compared before an archive is written; the same input always gives the
// same bytes.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace mkpak {

struct ManifestLine {
    std::string file;  // as written in the manifest
    std::string archive;
    uint32_t method = 0;
    std::string storedName;
    int lineNumber = 0;
};

// Parses manifest text; false with a message naming the line on error.
bool ParseManifest(const std::string& text, std::vector<ManifestLine>* lines, std::string* error);
// The method of a number or name; false when it names none.
bool ParseMethod(const std::string& word, uint32_t* method);
// The name checks: ASCII printable stored names, no duplicate lower-cased
// base name in any archive, no "copyright.dat" unless allowed.
bool CheckManifest(const std::vector<ManifestLine>& lines, bool allowCopyright, std::string* error);

// The whole command line (without the program name); returns the exit code.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mkpak
