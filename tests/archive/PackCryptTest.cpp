/*
 * Checks DES on a known block in both directions and in ECB mode, and the Mersenne Twister on its
 * first outputs and after a reseed. DES works from a schedule, which DesKeySchedule has to fill
 * before DesBlock or DesEcb can use it. The generator keeps its state between calls of MtNext, so
 * each of its tests seeds it first.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "archive/PackCrypt.h"

namespace {

TEST(Des, KnownAnswerOfTheStandardExample) {
    const unsigned char key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    const unsigned char plain[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const unsigned char cipher[8] = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
    DesSchedule schedule;
    DesKeySchedule(key, &schedule);
    unsigned char out[8];
    DesBlock(schedule, plain, out, false);
    EXPECT_EQ(0, memcmp(out, cipher, 8));
    // One schedule serves both directions; the last argument, true here, selects decryption.
    DesBlock(schedule, cipher, out, true);
    EXPECT_EQ(0, memcmp(out, plain, 8));
}

TEST(Des, EcbWorksBlockByBlockInPlace) {
    const unsigned char key[8] = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
    DesSchedule schedule;
    DesKeySchedule(key, &schedule);
    unsigned char data[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                              0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    // Source and destination are the same buffer. The two equal plaintext blocks have to give
    // equal ciphertext, as ECB chains nothing from block to block.
    DesEcb(schedule, data, data, sizeof(data), false);
    const unsigned char cipher[8] = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};
    EXPECT_EQ(0, memcmp(data, cipher, 8));
    EXPECT_EQ(0, memcmp(data + 8, cipher, 8));
}

// The reference program of the 1998 generator, seeded with 4357, prints
// these first outputs.
TEST(Mt19937, FirstOutputsOfTheReferenceSeeding) {
    MtSeed(4357);
    const uint32_t expected[] = {3510405877u, 4290933890u, 2191955339u, 564929546u, 152112058u};
    for (uint32_t e : expected) EXPECT_EQ(e, MtNext());
}

TEST(Mt19937, ReseedingRestartsTheStream) {
    MtSeed(PackTableSeed());
    const uint32_t a = MtNext();
    const uint32_t b = MtNext();
    MtSeed(PackTableSeed());
    EXPECT_EQ(a, MtNext());
    EXPECT_EQ(b, MtNext());
}

}  // namespace
