/*
 * Runs the mkpak tool in process with argument lists as a command line would give them, then
 * checks its exit code, its two text streams and the archives it leaves in the test's own folder.
 * The fixture turns a manifest and two fixed keys into a pack command, and its tests write their
 * input files before packing. Packed entries are read back either through the game's archive
 * manager, which proves that both sides agree on the format, or through the tool's own list and
 * extract commands. One test skips the manifest and hands the archive writer hostile names
 * directly.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "MkPak.h"
#include "archive/ArchiveManager.h"
#include "archive/FileBuffer.h"
#include "archive/PackArchive.h"
#include "archive/PackWriter.h"
#include "platform/Files.h"
#include "support/HeadlessEnv.h"

namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Repeatable test data with both long runs and noise. Blocks of 64 bytes alternate: an even block
// holds i / 200, an odd one letters a to d picked by two bits of a fixed-seed generator. So bytes
// 0 to 63 are 0, 64 to 127 are letters, and 256 to 319 are 1.
std::vector<uint8_t> Sample(size_t size) {
    std::vector<uint8_t> v(size);
    uint32_t x = 7;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        v[i] = (i / 64) % 2 ? static_cast<uint8_t>('a' + (x >> 16) % 4) : static_cast<uint8_t>(i / 200);
    }
    return v;
}

class MkPakTest : public ::testing::Test {
protected:
    int Run(std::vector<std::string> args) {
        // Fresh streams for each call, so output and errors describe the latest run only and a
        // message cannot be left over from an earlier one.
        std::ostringstream out, err;
        int code = mkpak::Run(args, out, err);
        output = out.str();
        errors = err.str();
        return code;
    }
    std::string File(const std::string& name) const { return env.folder.File(name); }
    void Manifest(const std::string& text) { WriteFile(File("manifest.txt"), Bytes(text)); }
    // Both keys are passed even when the manifest fills only one archive. Extra options go last,
    // after the paths and keys.
    int Pack(const std::string& outFolder, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"pack",  File("manifest.txt"), File(outFolder), "--key", "one.pak=key1key1",
                                         "--key", "two.pak=key2key2"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }

    testing_support::HeadlessEnv env;
    std::string output, errors;
};

TEST_F(MkPakTest, EveryMethodRoundTripsThroughTheGame) {
    const std::vector<uint8_t> big = Sample(7000);
    WriteFile(File("big.bin"), big);
    WriteFile(File("small.txt"), Bytes("a short one"));
    std::string manifest = "# test\n";
    const char* methods[] = {"plain", "rle", "lz", "des-plain", "des-rle", "des-lz", "lzss", "des-lzss"};
    for (int m = 0; m < 8; ++m) {
        manifest += "big.bin one.pak " + std::string(methods[m]) + " data\\big" + std::to_string(m) + ".bin\n";
        // The second archive gives its method as a number instead of a word, so both spellings are
        // covered. Its stored names mix upper and lower case, while the lookup below asks in lower
        // case.
        manifest += "small.txt two.pak " + std::to_string(m) + " Small" + std::to_string(m) + ".TXT\n";
    }
    Manifest(manifest);
    for (bool plain : {false, true}) {
        ASSERT_EQ(0, Pack("out", plain ? std::vector<std::string>{"--plain"} : std::vector<std::string>{})) << errors;
        // The manager is set up and cleared within each pass, because the second pass packs over
        // the same two files and has to open the new ones.
        g_archiveManager.Init(4);
        g_archiveManager.OpenArchive(File("out/one.pak").c_str(), "key1key1", plain ? FALSE : TRUE);
        g_archiveManager.OpenArchive(File("out/two.pak").c_str(), "key2key2", plain ? FALSE : TRUE);
        ASSERT_EQ(2, g_archiveManager.GetOpenedCount());
        for (int m = 0; m < 8; ++m) {
            CDataFile a(("data\\big" + std::to_string(m) + ".bin").c_str());
            ASSERT_TRUE(g_archiveManager.ReadFile(&a)) << m;
            EXPECT_EQ(big, std::vector<uint8_t>(a.data, a.data + a.size)) << m;
            CDataFile b(("small" + std::to_string(m) + ".txt").c_str());
            ASSERT_TRUE(g_archiveManager.ReadFile(&b)) << m;
            EXPECT_EQ(Bytes("a short one"), std::vector<uint8_t>(b.data, b.data + b.size)) << m;
        }
        g_archiveManager.Clear();
    }
}

TEST_F(MkPakTest, SameInputGivesTheSameBytes) {
    WriteFile(File("a.bin"), Sample(3000));
    WriteFile(File("b.bin"), Sample(1500));
    Manifest("a.bin one.pak des-lzss a.bin\nb.bin one.pak lz dir/b.bin\n");
    ASSERT_EQ(0, Pack("first")) << errors;
    ASSERT_EQ(0, Pack("second")) << errors;
    const std::vector<uint8_t> first = ReadFile(File("first/one.pak"));
    // Two empty reads would compare equal, so the first archive must hold something before the
    // comparison means anything.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, ReadFile(File("second/one.pak")));
}

TEST_F(MkPakTest, RefusesWhatTheGameCouldNotFindOrRead) {
    WriteFile(File("f.txt"), Bytes("x"));
    WriteFile(File("empty.txt"), {});
    struct Case {
        const char* manifest;
        const char* message;
    };
    // The first two rows show what counts as the same name: folder and letter case are ignored,
    // and a clash counts across two archives as well as inside one. So a\X.txt in one.pak collides
    // with b/x.TXT in two.pak.
    const Case cases[] = {
        {"f.txt one.pak plain a\\X.txt\nf.txt two.pak plain b/x.TXT\n", "same name"},
        {"f.txt one.pak plain x.txt\nf.txt one.pak lz X.TXT\n", "same name"},
        {"f.txt one.pak plain \xe3\x81\x82.txt\n", "printable ASCII"},
        {"f.txt one.pak plain data\\Copyright.dat\n", "copyright.dat"},
        {"f.txt three.pak des-lz x.txt\n", "needs a key"},
        {"f.txt one.pak zip x.txt\n", "unknown method"},
        {"f.txt one.pak plain\n", "expected"},
        {"missing.txt one.pak plain x.txt\n", "cannot read"},
        {"empty.txt one.pak plain x.txt\n", "empty file"},
        {"f.txt one.pak plain data\\\n", "without a file name"},
    };
    for (const Case& c : cases) {
        Manifest(c.manifest);
        EXPECT_NE(0, Pack("out")) << c.manifest;
        EXPECT_NE(std::string::npos, errors.find(c.message)) << c.manifest << " gave: " << errors;
    }
    Manifest("f.txt one.pak plain x.txt\n");
    // A key of five characters is refused; the keys that work in these tests have eight.
    EXPECT_NE(0, Run({"pack", File("manifest.txt"), File("out"), "--key", "one.pak=short"}));
    // Test fixtures may hold the name the game never indexes.
    Manifest("f.txt one.pak plain copyright.dat\nempty.txt one.pak rle empty.txt\n");
    // The empty file passes here too, packed as rle with the option; the table above has it
    // refused as plain without it.
    EXPECT_EQ(0, Pack("out", {"--allow-copyright"})) << errors;
}

TEST_F(MkPakTest, ListAndExtract) {
    WriteFile(File("a.bin"), Sample(2000));
    WriteFile(File("b.txt"), Bytes("bee"));
    // Stored in name order, whatever the manifest's order.
    Manifest("b.txt one.pak rle sub/b.txt\na.bin one.pak des-lz data\\a.bin\n");
    ASSERT_EQ(0, Pack("out")) << errors;
    ASSERT_EQ(0, Run({"list", File("out/one.pak"), "--key", "key1key1"})) << errors;
    // The columns are index, method and unpacked size. The closing tab pins the whole number, so 3
    // cannot match the start of 30.
    EXPECT_NE(std::string::npos, output.find("0\tdes-lz\t2000\t"));
    EXPECT_NE(std::string::npos, output.find("1\trle\t3\t"));
    EXPECT_NE(std::string::npos, output.find("sub/b.txt"));
    EXPECT_NE(0, Run({"list", File("out/one.pak"), "--plain"})) << "a scrambled archive is not plain";

    ASSERT_EQ(0, Run({"extract", File("out/one.pak"), File("x"), "--key", "key1key1"})) << errors;
    // The backslash in the stored name data\a.bin becomes a folder on extraction.
    EXPECT_EQ(Sample(2000), ReadFile(File("x/data/a.bin")));
    EXPECT_EQ(Bytes("bee"), ReadFile(File("x/sub/b.txt")));
    // Without the key the enciphered entry cannot be read.
    EXPECT_NE(0, Run({"extract", File("out/one.pak"), File("y")}));
}

// Stored names that climb out of the output folder are never written.
TEST_F(MkPakTest, ExtractStaysInsideItsFolder) {
    PackWriterOptions options;
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(BuildPackArchive(
        {{"..\\evil.txt", 0, Bytes("evil")}, {"/abs.txt", 0, Bytes("abs")}, {"ok.txt", 0, Bytes("ok")}}, options,
        &image, &error));
    WriteFile(File("bad.pak"), image);
    // The parent folder exists beforehand, so an entry climbing out of x/y would have a place to
    // land, at x/evil.txt, where the next check looks.
    platform::MakeDirectory(File("x"));
    EXPECT_NE(0, Run({"extract", File("bad.pak"), File("x/y")}));
    EXPECT_FALSE(platform::FileExists(File("x/evil.txt")));
    EXPECT_FALSE(platform::FileExists("/abs.txt"));
    // The entry listed after the two refused ones is still written, although the command as a
    // whole reports failure.
    EXPECT_EQ(Bytes("ok"), ReadFile(File("x/y/ok.txt")));
}

}  // namespace
