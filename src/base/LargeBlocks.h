// Blocks for images' pixels, tile sets and files read whole. A large block
// has pages of its own, outside the heap: a screen frees tens of megabytes
// of pictures at once, and in the heap those blocks left holes among the
// blocks still in use that stayed resident for the rest of the run. Freed
// large blocks are kept, within a small budget, for the next ones (whose
// pages are then not faulted in again): a block takes the pages of the
// smallest kept one that holds it, neighbouring pages freed apart join
// again, and past the budget the smallest go back to the system first.
// Safe to use from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace large_blocks {

// Blocks from this size on have pages of their own.
constexpr size_t kOwnPagesFrom = size_t(256) << 10;
// What the freed blocks kept for reuse may hold at most: about what the
// preparation's item screen, opened again and again, frees and takes again.
constexpr size_t kKeptBudget = size_t(40) << 20;

// A block of bytes (zeroed when cleared), 64-byte aligned; nullptr when
// there is no memory for it.
uint8_t* Take(size_t bytes, bool cleared);
// Frees a block from Take (nullptr is ignored).
void Give(uint8_t* block);

// For smart pointers that hold a block from Take.
struct Deleter {
    template <class T>
    void operator()(T* block) const {
        Give(reinterpret_cast<uint8_t*>(const_cast<std::remove_const_t<T>*>(block)));
    }
};

// The bytes held by freed blocks kept for reuse.
size_t KeptBytes();

}  // namespace large_blocks
