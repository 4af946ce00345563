// The packers that match the unpackers of Unpack.h, used by the archive
// writer (tools/mkpak), the tests and the benchmarks. Each output unpacks to
// exactly its input; the same input always gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint8_t> PackRle(const uint8_t* data, size_t size);
std::vector<uint8_t> PackLz(const uint8_t* data, size_t size);
std::vector<uint8_t> PackLzss(const uint8_t* data, size_t size);
