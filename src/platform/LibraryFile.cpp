/*
 * Decides whether a library file is complete by reading just its ELF header and program header
 * table, never the segments themselves. Failure to open, read or match the expected format gives
 * the same false as a truncated file.
 */
#include "platform/LibraryFile.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace platform {
namespace {

// Whether [offset, offset + length) lies in a file of `size` bytes, without
// overflow.
bool InFile(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

// pread may deliver fewer bytes than asked, hence the loop; end of file before `length` bytes
// counts as failure.
bool ReadAt(int fd, void* out, size_t length, uint64_t offset) {
    auto* p = static_cast<char*>(out);
    while (length > 0) {
        ssize_t n = pread(fd, p, length, static_cast<off_t>(offset));
        if (n <= 0) return false;
        p += n;
        offset += static_cast<uint64_t>(n);
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool Check(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const auto size = static_cast<uint64_t>(st.st_size);
    Elf64_Ehdr header;
    if (size < sizeof(header) || !ReadAt(fd, &header, sizeof(header), 0)) return false;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_ident[EI_DATA] != ELFDATA2LSB)
        return false;
    // The table is read straight into an Elf64_Phdr array, so the entry size must match the
    // structure exactly.
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(Elf64_Phdr)) return false;
    const uint64_t tableSize = uint64_t{header.e_phnum} * sizeof(Elf64_Phdr);
    if (!InFile(header.e_phoff, tableSize, size)) return false;
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!ReadAt(fd, segments.data(), tableSize, header.e_phoff)) return false;
    for (const Elf64_Phdr& s : segments) {
        // The size in the file counts, not the size in memory, which may be larger for zero-filled
        // data.
        if (!InFile(s.p_offset, s.p_filesz, size)) return false;
    }
    return true;
}

}  // namespace

bool LibraryFileIsWhole(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool whole = Check(fd);
    close(fd);
    return whole;
}

}  // namespace platform
