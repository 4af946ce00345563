// COggSource over files encoded here: format, split reads, seek, the end,
// holes, chained files and data that is not Ogg Vorbis.
#include <gtest/gtest.h>

#include <cstring>

#include "SoundFixtures.h"
#include "sound/OggSource.h"
#include "support/HeadlessEnv.h"

using sound_test::DecodeAll;
using sound_test::SineOgg;

namespace {

// Encoded once and shared by the tests: half a second is 22050 frames of four bytes, 88200 bytes
// when decoded. Tests must copy it before changing anything.
const std::vector<uint8_t>& StereoOgg() {
    static const std::vector<uint8_t> ogg = SineOgg(0.5, 2, 44100);
    return ogg;
}

// Reads one piece after another from the current position and joins what arrived. Each Read has to
// succeed, even at the end of the stream, where it delivers 0 bytes. Sizes must not be negative.
std::vector<uint8_t> ReadPieces(COggSource& source, std::initializer_list<int32_t> sizes) {
    std::vector<uint8_t> out;
    for (int32_t size : sizes) {
        std::vector<uint8_t> piece(static_cast<size_t>(size));
        // A Read that left this at -1 would make the resize below throw, so a missing count cannot
        // pass unnoticed.
        int32_t got = -1;
        EXPECT_TRUE(source.Read(size, piece.data(), &got));
        piece.resize(static_cast<size_t>(got));
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

// Offsets of the Ogg pages of a file.
std::vector<size_t> PageOffsets(const std::vector<uint8_t>& ogg) {
    std::vector<size_t> pages;
    // The bound keeps the four-byte compare inside the data and gives an empty list for files
    // shorter than that.
    for (size_t i = 0; i + 4 <= ogg.size(); ++i)
        if (std::memcmp(&ogg[i], "OggS", 4) == 0) pages.push_back(i);
    return pages;
}

}  // namespace

TEST(OggSource, ReportsFormatAndLengthOfTheStream) {
    struct Row {
        int channels, rate;
        double seconds;
    } rows[] = {{1, 22050, 0.3}, {2, 44100, 0.5}, {2, 32000, 0.25}};
    for (const Row& row : rows) {
        const auto ogg = SineOgg(row.seconds, row.channels, row.rate);
        COggSource source;
        ASSERT_TRUE(source.OpenMemory(ogg.data(), static_cast<uint32_t>(ogg.size())));
        const WAVEFORMATEX* f = source.GetFormat();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(f->nChannels, row.channels);
        EXPECT_EQ(f->nSamplesPerSec, static_cast<DWORD>(row.rate));
        EXPECT_EQ(f->wBitsPerSample, 16);
        EXPECT_EQ(f->nBlockAlign, row.channels * 2);
        EXPECT_EQ(f->nAvgBytesPerSec, static_cast<DWORD>(row.rate * row.channels * 2));
        // For example 0.25 s at 32000 Hz is 8000 frames, and in stereo 32000 bytes.
        const int32_t frames = static_cast<int32_t>(row.seconds * row.rate);
        EXPECT_EQ(source.GetLength(), frames * row.channels * 2);
        // Everything the length promises is delivered, then nothing more.
        EXPECT_EQ(DecodeAll(ogg).size(), static_cast<size_t>(source.GetLength()));
    }
}

TEST(OggSource, SplitReadsDeliverTheSameBytesAsOneRead) {
    const auto whole = DecodeAll(StereoOgg());
    // The pieces below add up to 13203 bytes, so this guard keeps the comparison inside the whole
    // decode.
    ASSERT_GT(whole.size(), 20000u);
    COggSource source;
    ASSERT_TRUE(source.OpenMemory(StereoOgg().data(), static_cast<uint32_t>(StereoOgg().size())));
    // Sizes of 1, 7 and 3 bytes are no multiple of the four-byte frame, so the source has to keep
    // the rest of a frame, even half a sample, for the next read.
    auto pieces = ReadPieces(source, {1000, 1000, 2096, 1, 7, 4096, 5000, 3});
    ASSERT_EQ(pieces.size(), 1000u + 1000 + 2096 + 1 + 7 + 4096 + 5000 + 3);
    EXPECT_TRUE(std::equal(pieces.begin(), pieces.end(), whole.begin()));
}

TEST(OggSource, SeekStartsFromTheDecodedPositionNotOldLeftovers) {
    const auto whole = DecodeAll(StereoOgg());
    COggSource source;
    ASSERT_TRUE(source.OpenMemory(StereoOgg().data(), static_cast<uint32_t>(StereoOgg().size())));
    ReadPieces(source, {1000});  // leaves decoded bytes behind
    // The offsets cover the start, a place far ahead and the exact middle. 44103 is inside the
    // frame that begins at 44100, so it must deliver the same bytes as 44100.
    for (int32_t offset : {0, 40000, 4 * 11025, 4 * 11025 + 3 /* rounded to the frame */}) {
        // If the seek kept the bytes left from the read of 1000, the first bytes after it would
        // belong to the old position.
        ASSERT_TRUE(source.Seek(offset));
        auto after = ReadPieces(source, {3000});
        const size_t at = static_cast<size_t>(offset / 4 * 4);
        ASSERT_EQ(after.size(), 3000u);
        EXPECT_TRUE(std::equal(after.begin(), after.end(), whole.begin() + static_cast<ptrdiff_t>(at))) << offset;
    }
}

// A damaged stream that vorbisfile opens, whose pages drove its own seek
// into libogg copying with a negative length: a seek to its middle and the
// reads after it end cleanly.
TEST(OggSource, ADamagedStreamSeeksWithoutReadingOutsideItsPages) {
    const auto bytes = testing_support::ReadFile(SOUND_TEST_DATA "/damaged_seek.ogg");
    ASSERT_FALSE(bytes.empty());
    COggSource source;
    ASSERT_TRUE(source.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size())));
    const int32_t length = source.GetLength();
    ReadPieces(source, {length});
    // The end itself is a valid target, so the last round seeks to it and reads there.
    for (int32_t offset : {0, length / 2, length}) {
        EXPECT_TRUE(source.Seek(offset));
        // How much a damaged stream yields is left open; only the upper bound and the success of
        // the read are required.
        EXPECT_LE(ReadPieces(source, {5000}).size(), 5000u);
    }
}

