#include "sound/OggSource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// A corrupt stream can report one hole after another; past this many in a
// row the data counts as ended.
constexpr int kMaxHolesInARow = 64;

size_t MemoryRead(void* destination, size_t size, size_t count, void* source) {
    auto* block = static_cast<OggMemoryBlock*>(source);
    if (size == 0 || count == 0) return 0;
    const size_t left = block->size - block->position;
    size_t n = count > left / size ? left / size * size : size * count;
    std::memcpy(destination, block->data + block->position, n);
    block->position += static_cast<uint32_t>(n);
    return n / size;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* block = static_cast<OggMemoryBlock*>(source);
    ogg_int64_t position;
    switch (whence) {
    case SEEK_SET: position = offset; break;
    case SEEK_CUR: position = static_cast<ogg_int64_t>(block->position) + offset; break;
    case SEEK_END: position = static_cast<ogg_int64_t>(block->size) + offset; break;
    default: return -1;
    }
    position = std::clamp<ogg_int64_t>(position, 0, block->size);
    block->position = static_cast<uint32_t>(position);
    return 0;
}

long MemoryTell(void* source) { return static_cast<long>(static_cast<OggMemoryBlock*>(source)->position); }

int MemoryClose(void*) { return 0; }

size_t FileRead(void* destination, size_t size, size_t count, void* source) {
    return std::fread(destination, size, count, static_cast<FILE*>(source));
}

int FileSeek(void* source, ogg_int64_t offset, int whence) {
    return std::fseek(static_cast<FILE*>(source), static_cast<long>(offset), whence);
}

long FileTell(void* source) { return std::ftell(static_cast<FILE*>(source)); }

}  // namespace

BOOL CMemoryWaveSource::Read(int32_t bytes, void* destination, int32_t* outCount) {
    const int32_t n = std::clamp<int32_t>(size_ - position_, 0, std::max<int32_t>(bytes, 0));
    if (n > 0) std::memcpy(destination, pcm_ + position_, static_cast<size_t>(n));
    position_ += n;
    if (outCount) *outCount = n;
    return TRUE;
}

BOOL CMemoryWaveSource::Seek(int32_t offset) {
    const int32_t block = std::max<int32_t>(format_.nBlockAlign, 1);
    position_ = std::clamp<int32_t>(offset / block * block, 0, size_);
    return TRUE;
}

COggSource::COggSource() : vorbis_(std::make_unique<OggVorbis_File>()) {}

COggSource::~COggSource() { Close(); }

BOOL COggSource::OpenMemory(const void* bytes, uint32_t size) {
    Close();
    if (!bytes && size) return FALSE;
    memory_.data = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!memory_.data) return FALSE;
    if (size) std::memcpy(memory_.data, bytes, size);
    memory_.size = size;
    memory_.position = 0;
    const ov_callbacks callbacks = {MemoryRead, MemorySeek, MemoryClose, MemoryTell};
    if (ov_open_callbacks(&memory_, vorbis_.get(), nullptr, 0, callbacks) != 0) {
        Close();
        return FALSE;
    }
    vorbisOpen_ = true;
    return Prepare();
}

BOOL COggSource::OpenFile(const char* path) {
    Close();
    file_ = std::fopen(path, "rb");
    if (!file_) return FALSE;
    // The file is closed by Close, not by vorbisfile.
    const ov_callbacks callbacks = {FileRead, FileSeek, MemoryClose, FileTell};
    if (ov_open_callbacks(file_, vorbis_.get(), nullptr, 0, callbacks) != 0) {
        Close();
        return FALSE;
    }
    vorbisOpen_ = true;
    return Prepare();
}

BOOL COggSource::Prepare() {
    if (!vorbisOpen_) return FALSE;
    vorbis_info* info = ov_info(vorbis_.get(), 0);
    const ogg_int64_t samples = ov_pcm_total(vorbis_.get(), 0);
    // The mixer plays one or two channels; a length must fit the 32-bit
    // byte counts of the buffers.
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 100 || info->rate > 200000 || samples < 0 ||
        samples > INT32_MAX / (info->channels * 2)) {
        Close();
        return FALSE;
    }
    format_.wFormatTag = WAVE_FORMAT_PCM;
    format_.nChannels = static_cast<WORD>(info->channels);
    format_.nSamplesPerSec = static_cast<DWORD>(info->rate);
    format_.wBitsPerSample = 16;
    format_.nBlockAlign = static_cast<WORD>(info->channels * 2);
    format_.nAvgBytesPerSec = format_.nBlockAlign * format_.nSamplesPerSec;
    format_.cbSize = 0;
    length_ = static_cast<int32_t>(samples * info->channels * 2);
    // After opening a chained file vorbisfile may stand at a later link;
    // decoding starts at the first frame of the first one.
    if (ov_streams(vorbis_.get()) > 1 && ov_pcm_seek(vorbis_.get(), 0) != 0) {
        Close();
        return FALSE;
    }
    decodeBuffer_ = static_cast<uint8_t*>(std::malloc(kDecodeBufferSize));
    if (!decodeBuffer_) {
        Close();
        return FALSE;
    }
    leftover_ = 0;
    ended_ = false;
    state_ = kPrepared;
    return TRUE;
}

