/*
 * Checks the settings file's load and save on real files in a temporary folder, byte for byte. The
 * fixture points the global g_game at that folder and creates save in it; a test then lays a file
 * there, loads it into a fresh CConfig, compares the values, and saves to see what is written
 * back. Encode builds the expected bytes without help from the class under test. The ShutdownSaves
 * tests do without the fixture: they run g_game from Init to Shutdown and look at the files left,
 * the stderr text and the message boxes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game/Config.h"
#include "game/GameSystem.h"
#include "platform/Files.h"
#include "support/HeadlessEnv.h"

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // g_game outlives a test, so its folder is set anew for every one.
        // SaveFailsCleanlyWithoutTheFolder leaves it on a missing folder and relies on this line
        // for the tests after it.
        g_game.programFolder = env.programFolder();
        platform::MakeDirectory(env.folder.File("save"));
    }
    std::string Path() const { return env.folder.File("save/config.dat"); }
    // Four bytes a value, lowest first: 14 becomes 0E 00 00 00 and -1 becomes FF FF FF FF. The
    // cast to unsigned comes before the shift so that negative values are cut into bytes by plain
    // bit moves. Fourteen values give the 56 bytes checked below.
    static std::vector<uint8_t> Encode(const std::vector<int32_t>& values) {
        std::vector<uint8_t> bytes;
        for (int32_t v : values)
            for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
        return bytes;
    }
    testing_support::HeadlessEnv env;
};

// In index order. The entry of 14 is CFG_TEXT_SPEED's default, which the shutdown test relies on
// too.
const std::vector<int32_t> kDefaults = {1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 14, 20, 20, 20};

// Reads through the const subscript, which gives values held to their range; Stored gives the
// number as the file had it.
std::vector<int32_t> Values(const CConfig& c) {
    std::vector<int32_t> v;
    for (int i = 0; i < CFG_COUNT; ++i) v.push_back(c[i]);
    return v;
}

TEST_F(ConfigTest, MissingFileKeepsTheDefaultsAndSaveWritesThem) {
    CConfig c;
    c.Load();
    EXPECT_EQ(Values(c), kDefaults);
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(ReadFile(Path()), Encode(kDefaults));
}

TEST_F(ConfigTest, RoundTrip) {
    CConfig c;
    // Every value but the last differs from its default, so an entry that failed to load into d
    // would show.
    const std::vector<int32_t> values = {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 3, 0, 7, 20};
    for (int i = 0; i < CFG_COUNT; ++i) c[i] = values[i];
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(ReadFile(Path()).size(), 56u);
    CConfig d;
    d.Load();
    EXPECT_EQ(Values(d), values);
}

TEST_F(ConfigTest, OutOfRangeValuesAreKeptAndReadHeldToTheirRange) {
    const std::vector<int32_t> file = {2, -1, INT32_MIN, 1, 0, 1, 7, 1, 1, 1, INT32_MAX, 21, 20, -20};
    // The first ten entries are held to 0..1 and the last four to 0..20: 2 and 7 become 1, -1 and
    // INT32_MIN become 0, INT32_MAX and 21 become 20, -20 becomes 0.
    const std::vector<int32_t> held = {1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 20, 20, 20, 0};
    WriteFile(Path(), Encode(file));
    CConfig c;
    c.Load();
    EXPECT_EQ(Values(c), held);
    for (int i = 0; i < CFG_COUNT; ++i) {
        EXPECT_EQ(c.Stored(i), file[i]) << i;
        // c is not const here, so this is the subscript that can also be assigned through; it must
        // give the same held value as the const one used by Values.
        EXPECT_EQ(static_cast<int32_t>(c[i]), held[i]) << i;
    }
    // Written back as read: the file is the player's.
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(ReadFile(Path()), Encode(file));
    // A file of the right size is not damaged, however odd its numbers, so nothing is set aside.
    EXPECT_FALSE(platform::FileExists(Path() + ".damaged"));
    EXPECT_TRUE(env.Traced("it is used as 20"));
}

TEST_F(ConfigTest, AShortFileKeepsWhatItHoldsAndTheFileIsKeptBeside) {
    const std::vector<int32_t> values = {0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 3, 0, 7, 9};
    const std::vector<uint8_t> whole = Encode(values);
    // The sizes cover an empty file, one whole value, a value cut in the middle (7, 41, 55), one
    // byte too many (57) and a file far too long (100).
    for (size_t size : {0u, 4u, 7u, 41u, 55u, 57u, 100u}) {
        SCOPED_TRACE(size);
        // Sizes past 56 take the 56 real bytes and are filled up with 0xEE; the min keeps the copy
        // from running past the end of whole.
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + std::min<size_t>(size, whole.size()));
        bytes.resize(size, 0xEE);
        WriteFile(Path(), bytes);
        // The copy kept in the pass before would otherwise still be there and could stand in for
        // this one.
        std::filesystem::remove(Path() + ".damaged");
        CConfig c;
        c.Load();
        std::vector<int32_t> expected = kDefaults;
        // Only whole values count: 7 bytes give 7 / 4 = 1 value, 41 give 10, so entry 10 keeps its
        // default of 14. For 100 bytes the 25 is cut to CFG_COUNT.
        for (size_t i = 0; i < std::min<size_t>(size / 4, CFG_COUNT); ++i) expected[i] = values[i];
        EXPECT_EQ(Values(c), expected);
        // The file is kept beside as it was, stray bytes included, also when it was too long.
        EXPECT_EQ(ReadFile(Path() + ".damaged"), bytes);
        ASSERT_TRUE(c.Save());
        EXPECT_EQ(ReadFile(Path()).size(), 56u);
    }
    EXPECT_TRUE(env.Traced("config.dat.damaged"));
}

// A link planted in the file's place is neither read nor written through:
// it is set aside as a damaged file is, and said; the next save writes a
// file of the game's own there.
TEST_F(ConfigTest, ALinkInTheFilesPlaceIsSetAsideNotFollowed) {
    testing_support::TempFolder elsewhere;
    const std::string target = elsewhere.File("target");
    // A well-formed settings file with values other than the defaults: if Load followed the link,
    // the comparison with kDefaults would fail.
    const std::vector<uint8_t> theirs = Encode({0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 3, 0, 7, 20});
    WriteFile(target, theirs);
    ASSERT_EQ(std::filesystem::exists(Path()), false);
    std::filesystem::create_symlink(target, Path());
    CConfig c;
    c.Load();
    EXPECT_EQ(Values(c), kDefaults);
    EXPECT_TRUE(std::filesystem::is_symlink(Path() + ".damaged"));
    // symlink_status looks at the path itself and not at what a link names, so this shows that
    // nothing at all is left there.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Path())));
    EXPECT_TRUE(env.Traced("config.dat.damaged"));
    ASSERT_TRUE(c.Save());
    EXPECT_FALSE(std::filesystem::is_symlink(Path()));
    EXPECT_EQ(ReadFile(Path()), Encode(kDefaults));
    // Saving made a new file at the path and did not write through to the link's target.
    EXPECT_EQ(ReadFile(target), theirs);
}

TEST_F(ConfigTest, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
    // The file has the right size but other contents, and c is not loaded from it, so the defaults
    // can only have come from Save.
    WriteFile(Path(), std::vector<uint8_t>(56, 0));
    CConfig c;
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(ReadFile(Path()), Encode(kDefaults));
    for (const std::string& name : platform::ListFiles(env.folder.File("save")))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(ConfigTest, SaveFailsCleanlyWithoutTheFolder) {
    g_game.programFolder = env.folder.File("missing");
    CConfig c;
    EXPECT_FALSE(c.Save());
}

// The search goes on one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(ShutdownSaves, DamagedFilesAreKeptBesideBeforeTheyAreWrittenAgainAndToldOnce) {
    testing_support::HeadlessEnv env;
    const std::string save = env.folder.File("save");
    platform::MakeDirectory(save);
    // 20 bytes hold five whole settings, all 0. The record is also short: a full one is 102464
    // bytes.
    const std::vector<uint8_t> config(20, 0), record(1000, 0xFF);
    const std::string latestText = "[latest]\nuser=abc\x01\x02";
    const std::vector<uint8_t> latest(latestText.begin(), latestText.end());
    WriteFile(save + "/config.dat", config);
    WriteFile(save + "/game.dat", record);
    WriteFile(save + "/latest.dat", latest);
    // Capturing starts before Init and ends after Shutdown, so the count below covers loading, the
    // save to a slot and the writes at the end.
    testing::internal::CaptureStderr();
    g_game.Init(env.OpenWindow(), 800, 600);
    EXPECT_EQ(g_game.config.Stored(CFG_TEXT_SPEED), 14);  // beyond the 20 bytes: the default
    EXPECT_EQ(g_game.config.Stored(CFG_WINDOWED), 0);     // within them: as the file held it
    g_game.saveData.Save(3);                              // writes game.dat and latest.dat
    g_game.Shutdown();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(save + "/config.dat.damaged"), config);
    EXPECT_EQ(ReadFile(save + "/game.dat.damaged"), record);
    EXPECT_EQ(ReadFile(save + "/latest.dat.damaged"), latest);
    EXPECT_EQ(ReadFile(save + "/config.dat").size(), 56u);
    EXPECT_EQ(ReadFile(save + "/game.dat").size(), 102464u);
    // game.dat is written by the slot save and again at shutdown, yet its damage must be told a
    // single time.
    for (const char* kept : {"config.dat.damaged", "game.dat.damaged", "latest.dat.damaged"})
        EXPECT_EQ(Count(told, kept), 1u) << kept << "\n" << told;
    EXPECT_TRUE(env.Traced("kept as"));
}

TEST(ShutdownSaves, AFailureToKeepTheSettingsOrTheRecordIsTold) {
    struct Case {
        const char* what;
        bool configFails, recordFails;
    };
    const Case cases[] = {{"both written", false, false},
                          {"config.dat", true, false},
                          {"game.dat", false, true},
                          {"save is a file", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::HeadlessEnv env;
        g_game.Init(env.OpenWindow(), 800, 600);
        const std::string save = env.folder.File("save");
        // With a plain file where the folder was, neither file can be created. It is put there
        // after Init, so that the start is the same in every case.
        if (c.configFails && c.recordFails) {
            std::filesystem::remove_all(save);
            WriteFile(save, {1});
        }
        std::vector<std::string> refused;
        if (c.configFails) refused.push_back(save + "/config.dat");
        if (c.recordFails) refused.push_back(save + "/game.dat");
        {
            // The refusal lasts for this block only and so covers just the writes of Shutdown.
            testing_support::RefusedWrites refusal(refused);
            g_game.Shutdown();
        }
        const auto& boxes = env.backend->messageBoxes;
        if (!c.configFails && !c.recordFails) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        // One box reports the failures together: it names both files when both failed, and
        // otherwise only the one that was not written.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.find("config.dat") != std::string::npos, c.configFails);
        EXPECT_EQ(boxes[0].text.find("game.dat") != std::string::npos, c.recordFails);
        EXPECT_NE(boxes[0].text.find(testing_support::Utf8(u8"保存できませんでした")), std::string::npos);
        EXPECT_TRUE(env.Traced("not written"));
    }
}

}  // namespace