TEST(OggSource, ReadsPastTheEndReturnFewerBytesThenNone) {
    COggSource source;
    ASSERT_TRUE(source.OpenMemory(StereoOgg().data(), static_cast<uint32_t>(StereoOgg().size())));
    const int32_t length = source.GetLength();
    // Stops 100 bytes before the end, so the next read of 1000 can be filled only in part.
    auto first = ReadPieces(source, {length - 100});
    auto tail = ReadPieces(source, {1000});
    EXPECT_EQ(tail.size(), 100u);
    // The end is reported as a successful read of nothing, not as a failure; ReadPieces would fail
    // on the latter.
    EXPECT_TRUE(ReadPieces(source, {1000}).empty());
    // A seek beyond the end is clamped to it.
    EXPECT_TRUE(source.Seek(length + 40000));
    EXPECT_TRUE(ReadPieces(source, {1000}).empty());
    // Reaching the end does not use up the source: a seek back makes it readable again.
    EXPECT_TRUE(source.Seek(0));
    EXPECT_EQ(ReadPieces(source, {1000}).size(), 1000u);
}

TEST(OggSource, ChainedFilesStopAtTheEndOfTheFirstLink) {
    auto first = SineOgg(0.3, 2, 44100, 440.0, 1);
    auto second = SineOgg(0.3, 1, 22050, 660.0, 2);  // another format
    // Joining two complete files end to end makes a chained Ogg stream. A second link with another
    // channel count and rate could not play in a buffer made for the first.
    std::vector<uint8_t> chained = first;
    chained.insert(chained.end(), second.begin(), second.end());
    COggSource source;
    ASSERT_TRUE(source.OpenMemory(chained.data(), static_cast<uint32_t>(chained.size())));
    EXPECT_EQ(source.GetFormat()->nChannels, 2);
    // 0.3 s are 13230 frames, 52920 bytes: the length counts the first link alone.
    EXPECT_EQ(source.GetLength(), static_cast<int32_t>(0.3 * 44100) * 4);
    EXPECT_EQ(DecodeAll(chained), DecodeAll(first));
}

