// A check of a shared library file before it is loaded. The loader maps the
// file's segments and touches them: a segment that runs past the end of a
// cut-short file kills the program with SIGBUS instead of failing the load.
#pragma once

#include <string>

namespace platform {

// True when `path` is a 64-bit little-endian ELF file whose program header
// table and every segment that it describes lie inside the file.
bool LibraryFileIsWhole(const std::string& path);

}  // namespace platform
