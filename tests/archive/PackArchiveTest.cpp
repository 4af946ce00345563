/*
 * Archive images are built in memory, saved to disk, opened with CPackArchive and read entry by
 * entry, to check unpacking, deciphering and the refusal of damaged data. Build makes well-formed
 * images with the real packer, while RawArchive lays out images by hand for fields the packer
 * would not write. OpenImage reuses one archive object and one file name, so a test can open many
 * images in turn. Enciphered entries can be read only once SetKey has been called, which the tests
 * do after opening. Damage to the header or table must refuse the whole archive, but damage to one
 * entry only that entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ArchiveTestUtil.h"
#include "archive/PackArchive.h"
#include "archive/PackCrypt.h"
#include "archive/Unpack.h"

namespace {

using namespace archive_test;

class PackArchiveTest : public ::testing::Test {
protected:
    // With the default name a new image overwrites the one before it.
    std::string Save(const std::vector<uint8_t>& image, const std::string& name = "a.pak") {
        std::string path = env.folder.File(name);
        testing_support::WriteFile(path, image);
        return path;
    }
    bool OpenImage(const std::vector<uint8_t>& image, bool scrambled) {
        return archive.Open(Save(image).c_str(), scrambled ? TRUE : FALSE) != 0;
    }
    // The entry's bytes, or none when the read fails.
    bool Read(int i, std::vector<uint8_t>* out) {
        // ReadEntry is given no buffer size, so out has to be sized from the entry before the
        // call.
        out->assign(archive.GetEntrySize(i), 0);
        return archive.EntryIsReadable(i) && archive.ReadEntry(i, out->data());
    }

    testing_support::HeadlessEnv env;
    CPackArchive archive;
};

TEST_F(PackArchiveTest, EveryMethodRoundTripsScrambledAndPlain) {
    // 5000 bytes is more than the enciphered part of an entry can hold and 11 bytes is less, so
    // the enciphered methods are tried both with and without a clear remainder.
    const std::vector<uint8_t> big = SampleData(5000);
    const std::vector<uint8_t> small = Bytes("short entry");
    for (bool scrambled : {true, false}) {
        std::vector<PackWriterEntry> entries;
        for (uint32_t m = 0; m < 8; ++m) {
            entries.push_back({"dir\\big" + std::to_string(m) + ".dat", m, big});
            entries.push_back({"small" + std::to_string(m) + ".txt", m, small});
        }
        ASSERT_TRUE(OpenImage(Build(entries, scrambled), scrambled));
        archive.SetKey(kKey);
        ASSERT_EQ(16, archive.GetEntryCount());
        for (int i = 0; i < 16; ++i) {
            std::vector<uint8_t> out;
            EXPECT_TRUE(Read(i, &out)) << archive.GetEntryName(i);
            EXPECT_EQ(entries[static_cast<size_t>(i)].data, out) << archive.GetEntryName(i);
            // The archive returns names as they were packed, folder included. Dropping the folder
            // is left to the manager's index.
            EXPECT_EQ(entries[static_cast<size_t>(i)].name, archive.GetEntryName(i));
            EXPECT_EQ(entries[static_cast<size_t>(i)].method, archive.GetMethod(i));
        }
    }
}

TEST_F(PackArchiveTest, EntriesReadFromSeveralThreadsAtOnceComeWhole) {
    // Screens decode their sheets side by side: reads of one archive from
    // several threads each see their own entry's bytes.
    std::vector<PackWriterEntry> entries;
    for (uint32_t m = 0; m < 8; ++m) {
        // SampleData uses the same seed here, so the entries would begin with the same bytes.
        // Marking each seventh byte with a value that depends on m makes bytes taken from the
        // wrong entry visible.
        std::vector<uint8_t> data = SampleData(20000 + 997 * m);
        for (size_t k = 0; k < data.size(); k += 7) data[k] = uint8_t(m * 31 + k);
        entries.push_back({std::to_string(m) + ".dat", m, data});
    }
    ASSERT_TRUE(OpenImage(Build(entries, true), true));
    archive.SetKey(kKey);
    // Readers only count their failures, in an atomic because four threads may add at once. The
    // check waits until they have been joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                // In one round the four threads ask for four different entries. Over 40 rounds a
                // thread goes through the eight entries five times.
                const int i = (t + round) % 8;
                // The output buffer belongs to the thread; the archive is what the threads share.
                std::vector<uint8_t> out(archive.GetEntrySize(i));
                if (!archive.ReadEntry(i, out.data()) || out != entries[size_t(i)].data) ++wrong;
            }
        });
    }
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(PackArchiveTest, ScrambledArchiveIsNotReadablePlainAndViceVersa) {
    std::vector<PackWriterEntry> entries = {{"a.txt", 0, Bytes("hello world")}};
    // Whether an image is scrambled is not detected. The caller has to say so, and a wrong flag
    // makes the open fail in either direction.
    EXPECT_FALSE(OpenImage(Build(entries, true), false));
    EXPECT_FALSE(OpenImage(Build(entries, false), true));
    EXPECT_FALSE(archive.IsOpen());
}

// The header's rotation comes from the byte 6 from the end: three low bits
// of 0 mean a rotation by 1.
TEST_F(PackArchiveTest, RotationByteZeroRotatesTheHeaderByOne) {
    const uint8_t k = 0x5A;
    // Nine trailer bytes put k at 9 from the end and 0xF8 at 6 from the end. The three low bits of
    // 0xF8 are 0, which is the case to be tested.
    std::vector<uint8_t> trailer = {k, 0, 0, 0xF8, 0, 0, 0, 0, 0};
    std::vector<uint8_t> image = Build({{"a.txt", 0, Bytes("hello world, hello")}}, true, trailer);
    // These two checks confirm that the trailer really ends the image; otherwise the values below
    // would test nothing.
    ASSERT_EQ(k, image[image.size() - 9]);
    ASSERT_EQ(0xF8, image[image.size() - 6]);
    // 'P' is 0x50, and 0x50 ^ 0x5A is 0x0A. Rotated right by 1 that gives 0x05 as the first stored
    // byte.
    const uint8_t clearP = 'P' ^ k;
    EXPECT_EQ(static_cast<uint8_t>((clearP >> 1) | (clearP << 7)), image[0]);
    ASSERT_TRUE(OpenImage(image, true));
    std::vector<uint8_t> out;
    EXPECT_TRUE(Read(0, &out));
    EXPECT_EQ(Bytes("hello world, hello"), out);
}

// A table byte whose generator output has its three low bits 0 is rotated
// by 1, any other by those bits.
TEST_F(PackArchiveTest, TableBytesRotateByTheGeneratorBits) {
    // Takes the generator outputs that belong to the table, one for each byte, to scramble by hand
    // what DescrambleTable has to undo.
    MtSeed(PackTableSeed());
    std::vector<uint32_t> stream(64);
    for (uint32_t& t : stream) t = MtNext();
    std::vector<unsigned char> bytes(64), clear(64);
    for (size_t i = 0; i < 64; ++i) clear[i] = static_cast<unsigned char>(i * 37 + 5);
    for (size_t i = 0; i < 64; ++i) {
        // The low three bits serve as the rotation and the low eight bits as the XOR mask, both
        // from the same output. Turning 0 into 1 keeps both shifts within 1 to 7.
        unsigned s = stream[i] & 7u;
        if (s == 0) s = 1;
        const unsigned char x = static_cast<unsigned char>(clear[i] ^ (stream[i] & 0xFF));
        // Scrambling is XOR first and then a rotation to the right, so the reader has to rotate
        // left before it applies the XOR.
        bytes[i] = static_cast<unsigned char>((x >> s) | (x << (8 - s)));
    }
    bool sawZeroBits = false;
    for (uint32_t t : stream) sawZeroBits |= (t & 7u) == 0;
    // Without such an output the special case of rotation 0 would go untested although the
    // comparison passes.
    ASSERT_TRUE(sawZeroBits) << "the first outputs should include one with low bits 0";
    // Four records of 16 bytes make up the 64 bytes.
    DescrambleTable(bytes.data(), 4, 16);
    EXPECT_EQ(clear, bytes);
}

TEST_F(PackArchiveTest, EncipheredFraming) {
    struct Size {
        size_t payload;
        uint32_t packed;
        uint32_t clearTail;
    };
    // Payloads up to 1020 bytes are enciphered whole; longer ones have 1032
    // enciphered bytes and the rest in clear.
    const Size sizes[] = {{1020, 1024, 0}, {1028, 1032, 0}, {1996, 2000, 968}, {5, 16, 0}};
    for (const Size& s : sizes) {
        const std::vector<uint8_t> data = SampleData(s.payload, static_cast<uint32_t>(s.payload));
        std::vector<uint8_t> image = Build({{"e.bin", PACK_DES_PLAIN, data}}, false);
        ASSERT_TRUE(OpenImage(image, false));
        archive.SetKey(kKey);
        EXPECT_EQ(s.packed, archive.GetPackedSize(0));
        // The position is an offset in the saved file, so it can be used directly as an index into
        // image.
        const size_t storedAt = static_cast<size_t>(archive.GetDataPosition(0, 0));
        if (s.clearTail) {
            // The clear part must be the end of the data unchanged, placed right after the
            // enciphered 1032 bytes.
            EXPECT_TRUE(std::equal(data.end() - s.clearTail, data.end(), image.begin() + storedAt + 1032));
        }
        std::vector<uint8_t> out;
        EXPECT_TRUE(Read(0, &out)) << s.packed;
        EXPECT_EQ(data, out) << s.packed;
    }
}

TEST_F(PackArchiveTest, BrokenEncipheredEntriesFail) {
    // The length word L of a hand-made 16-byte part, enciphered.
    auto part = [](int32_t length) {
        std::vector<uint8_t> block(16, 'x');
        // The length word takes the last four bytes of the part, low byte first, after 12 bytes of
        // payload. The cast to unsigned makes -1 come out as four bytes of FF.
        for (int i = 0; i < 4; ++i) block[12 + i] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * i));
        DesSchedule schedule;
        DesKeySchedule(kKey, &schedule);
        DesEcb(schedule, block.data(), block.data(), block.size(), false);
        return block;
    };
    std::vector<uint8_t> image = RawArchive({
        {"twenty.bin", 4, PACK_DES_PLAIN, std::vector<uint8_t>(20, 1)},  // not a multiple of 8
        {"ok.bin", 12, PACK_DES_PLAIN, part(12)},
        {"long.bin", 12, PACK_DES_PLAIN, part(13)},  // L past the part
        {"negative.bin", 1, PACK_DES_PLAIN, part(-1)},
        {"short.bin", 13, PACK_DES_PLAIN, part(12)},  // payload shorter than the file
        {"lzss.bin", 12, PACK_DES_LZSS, part(0)},     // payload cannot fill the file
    });
    ASSERT_TRUE(OpenImage(image, false));
    std::vector<uint8_t> out;
    // Entry 1 is well formed, so only the missing key can make it fail. This has to be tried
    // before SetKey.
    EXPECT_FALSE(Read(1, &out)) << "no key set";
    archive.SetKey(kKey);
    // A 16-byte part has room for 16 - 4 = 12 payload bytes. Only ok.bin agrees with that in both
    // its length word and its unpacked size; 13 is one too many.
    const bool expected[] = {false, true, false, false, false, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], Read(i, &out)) << archive.GetEntryName(i);
}

TEST_F(PackArchiveTest, PlainEntries) {
    std::vector<uint8_t> image = RawArchive({
        {"full.txt", 5, PACK_PLAIN, Bytes("hello")},
        {"longer.txt", 3, PACK_PLAIN, Bytes("hello")},  // only the unpacked size is read
        {"short.txt", 9, PACK_PLAIN, Bytes("hello")},   // would leave bytes undefined
        {"empty.txt", 0, PACK_PLAIN, {}},               // nothing stored
        {"method8.txt", 5, 8, Bytes("hello")},
    });
    ASSERT_TRUE(OpenImage(image, false));
    std::vector<uint8_t> out;
    EXPECT_TRUE(Read(0, &out));
    EXPECT_EQ(Bytes("hello"), out);
    EXPECT_TRUE(Read(1, &out));
    EXPECT_EQ(Bytes("hel"), out);
    EXPECT_FALSE(Read(2, &out));
    EXPECT_FALSE(Read(3, &out));
    EXPECT_FALSE(Read(4, &out));

    char part[3];
    // Three bytes from offset 2 of "hello" give "llo". The count -1 from offset 5 has no remainder
    // to read, and four bytes from offset 2 would end at 6, past the five stored.
    EXPECT_TRUE(archive.ReadStored(0, part, 3, 2));
    EXPECT_EQ(0, memcmp(part, "llo", 3));
    EXPECT_FALSE(archive.ReadStored(0, part, -1, 5)) << "nothing left";
    EXPECT_FALSE(archive.ReadStored(0, part, 4, 2)) << "past the stored bytes";
}

// Header and table fields that do not fit the file refuse the archive;
// entries whose bytes lie outside it fail to read.
TEST_F(PackArchiveTest, FieldsThatDoNotFitTheFile) {
    // The table takes 12 + 2 * 48 = 108 bytes and the data 8, so the file is 116 bytes long. The
    // limits in the patches below are measured against that.
    const std::vector<uint8_t> good =
        RawArchive({{"a.txt", 5, PACK_PLAIN, Bytes("hello")}, {"b.txt", 200, PACK_LZ, Bytes("xyz")}});
    struct Patch {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
        bool opens;
    };
    // Offset 4 holds the entry count and offset 8 the entry size. A count of 3 would need 12 + 144
    // = 156 bytes of the 116. An entry size of 16 leaves no room for a name, and a name of 32
    // times 'n' fills its field without an end.
    const Patch patches[] = {
        {"unchanged", [](std::vector<uint8_t>&) {}, true},
        {"bad magic", [](std::vector<uint8_t>& v) { v[3] = 'X'; }, false},
        {"entry size 16", [](std::vector<uint8_t>& v) { PutU32(v, 8, 16); }, false},
        {"count x size wraps 32 bits",
         [](std::vector<uint8_t>& v) {
             // 0x40000000 * 0x40 is 2 to the power 36, whose low 32 bits are 0. Multiplied in 32
             // bits the table would seem to be empty and to fit, so the size has to be worked out
             // in a wider type or checked by division.
             PutU32(v, 4, 0x40000000);
             PutU32(v, 8, 0x40);
         },
         false},
        {"table past the end", [](std::vector<uint8_t>& v) { PutU32(v, 4, 3); }, false},
        {"name without terminator", [](std::vector<uint8_t>& v) { memset(&v[12 + 16], 'n', 32); }, false},
        {"empty file", [](std::vector<uint8_t>& v) { v.clear(); }, false},
        {"shorter than a header", [](std::vector<uint8_t>& v) { v.resize(11); }, false},
        {"table cut", [](std::vector<uint8_t>& v) { v.resize(12 + 60); }, false},
    };
    for (const Patch& p : patches) {
        // A patch starts from a fresh copy, so the damage does not add up.
        std::vector<uint8_t> image = good;
        p.apply(image);
        EXPECT_EQ(p.opens, OpenImage(image, false)) << p.what;
        // The first image opens, so the check after the second also shows that a failed open does
        // not leave the earlier archive open.
        EXPECT_EQ(p.opens, archive.IsOpen() != 0) << p.what;
    }
    // Scrambled opens of files too short to hold the scramble bytes.
    for (size_t length : {0u, 5u, 11u}) EXPECT_FALSE(OpenImage(std::vector<uint8_t>(length, 'P'), true));

    struct EntryPatch {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    // These patches leave the header and table well formed. 12 + 12 is the data offset of the
    // first entry and 12 + 4 its packed size. 0x7FFFFFF0 plus the data start of 108 passes the
    // signed 32-bit maximum, so the range check must not overflow. The last patch leaves 3 of the
    // 5 bytes of "hello".
    const EntryPatch entryPatches[] = {
        {"data offset past the end", [](std::vector<uint8_t>& v) { PutU32(v, 12 + 12, 1000); }},
        {"packed size past the end", [](std::vector<uint8_t>& v) { PutU32(v, 12 + 4, 0x7FFFFFF0); }},
        {"data cut", [](std::vector<uint8_t>& v) { v.resize(v.size() - 5); }},
    };
    for (const EntryPatch& p : entryPatches) {
        std::vector<uint8_t> image = good;
        p.apply(image);
        ASSERT_TRUE(OpenImage(image, false)) << p.what;
        std::vector<uint8_t> out;
        EXPECT_FALSE(Read(0, &out)) << p.what;
    }
    // An unpacked size no LZ stream of three bytes can give is not read
    // (nor is a buffer of that size made for it).
    ASSERT_TRUE(OpenImage(good, false));
    EXPECT_FALSE(archive.EntryIsReadable(1));
}

// A stored stream cut short (its packed size lowered) fails to unpack; the
// archive and its other entries stay readable.
TEST_F(PackArchiveTest, StreamsCutShortFail) {
    const std::vector<uint8_t> data = SampleData(3000);
    for (uint32_t method : {PACK_RLE, PACK_LZ, PACK_LZSS, PACK_DES_LZ, PACK_DES_LZSS}) {
        std::vector<uint8_t> image = Build({{"x.bin", method, data}, {"y.txt", PACK_PLAIN, Bytes("fine")}}, false);
        ASSERT_FALSE(image.empty());
        // Byte 16 is the packed size of the first entry: 12 bytes of header plus 4. The top byte
        // is cast before its shift because a shift by 24 could reach the sign bit of an int.
        const uint32_t packed = image[16] | image[17] << 8 | image[18] << 16 | static_cast<uint32_t>(image[19]) << 24;
        // 40 is a multiple of 8, so an enciphered entry keeps whole blocks and is not refused for
        // its length alone. The offset of the second entry is not touched, which is why it still
        // reads.
        PutU32(image, 16, packed - 40);
        ASSERT_TRUE(OpenImage(image, false)) << method;
        archive.SetKey(kKey);
        std::vector<uint8_t> out;
        EXPECT_FALSE(Read(0, &out)) << method;
        EXPECT_TRUE(Read(1, &out)) << method;
    }
}

// Spans of an entry give its bytes whatever the packing, up to its last
// byte: random bytes, which an LZSS packer stores nearly all as literals
// (nine stored bytes for eight), need the most of the stored stream.
TEST_F(PackArchiveTest, SpansGiveTheEntrysBytes) {
    std::vector<uint8_t> data(100000);
    uint32_t seed = 99;
    // The bytes come from a fixed seed, so they look random but are the same on each run.
    for (uint8_t& b : data) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    const uint32_t methods[] = {PACK_PLAIN, PACK_LZSS, PACK_DES_LZSS};
    const char* const names[] = {"plain.bin", "lzss.bin", "des_lzss.bin"};
    std::vector<PackWriterEntry> entries;
    for (int i = 0; i < 3; ++i) entries.push_back({names[i], methods[i], data});
    ASSERT_TRUE(OpenImage(Build(entries, false), false));
    archive.SetKey(kKey);
    const unsigned n = unsigned(data.size());
    // The spans cover the start, a single byte, a piece in the middle, the last 300 bytes and the
    // whole entry.
    const std::vector<std::pair<unsigned, unsigned>> cases = {{0, 54}, {0, 1}, {40000, 40100}, {n - 300, n}, {0, n}};
    for (int i = 0; i < 3; ++i) {
        for (const auto& [from, to] : cases) {
            // The fill value makes bytes that were not written show up in the comparison.
            std::vector<uint8_t> got(to - from, 0xEE);
            // The end of a span is exclusive, and the byte at from goes to the start of the
            // buffer.
            const UnpackSpan span{from, to, got.data()};
            ASSERT_TRUE(archive.ReadEntrySpans(i, &span, 1)) << methods[i] << " " << from << ".." << to;
            EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin() + from)) << methods[i] << " " << from;
        }
        // This span ends one byte past the entry. Its target is null, so the refusal has to come
        // before a byte is delivered.
        const UnpackSpan past{n - 10, n + 1, nullptr};
        EXPECT_FALSE(archive.ReadEntrySpans(i, &past, 1)) << methods[i];
    }
}

}  // namespace