TEST(OggSource, AHoleInTheDataIsSkippedNotTakenAsTheEnd) {
    const auto ogg = sound_test::EncodeOgg(sound_test::Sine(88200, 2, 44100, 440.0), 2, 44100, 1, true);
    const auto pages = PageOffsets(ogg);
    // With at least nine pages the middle one lies well past the headers at the front and has a
    // page after it, which the splice below needs.
    ASSERT_GT(pages.size(), 8u);
    // Drop one page from the middle of the audio.
    const size_t cut = pages.size() / 2;
    std::vector<uint8_t> damaged(ogg.begin(), ogg.begin() + static_cast<ptrdiff_t>(pages[cut]));
    damaged.insert(damaged.end(), ogg.begin() + static_cast<ptrdiff_t>(pages[cut + 1]), ogg.end());
    const auto whole = DecodeAll(ogg);
    const auto decoded = DecodeAll(damaged);
    // Taking the gap as the end would leave about half of the sound, so more than three quarters
    // proves that decoding went on behind it.
    EXPECT_GT(decoded.size(), whole.size() * 3 / 4);
    EXPECT_LT(decoded.size(), whole.size());
}

TEST(OggSource, DataThatIsNotOggVorbisFailsWithoutAFormat) {
    const auto ogg = StereoOgg();
    // An empty vector may hand over a null pointer with size 0, so opening must cope with that
    // too.
    std::vector<std::vector<uint8_t>> bad = {
        {},
        {'O', 'g', 'g', 'S'},
        std::vector<uint8_t>(5000, 0x55),
        std::vector<uint8_t>(ogg.begin(), ogg.begin() + 60),  // cut inside the headers
    };
    for (const auto& bytes : bad) {
        COggSource source;
        EXPECT_FALSE(source.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size())));
        EXPECT_EQ(source.GetFormat(), nullptr);
        // The start value 7 shows that a failed Read still sets the count to 0, so callers may use
        // it without looking at the result.
        int32_t got = 7;
        uint8_t sink[16];
        EXPECT_FALSE(source.Read(16, sink, &got));
        EXPECT_EQ(got, 0);
        EXPECT_FALSE(source.Seek(0));
    }
}

TEST(OggSource, TruncatedFilesDeliverWhatIsThereOrFailCleanly) {
    const auto ogg = sound_test::EncodeOgg(sound_test::Sine(44100, 2, 44100, 440.0), 2, 44100, 1, true);
    const auto pages = PageOffsets(ogg);
    ASSERT_GT(pages.size(), 8u);
    // Cut at a page boundary: the pages that are there play.
    std::vector<uint8_t> atPage(ogg.begin(), ogg.begin() + static_cast<ptrdiff_t>(pages[pages.size() / 2]));
    COggSource source;
    ASSERT_TRUE(source.OpenMemory(atPage.data(), static_cast<uint32_t>(atPage.size())));
    const auto decoded = DecodeAll(atPage);
    EXPECT_GT(decoded.size(), 0u);
    // The length is taken from the pages that are there, not from what the uncut file would have
    // had.
    EXPECT_EQ(decoded.size(), static_cast<size_t>(source.GetLength()));
    // Cut anywhere inside pages: opening may fail, but never overreads, and
    // what opens delivers no more than its length.
    for (size_t size = 1; size < ogg.size(); size += 997) {
        // A copy of exactly the cut size, so a read beyond the cut would leave the vector instead
        // of finding the rest of the file.
        std::vector<uint8_t> cut(ogg.begin(), ogg.begin() + static_cast<ptrdiff_t>(size));
        COggSource partial;
        if (!partial.OpenMemory(cut.data(), static_cast<uint32_t>(cut.size()))) {
            EXPECT_EQ(partial.GetFormat(), nullptr);
            continue;
        }
        // A last packet that is cut off may be lost, so fewer bytes are fine, but more would
        // overrun a caller who sized his memory by GetLength.
        EXPECT_LE(DecodeAll(cut).size(), static_cast<size_t>(partial.GetLength())) << size;
    }
}

TEST(OggSource, OpenFileReadsTheSameAsMemory) {
    testing_support::TempFolder folder;
    testing_support::WriteFile(folder.File("a.ogg"), StereoOgg());
    COggSource source;
    ASSERT_TRUE(source.OpenFile(folder.File("a.ogg").c_str()));
    std::vector<uint8_t> pcm(static_cast<size_t>(source.GetLength()));
    int32_t got = 0;
    // A single Read has to fill the whole buffer here, although the decoder works in smaller
    // blocks.
    source.Read(static_cast<int32_t>(pcm.size()), pcm.data(), &got);
    EXPECT_EQ(pcm, DecodeAll(StereoOgg()));
    // The source is still open from before; a failed open must be reported even then.
    EXPECT_FALSE(source.OpenFile(folder.File("missing.ogg").c_str()));
}
