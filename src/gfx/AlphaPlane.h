// 8-bit coverage planes kept beside the 32-bit images (0 transparent, 255
// opaque), the .wm2 reader and the plane helpers.
//
// .wm2, little-endian. Span layout: "2.0\0", width, height (uint32), one
// 16-byte row record per row {used, start column, count, offset into the
// span bytes} (int32 each), then the span bytes. Raw layout (any other
// first four bytes): width, height (int32), then width x height bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Types.h"

class CImage32;

// Largest plane a file may describe, in bytes.
constexpr int64_t kMaxPlaneBytes = int64_t(16) << 20;

class CAlphaPlane {
public:
    CAlphaPlane();
    virtual ~CAlphaPlane();
    CAlphaPlane(const CAlphaPlane&) = delete;
    CAlphaPlane& operator=(const CAlphaPlane&) = delete;

    virtual void OnCreate() {}
    virtual void OnDestroy() {}

    // A zeroed plane of w x h (FALSE for a negative or oversized request).
    BOOL Create(int w, int h);
    // Reads either .wm2 layout from size bytes in place of the earlier
    // content. A file whose fields do not fit its size (rows or spans past
    // the data, spans past the row, negative or oversized dimensions) is
    // refused and the plane is left as it was.
    BOOL Parse(const BYTE* file, size_t size);
    // A copy of w x h bytes in place of the earlier content.
    BOOL TakeBytes(int w, int h, const BYTE* from);
    void Destroy();
    // The byte at (x, y); 0 outside the plane.
    BYTE Get(int x, int y) const;
    void Fill(BYTE value);

    BYTE* Bytes() { return bytes_.get(); }
    const BYTE* Bytes() const { return bytes_.get(); }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

protected:
    std::unique_ptr<BYTE[]> bytes_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

class CNamedAlphaPlane : public CAlphaPlane {
public:
    static constexpr size_t kNameBytes = 260;

    CNamedAlphaPlane();
    ~CNamedAlphaPlane() override;
    void OnDestroy() override { ClearName(); }

    // Reads relPath through the archive manager and parses it; on success the
    // name becomes relPath (a path of 260 bytes or more is refused).
    BOOL Load(const char* relPath);
    // Parses bytes already in memory and names the plane as Load does.
    BOOL LoadMemory(const char* relPath, const BYTE* file, size_t size);
    // Fills the whole plane or the part of rect that lies inside it.
    void FillRect(BYTE value, const RECT* rect);
    void ClearName();
    const char* Name() const { return name_; }
    int32_t LoadMarker() const { return loadMarker_; }

private:
    char name_[kNameBytes] = {};
    int32_t loadMarker_ = 0;
};

// Puts the source rectangle (NULL: the whole source) at (x, y) of dst:
// mode 1 saturating add, mode 2 saturating subtract, other modes copy.
// The rectangle is cut to the source and the placement to the destination.
BOOL CombinePlanes(int mode, CAlphaPlane* dst, int x, int y, CAlphaPlane* src, const RECT* srcRect);
// Averages the blue bytes of each 2x2 block of the image rectangle (NULL:
// the whole image) into one plane byte at (x + j, y + i). A block at an odd
// edge that would read past the image reads its last row or column again;
// bytes outside the plane are not written.
BOOL Downsample2x2(CAlphaPlane* dst, int x, int y, CImage32* img, const RECT* rect);
