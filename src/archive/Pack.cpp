#include "archive/Pack.h"

#include <algorithm>

namespace {

constexpr size_t kWindow = 4096;

// Longest earlier occurrence of the bytes at `i` among the last 4095 output
// bytes, found through chains of earlier positions with the same first two
// bytes. Both unpackers keep the output history in their window, so output
// index j is still there while i - j < 4096; the copy may overlap its own
// output, as the unpackers copy byte by byte.
class MatchFinder {
public:
    MatchFinder(const uint8_t* data, size_t size) : data_(data), size_(size), prev_(size, kNone), head_(65536, kNone) {}

    // Records position i (call in order for every position).
    void Insert(size_t i) {
        if (i + 1 >= size_) return;
        const unsigned h = Hash(i);
        prev_[i] = head_[h];
        head_[h] = i;
    }

    // Best (length, source index) with length in [minLength, maxLength];
    // `allowed` rejects source indexes the code cannot name.
    template <class Allowed>
    std::pair<size_t, size_t> Find(size_t i, size_t minLength, size_t maxLength, Allowed allowed) const {
        size_t bestLength = 0;
        size_t bestSource = 0;
        if (i + minLength > size_) return {0, 0};
        const size_t limit = std::min(maxLength, size_ - i);
        size_t j = head_[Hash(i)];
        int depth = 0;
        while (j != kNone && i - j < kWindow && depth++ < 512) {
            if (allowed(j)) {
                size_t n = 0;
                while (n < limit && data_[j + n] == data_[i + n]) ++n;
                if (n > bestLength) {
                    bestLength = n;
                    bestSource = j;
                    if (n == limit) break;
                }
            }
            j = prev_[j];
        }
        if (bestLength < minLength) return {0, 0};
        return {bestLength, bestSource};
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    unsigned Hash(size_t i) const { return static_cast<unsigned>(data_[i]) << 8 | data_[i + 1]; }

    const uint8_t* data_;
    size_t size_;
    std::vector<size_t> prev_;
    std::vector<size_t> head_;
};

class BitWriter {
public:
    void Bits(unsigned value, int n) {
        for (int k = n - 1; k >= 0; --k) {
            current_ = static_cast<uint8_t>(current_ << 1 | ((value >> k) & 1u));
            if (++filled_ == 8) {
                out_.push_back(current_);
                current_ = 0;
                filled_ = 0;
            }
        }
    }
    std::vector<uint8_t> Finish() {
        if (filled_ > 0) out_.push_back(static_cast<uint8_t>(current_ << (8 - filled_)));
        filled_ = 0;
        return std::move(out_);
    }

private:
    std::vector<uint8_t> out_;
    uint8_t current_ = 0;
    int filled_ = 0;
};

}  // namespace

std::vector<uint8_t> PackRle(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < size) {
        const uint8_t x = data[i];
        size_t run = 1;
        while (i + run < size && data[i + run] == x) ++run;
        i += run;
        // A pair of equal bytes is always followed by a count, so a run of
        // two or more is written as X X n, in pieces of at most 255.
        while (run >= 2) {
            const size_t piece = std::min<size_t>(run, 255);
            out.push_back(x);
            out.push_back(x);
            out.push_back(static_cast<uint8_t>(piece));
            run -= piece;
        }
        if (run == 1) out.push_back(x);
    }
    return out;
}

std::vector<uint8_t> PackLz(const uint8_t* data, size_t size) {
    // Output index j sits at window position (1 + j) mod 4096; position 0
    // is the end code and cannot be named.
    MatchFinder finder(data, size);
    BitWriter bits;
    size_t i = 0;
    while (i < size) {
        auto [length, source] = finder.Find(i, 2, 17, [](size_t j) { return ((1 + j) & (kWindow - 1)) != 0; });
        if (length >= 2) {
            bits.Bits(0, 1);
            bits.Bits(static_cast<unsigned>((1 + source) & (kWindow - 1)), 12);
            bits.Bits(static_cast<unsigned>(length - 2), 4);
        } else {
            length = 1;
            bits.Bits(1, 1);
            bits.Bits(data[i], 8);
        }
        for (size_t k = 0; k < length; ++k) finder.Insert(i + k);
        i += length;
    }
    bits.Bits(0, 1);
    bits.Bits(0, 12);
    return bits.Finish();
}

std::vector<uint8_t> PackLzss(const uint8_t* data, size_t size) {
    // Output index j sits at window position (4078 + j) mod 4096.
    MatchFinder finder(data, size);
    std::vector<uint8_t> out;
    size_t flagAt = 0;
    int flagBit = 8;
    size_t i = 0;
    while (i < size) {
        if (flagBit == 8) {
            flagAt = out.size();
            out.push_back(0);
            flagBit = 0;
        }
        auto [length, source] = finder.Find(i, 3, 18, [](size_t) { return true; });
        if (length >= 3) {
            const unsigned position = static_cast<unsigned>((kWindow - 18 + source) & (kWindow - 1));
            out.push_back(static_cast<uint8_t>(position & 0xFF));
            out.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | (length - 3)));
        } else {
            length = 1;
            out[flagAt] |= static_cast<uint8_t>(1u << flagBit);
            out.push_back(data[i]);
        }
        ++flagBit;
        for (size_t k = 0; k < length; ++k) finder.Insert(i + k);
        i += length;
    }
    return out;
}