void COggSource::Close() {
    std::lock_guard<std::mutex> lock(lock_);
    if (vorbisOpen_) ov_clear(vorbis_.get());
    vorbisOpen_ = false;
    if (file_) std::fclose(file_);
    file_ = nullptr;
    std::free(decodeBuffer_);
    decodeBuffer_ = nullptr;
    std::free(memory_.data);
    memory_ = OggMemoryBlock();
    leftover_ = 0;
    length_ = 0;
    format_ = {};
    state_ = 0;
}

BOOL COggSource::Read(int32_t bytes, void* destination, int32_t* outCount) {
    std::lock_guard<std::mutex> lock(lock_);
    if (outCount) *outCount = 0;
    if (state_ != kPrepared) return FALSE;
    if (bytes <= 0 || !destination) return TRUE;
    auto* out = static_cast<uint8_t*>(destination);
    int32_t delivered = 0;

    if (leftover_ > 0) {
        const int32_t n = std::min(leftover_, bytes);
        std::memcpy(out, decodeBuffer_, static_cast<size_t>(n));
        leftover_ -= n;
        if (leftover_ > 0) std::memmove(decodeBuffer_, decodeBuffer_ + n, static_cast<size_t>(leftover_));
        delivered = n;
    }

    while (delivered < bytes && !ended_) {
        const int32_t got = DecodeNext();
        if (got == 0) {
            ended_ = true;
            break;
        }
        const int32_t n = std::min<int32_t>(got, bytes - delivered);
        std::memcpy(out + delivered, decodeBuffer_, static_cast<size_t>(n));
        delivered += n;
        leftover_ = got - n;
        if (leftover_ > 0) std::memmove(decodeBuffer_, decodeBuffer_ + n, static_cast<size_t>(leftover_));
    }
    if (outCount) *outCount = delivered;
    return TRUE;
}

int32_t COggSource::DecodeNext() {
    int holes = 0;
    for (;;) {
        int link = 0;
        const long got = ov_read(vorbis_.get(), reinterpret_cast<char*>(decodeBuffer_), kDecodeBufferSize,
                                 0 /* little-endian */, 2, 1 /* signed */, &link);
        if (got == OV_HOLE) {
            // A gap in the data (lost or damaged pages): decoding goes on
            // after it.
            if (++holes > kMaxHolesInARow) return 0;
            continue;
        }
        // The end, a fatal error, or the start of a second logical stream
        // (whose format may differ): the sound ends here.
        if (got <= 0 || link != 0) return 0;
        return static_cast<int32_t>(got);
    }
}

// Seeks by decoding from the start and dropping what lies before the frame:
// vorbisfile's own seek bisects the pages, and a damaged stream drives it
// into libogg copying with a negative length. Decoding is what Read does
// anyway, and a loop point costs one pass over the sound before it.
BOOL COggSource::Seek(int32_t offset) {
    std::lock_guard<std::mutex> lock(lock_);
    if (state_ != kPrepared) return FALSE;
    leftover_ = 0;
    ended_ = false;
    // By sample rather than by time: a loop point must land on the exact
    // frame, which a conversion to seconds and back cannot promise.
    const ogg_int64_t total = ov_pcm_total(vorbis_.get(), 0);
    const ogg_int64_t frame = std::clamp<ogg_int64_t>(offset / format_.nBlockAlign, 0, total);
    if (!Rewind()) return FALSE;
    ogg_int64_t skip = frame * format_.nBlockAlign;
    while (skip > 0) {
        const int32_t got = DecodeNext();
        if (got == 0) {
            ended_ = true;
            break;
        }
        if (got > skip) {
            leftover_ = got - static_cast<int32_t>(skip);
            std::memmove(decodeBuffer_, decodeBuffer_ + skip, static_cast<size_t>(leftover_));
            break;
        }
        skip -= got;
    }
    return TRUE;
}

// Opens the same bytes (or file) again at their first frame. On failure the
// source is closed down to its unprepared state.
BOOL COggSource::Rewind() {
    if (vorbisOpen_) ov_clear(vorbis_.get());
    vorbisOpen_ = false;
    int opened = -1;
    if (file_) {
        if (std::fseek(file_, 0, SEEK_SET) == 0)
            opened = ov_open_callbacks(file_, vorbis_.get(), nullptr, 0, {FileRead, FileSeek, MemoryClose, FileTell});
    } else if (memory_.data) {
        memory_.position = 0;
        opened =
            ov_open_callbacks(&memory_, vorbis_.get(), nullptr, 0, {MemoryRead, MemorySeek, MemoryClose, MemoryTell});
    }
    vorbisOpen_ = opened == 0;
    // A chained file may leave vorbisfile at a later link; the first one
    // plays.
    if (vorbisOpen_ && ov_streams(vorbis_.get()) > 1 && ov_raw_seek(vorbis_.get(), 0) != 0) {
        ov_clear(vorbis_.get());
        vorbisOpen_ = false;
    }
    if (!vorbisOpen_) state_ = 0;
    return vorbisOpen_ ? TRUE : FALSE;
}
