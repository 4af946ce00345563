/*
 * Cuts a block of text into trimmed, non-empty lines in one forward pass over its bytes, each call
 * replacing the list built before.
 */
#include "archive/LineList.h"

#include <cstring>

namespace {

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

void CLineList::SetText(const char* text, size_t length) {
    lines_.clear();
    if (const void* nul = text ? std::memchr(text, 0, length) : nullptr) {
        length = static_cast<size_t>(static_cast<const char*>(nul) - text);
    }
    size_t at = 0;
    while (at < length) {
        size_t end = at;
        while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
        size_t first = at;
        size_t last = end;
        while (first < last && IsTrimmed(text[first])) ++first;
        while (last > first && IsTrimmed(text[last - 1])) --last;
        if (last > first) lines_.emplace_back(text + first, last - first);
        // Steps over one end character; after a CR the LF of the pair starts an empty line, which
        // is dropped.
        at = end + 1;
    }
}
