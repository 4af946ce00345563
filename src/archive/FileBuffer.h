// Whole-file buffers: every asset is read whole into memory before it is
// parsed. CFileBuffer owns one malloc'd block; CDataFile is the form in which
// loaders ask for an asset, a buffer that also carries the asset's full path.
#pragma once

#include <cstddef>

#include "platform/Types.h"

// Last-error codes of CFileBuffer.
enum FileBufferError {
    FB_OK = 0,
    FB_NO_MEMORY = 1,
    FB_ALREADY_ALLOCATED = 2,
    FB_GROW_FAILED = 3,
    FB_OPEN_FAILED = 4,
    FB_READ_FAILED = 5,
    FB_REUSE_REFUSED = 7,
    FB_GROW_WITHOUT_DATA = 9,
};

class CFileBuffer {
public:
    CFileBuffer() = default;
    CFileBuffer(const CFileBuffer&) = delete;
    CFileBuffer& operator=(const CFileBuffer&) = delete;
    virtual ~CFileBuffer();

    BOOL Alloc(unsigned size);
    void Free();
    BOOL Grow(unsigned size);
    // Reads the file at `path` (a native path) whole. A buffer that already
    // holds data is reused only with `allowReuse`.
    BOOL LoadFromDisk(const char* path, BOOL allowReuse);

    unsigned char* data = nullptr;
    unsigned size = 0;
    int lastError = FB_OK;
};

class CDataFile : public CFileBuffer {
public:
    static constexpr int kPathSize = 260;

    // `relativePath` is relative to the program folder, with backslashes
    // ("data\\num.bmp"). The full path is the program folder, a backslash
    // and the relative path; one that would not fit in 259 characters is
    // refused (empty path), and every read of it fails.
    explicit CDataFile(const char* relativePath);
    ~CDataFile() override;

    // The relative part of the full path (after the program folder and its
    // backslash); empty for a refused path.
    const char* RelativePath() const { return path + relativeOffset; }

    char path[kPathSize] = {};
    int relativeOffset = 0;
};
