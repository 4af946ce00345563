// Field-by-field writing and reading of the battle's save blocks: int32
// little-endian and raw byte fields, on a buffer whose size the caller has
// checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/LittleEndian.h"

namespace block_bytes {

// Appends to a vector that belongs to the caller and must outlive the writer.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>* out) : out_(out) {}
    void Int(int32_t v) {
        // Low byte first: 0x01020304 becomes 04 03 02 01. The unsigned cast keeps the shift well
        // defined for negative values.
        for (int b = 0; b < 4; ++b) out_->push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
    }
    void Ints(const int32_t* v, size_t n) {
        for (size_t i = 0; i < n; ++i) Int(v[i]);
    }
    template <class Record>
    void Records(const Record* r, size_t n) {
        // The division by 4 below would silently drop the last bytes of a record of any other
        // size. The records are treated as runs of int32, so they must hold nothing else.
        static_assert(sizeof(Record) % 4 == 0);
        for (size_t i = 0; i < n; ++i) Ints(reinterpret_cast<const int32_t*>(&r[i]), sizeof(Record) / 4);
    }
    void Bytes(const void* p, size_t n) {
        out_->insert(out_->end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    }

private:
    std::vector<uint8_t>* out_;
};

// Each call moves the pointer past what it took, so calls must follow the order and sizes used by
// the Writer. The buffer is borrowed and has to stay alive meanwhile.
class Reader {
public:
    explicit Reader(const uint8_t* p) : p_(p) {}
    int32_t Int() {
        const int32_t v = LoadLeInt32(p_);
        p_ += 4;
        return v;
    }
    void Ints(int32_t* v, size_t n) {
        for (size_t i = 0; i < n; ++i) v[i] = Int();
    }
    template <class Record>
    void Records(Record* r, size_t n) {
        for (size_t i = 0; i < n; ++i) Ints(reinterpret_cast<int32_t*>(&r[i]), sizeof(Record) / 4);
    }
    void Bytes(void* out, size_t n) {
        std::memcpy(out, p_, n);
        p_ += n;
    }

private:
    const uint8_t* p_;
};

}  // namespace block_bytes
