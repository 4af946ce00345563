// The ciphers of the PACK archive: DES (FIPS 46-3) in ECB mode for the
// enciphered entries, and the MT19937 generator (1998 reference seeding and
// tempering) whose stream scrambles the entry table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Types.h"

struct DesSchedule {
    uint64_t subkeys[16];
};

// The 16 round keys of an 8-byte key (parity bits ignored).
void DesKeySchedule(const unsigned char key[8], DesSchedule* schedule);
// One 8-byte block, bytes in order as the standard's 64-bit block.
void DesBlock(const DesSchedule& schedule, const unsigned char in[8], unsigned char out[8], bool decrypt);
// `length` bytes (a multiple of 8) block by block; in and out may be equal.
void DesEcb(const DesSchedule& schedule, const unsigned char* in, unsigned char* out, size_t length, bool decrypt);

// The table scramble generator: one global MT19937 state, seeded afresh for
// each scrambled archive.
void MtSeed(uint32_t seed);
uint32_t MtNext();

// The program's fixed seed of the table scramble (a build setting).
uint32_t PackTableSeed();
