/*
 * Owns one block from large_blocks and fills it with a whole file, while the derived class adds
 * the full path of the asset. Alloc demands an empty buffer and Grow a filled one, and
 * LoadFromDisk chooses between them by whether data is set. Each step leaves its outcome in
 * lastError.
 */
#include "archive/FileBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/LargeBlocks.h"
#include "platform/Files.h"

CFileBuffer::~CFileBuffer() { Free(); }

BOOL CFileBuffer::Alloc(unsigned newSize) {
    if (data) {
        lastError = FB_ALREADY_ALLOCATED;
        return FALSE;
    }
    // A zero-length file still gets a block.
    void* block = large_blocks::Take(newSize ? newSize : 1, false);
    if (!block) {
        lastError = FB_NO_MEMORY;
        return FALSE;
    }
    data = static_cast<unsigned char*>(block);
    size = newSize;
    lastError = FB_OK;
    return TRUE;
}

void CFileBuffer::Free() {
    large_blocks::Give(data);
    data = nullptr;
    size = 0;
    lastError = FB_OK;
}

// The new block is taken before the old one is given back, so a failed Grow leaves data and size
// as they were. Bytes past the old size are not filled in here.
BOOL CFileBuffer::Grow(unsigned newSize) {
    if (!data) {
        lastError = FB_GROW_WITHOUT_DATA;
        return FALSE;
    }
    uint8_t* block = large_blocks::Take(newSize ? newSize : 1, false);
    if (!block) {
        lastError = FB_GROW_FAILED;
        return FALSE;
    }
    std::memcpy(block, data, std::min(size, newSize));
    large_blocks::Give(data);
    data = static_cast<unsigned char*>(block);
    size = newSize;
    lastError = FB_OK;
    return TRUE;
}

BOOL CFileBuffer::LoadFromDisk(const char* filePath, BOOL allowReuse) {
    FILE* f = std::fopen(filePath, "rb");
    if (!f) {
        lastError = FB_OPEN_FAILED;
        return FALSE;
    }
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    if (length < 0 || static_cast<unsigned long>(length) > 0xFFFFFFFFul || std::fseek(f, 0, SEEK_SET) != 0) {
        // A folder opens but has no length; a file past 4 GB does not fit.
        std::fclose(f);
        lastError = FB_READ_FAILED;
        return FALSE;
    }
    const unsigned fileLength = static_cast<unsigned>(length);
    bool allocatedHere = false;
    if (data) {
        if (!allowReuse) {
            std::fclose(f);
            lastError = FB_REUSE_REFUSED;
            return FALSE;
        }
        // A block that is already large enough is kept along with its size: a 100-byte file read
        // into a 300-byte buffer leaves size at 300.
        if (size < fileLength && !Grow(fileLength)) {
            std::fclose(f);
            return FALSE;
        }
    } else {
        if (!Alloc(fileLength)) {
            std::fclose(f);
            return FALSE;
        }
        allocatedHere = true;
    }
    const size_t got = fileLength ? std::fread(data, 1, fileLength, f) : 0;
    std::fclose(f);
    if (got != fileLength) {
        // Free sets lastError to FB_OK, so the error code has to be stored after it. A reused
        // block stays with the caller, possibly partly overwritten.
        if (allocatedHere) Free();
        lastError = FB_READ_FAILED;
        return FALSE;
    }
    lastError = FB_OK;
    return TRUE;
}

CDataFile::CDataFile(const char* relativePath) {
    const std::string folder = platform::ProgramFolder();
    const size_t relLength = relativePath ? std::strlen(relativePath) : 0;
    // Leaves room for the terminator: with a 20-character folder, a relative path of 238 fits (259
    // in all) and relativeOffset becomes 21.
    if (folder.size() + 1 + relLength >= static_cast<size_t>(kPathSize)) return;
    std::snprintf(path, sizeof(path), "%s\\%s", folder.c_str(), relativePath ? relativePath : "");
    relativeOffset = static_cast<int>(folder.size() + 1);
}

CDataFile::~CDataFile() = default;
