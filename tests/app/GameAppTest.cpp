#include <gtest/gtest.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <cstring>

#include "archive/GameData.h"
#include "archive/PackArchive.h"
#include "archive/PackWriter.h"

#include "app/GameApp.h"
#include "game/DisplayManager.h"
#include "game/GameSystem.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/KeyValueStore.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignal.h"
#include "platform/TextRasterizer.h"
#include "platform/Window.h"
#include "stage/StageManager.h"
#include "support/HeadlessEnv.h"

using testing_support::Utf8;

namespace {

namespace fs = std::filesystem;

// The demo program folder's files, linked into the test's program folder
// (the archives one by one, so that a case can take one away).
void LinkProgramFiles(const std::string& folder) {
    const fs::path build = VELTRANE_BUILD_DIR;
    fs::create_directory(fs::path(folder) / "data");
    for (const char* name :
         {"data/data00.pak", "data/data01.pak", "data/op.mpg", "liborpl.so", "veltrane2.sb", "TOLVE.TTE"}) {
        std::error_code ec;
        fs::create_symlink(build / name, fs::path(folder) / name, ec);
    }
}

class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override { LinkProgramFiles(env.programFolder()); }
    testing_support::HeadlessEnv env;
};

TEST_F(GameAppTest, DisplayCheckDecisionTable) {
    struct Case {
        platform::DisplayMode mode;
        int answer;  // for the 16-bit warning
        BOOL result;
        const char8_t* caption;  // of the message box, or none
        int windowed, locked;
    };
    const Case cases[] = {
        {{1024, 768, 32, 60}, 0, TRUE, nullptr, 1, 0},
        {{800, 600, 32, 60}, 0, TRUE, nullptr, 0, 1},
        {{1024, 600, 32, 60}, 0, TRUE, nullptr, 0, 1},
        {{800, 1024, 32, 0}, 0, TRUE, nullptr, 0, 1},
        {{640, 480, 32, 60}, 0, FALSE, u8"スクリーンサイズエラー", 1, 0},
        {{1024, 768, 8, 60}, 0, FALSE, u8"システムエラー", 1, 0},
        {{1024, 768, 16, 60}, IDNO, TRUE, u8"警告", 1, 0},
        {{1024, 768, 16, 60}, IDYES, FALSE, u8"警告", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode.width << "x" << c.mode.height << "x" << c.mode.bitsPerPixel);
        g_displayManager = CDisplayManager();
        g_displayManager.Configure(800, 600, 32, platform::WS_CAPTION | platform::WS_SYSMENU, 0);
        env.backend->desktop = c.mode;
        env.backend->messageBoxes.clear();
        env.backend->fullscreen = false;
        if (c.answer) env.backend->QueueMessageBoxAnswer(c.answer);
        CMainFrame frame;
        ASSERT_TRUE(frame.Create("t", platform::WS_OVERLAPPEDWINDOW));
        CGameApp app;
        EXPECT_EQ(app.CheckDisplay(frame.GetSafeHwnd()), c.result);
        if (c.caption) {
            ASSERT_EQ(env.backend->messageBoxes.size(), 1u);
            EXPECT_EQ(env.backend->messageBoxes[0].caption, Utf8(c.caption));
        } else {
            EXPECT_TRUE(env.backend->messageBoxes.empty());
        }
        EXPECT_EQ(g_displayManager.windowed, c.windowed);
        EXPECT_EQ(g_displayManager.locked, c.locked);
        EXPECT_EQ(env.backend->fullscreen, c.windowed == 0);
        // The 16-bit warning defaults to No.
        if (c.mode.bitsPerPixel == 16) {
            EXPECT_TRUE(env.backend->messageBoxes[0].flags & MB_DEFBUTTON2);
        }
        frame.DestroyWindow();
        platform::ClearMessageQueue();
    }
}

TEST_F(GameAppTest, StartsShowsTheWindowAndRequestsTheLogo) {
    CGameApp app;
    ASSERT_TRUE(app.InitInstance());
    HWND hwnd = app.mainWindow->GetSafeHwnd();
    EXPECT_TRUE(env.backend->shown);
    EXPECT_EQ(env.backend->title, Utf8(u8"ヴェルトレーン２"));
    EXPECT_EQ(env.backend->iconWidth, 32);
    EXPECT_EQ(g_game.window, hwnd);
    EXPECT_EQ(g_game.programFolder, env.programFolder());
    EXPECT_STREQ(g_game.firstArchiveKey, VELTRANE_TEST_KEY_DATA00);
    EXPECT_EQ(g_stageManager.PendingRequest().id, kStageLogo);
    EXPECT_FALSE(platform::FileExists(env.folder.File("save/config.dat")));
    // The game's font is registered for the run.
    std::string eudc;
    ASSERT_TRUE(platform::GetStoredValue(platform::kUserDefinedFontKey, &eudc));
    EXPECT_EQ(eudc, env.folder.File("TOLVE.TTE"));
    // Closing with Yes ends the loop; the exit writes the settings.
    env.backend->QueueMessageBoxAnswer(IDYES);
    platform::ReportCloseRequest();
    EXPECT_FALSE(app.DispatchWaiting());
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_TRUE(platform::FileExists(env.folder.File("save/config.dat")));
    EXPECT_FALSE(platform::GetStoredValue(platform::kUserDefinedFontKey, &eudc));
}

// A termination from outside (SIGHUP as SIGTERM) ends the run through the
// normal exit, which writes the settings and the record; a failure to write
// them is then told on stderr, without a box that would wait for nobody, and
// the exit status says it.
TEST(GameAppEnd, ATerminationEndsThroughTheExitAndNeverWaitsOnABox) {
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable);
        testing_support::HeadlessEnv env;
        LinkProgramFiles(env.programFolder());
        CGameApp app;
        ASSERT_TRUE(app.InitInstance());
        platform::InstallTerminationHandlers();
        ASSERT_EQ(std::raise(writable ? SIGHUP : SIGTERM), 0);
        EXPECT_FALSE(app.DispatchWaiting());
        if (!writable) {
            fs::remove_all(env.folder.File("save"));
            testing_support::WriteFile(env.folder.File("save"), {1});
        }
        testing::internal::CaptureStderr();
        const int code = app.ExitInstance();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(env.backend->messageBoxes.empty());
        if (writable) {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(platform::FileExists(env.folder.File("save/config.dat")));
            EXPECT_TRUE(platform::FileExists(env.folder.File("save/game.dat")));
            EXPECT_EQ(said, "");
        } else {
            EXPECT_EQ(code, 1);
            EXPECT_NE(said.find(Utf8(u8"設定（save\\config.dat）を保存できませんでした。")), std::string::npos) << said;
        }
    }
}

// A termination that comes while the failure box is up (the player closed
// the game, its record could not be written) closes the box unanswered:
// the failure goes to stderr and the exit status says it.
TEST(GameAppEnd, ATerminationWhileAFailureIsShownEndsWithItsTextOnStderr) {
    testing_support::HeadlessEnv env;
    LinkProgramFiles(env.programFolder());
    CGameApp app;
    ASSERT_TRUE(app.InitInstance());
    platform::InstallTerminationHandlers();
    fs::remove_all(env.folder.File("save"));
    testing_support::WriteFile(env.folder.File("save"), {1});
    env.backend->whileBoxShown = [] { std::raise(SIGTERM); };
    testing::internal::CaptureStderr();
    const int code = app.ExitInstance();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(env.backend->messageBoxes.size(), 1u);
    EXPECT_EQ(code, 1);
    EXPECT_NE(said.find(Utf8(u8"既読と鑑賞の記録（save\\game.dat）を保存できませんでした。")), std::string::npos) << said;
}

TEST_F(GameAppTest, RefusedDisplayShutsDownAfterInit) {
    env.backend->desktop = {640, 480, 32, 60};
    CGameApp app;
    EXPECT_FALSE(app.InitInstance());
    app.ExitInstance();
    EXPECT_TRUE(platform::FileExists(env.folder.File("save/config.dat")));
}

TEST_F(GameAppTest, SecondCopyRaisesTheFirstAndEnds) {
    // The first copy: holds the lock, its window is minimised.
    CGameApp first;
    ASSERT_TRUE(first.CheckSingleInstance());
    ASSERT_NE(env.OpenWindow(), nullptr);
    platform::ShowWindow(g_game.window, platform::SW_MINIMIZE);
    ASSERT_TRUE(platform::IsIconic(g_game.window));

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], 2);
        CGameApp second;
        _exit(second.CheckSingleInstance() ? 1 : 0);
    }
    close(out[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // the second copy refused to start
    // and said why on stderr (in UTF-8) before it raised the first.
    char said[512] = {};
    ssize_t n = read(out[0], said, sizeof(said) - 1);
    close(out[0]);
    EXPECT_GT(n, 0);
    EXPECT_EQ(std::string(said),
              Utf8(u8"ヴェルトレーン２はすでに起動しています。そのウィンドウを前面に表示します。\n"));

    platform::PumpBackendEvents();  // the first copy takes the request
    EXPECT_FALSE(platform::IsIconic(g_game.window));
    EXPECT_EQ(env.backend->raiseCount, 1);
}

TEST_F(GameAppTest, FirstCopyWithoutAnotherStarts) {
    CGameApp app;
    EXPECT_TRUE(app.CheckSingleInstance());
    EXPECT_FALSE(platform::RaiseInstanceWithProperty(kInstancePropertyName));
}

// Without the archives, the interpreter library or the scenario the game
// cannot run: the start names the file in a message box and on stderr and
// the program ends with exit code 1.
TEST(GameAppStart, AMissingOrDamagedGameFileEndsTheStart) {
    auto archive = [](std::vector<PackWriterEntry> entries, const char* key) {
        PackWriterOptions options;
        std::memcpy(options.key, key, 8);
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_TRUE(BuildPackArchive(entries, options, &image, &error)) << error;
        return image;
    };
    const std::vector<uint8_t> text{'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'};
    const std::vector<uint8_t> library = testing_support::ReadFile(std::string(VELTRANE_BUILD_DIR) + "/liborpl.so");
    // The six tables, one of them left out or enciphered under another key.
    auto tables = [&](const char* odd, bool leftOut) {
        const std::vector<uint8_t> table{'h', '\r', '\n', '1', ',', '2'};
        std::vector<PackWriterEntry> entries;
        for (int t = 0; t < kGameTableCount; ++t) {
            const std::string path = TablePath(static_cast<GameTable>(t));
            if (path != odd) entries.push_back({path, PACK_LZSS, table});
            else if (!leftOut) entries.push_back({path, PACK_DES_LZ, table});
        }
        std::vector<uint8_t> image = archive(entries, VELTRANE_TEST_KEY_DATA00);
        if (leftOut) return image;
        // The odd one's stored bytes swapped for the same enciphered under
        // another key.
        std::vector<uint8_t> mine, other;
        std::string error;
        EXPECT_TRUE(EncodePackEntry(PACK_DES_LZ, table, reinterpret_cast<const unsigned char*>(VELTRANE_TEST_KEY_DATA00),
                                    &mine, &error));
        EXPECT_TRUE(EncodePackEntry(PACK_DES_LZ, table, reinterpret_cast<const unsigned char*>("otherkey"), &other,
                                    &error));
        auto at = std::search(image.begin(), image.end(), mine.begin(), mine.end());
        EXPECT_TRUE(at != image.end() && mine.size() == other.size());
        if (at != image.end()) std::copy(other.begin(), other.end(), at);
        return image;
    };
    // One LZ entry stating 4 GB less a byte, which 512 MB of stored bytes
    // could unpack to (the file is made that long, sparse): the check reads
    // no entry that large.
    constexpr uint32_t kHugePacked = 0xFFFFFFFFu / 8;
    PackWriterEntry hugeEntry{"bg\\huge.bmp", PACK_LZ, std::vector<uint8_t>(16)};
    hugeEntry.statedSize = 0xFFFFFFFF;
    hugeEntry.statedPacked = kHugePacked;
    PackWriterOptions zeroEnd;
    zeroEnd.trailer.assign(16, 0);  // the zeros the sparse end reads as
    std::memcpy(zeroEnd.key, VELTRANE_TEST_KEY_DATA00, 8);
    std::vector<uint8_t> hugeArchive;
    std::string error;
    ASSERT_TRUE(BuildPackArchive({hugeEntry}, zeroEnd, &hugeArchive, &error)) << error;
    struct Case {
        const char* file;  // replaced (or removed when `bytes` is null)
        std::vector<uint8_t> bytes;
        bool remove;
        const char8_t* line;
    };
    const Case cases[] = {
        {"data/data00.pak", {}, true, u8"data/data00.pak が見つからないため、ゲームを起動できません。"},
        {"data/data01.pak", {}, true, u8"data/data01.pak が見つからないため、ゲームを起動できません。"},
        {"data/data00.pak", text, false, u8"data/data00.pak が壊れているため、ゲームを起動できません。"},
        // Opens as an archive but yields nothing: no entry at all, or
        // entries enciphered with another key.
        {"data/data01.pak", archive({}, VELTRANE_TEST_KEY_DATA01), false,
         u8"data/data01.pak が壊れているため、ゲームを起動できません。"},
        {"data/data00.pak", archive({{"bg\\a.bmp", PACK_DES_PLAIN, text}}, "otherkey"), false,
         u8"data/data00.pak が壊れているため、ゲームを起動できません。"},
        {"data/data00.pak", hugeArchive, false, u8"data/data00.pak が壊れているため、ゲームを起動できません。"},
        {"data/data00.pak", tables("data\\attribute.csv", true), false,
         u8"data/attribute.csv が見つからないため、ゲームを起動できません。"},
        {"data/data00.pak", tables("data\\magicdata.csv", false), false,
         u8"data/magicdata.csv が壊れているため、ゲームを起動できません。"},
        {"liborpl.so", {}, true, u8"liborpl.so が見つからないため、ゲームを起動できません。"},
        {"liborpl.so", std::vector<uint8_t>(library.begin(), library.begin() + 4096), false,
         u8"liborpl.so が壊れているため、ゲームを起動できません。"},
        {"veltrane2.sb", {}, true, u8"veltrane2.sb が見つからないため、ゲームを起動できません。"},
        {"veltrane2.sb", text, false, u8"veltrane2.sb が壊れているため、ゲームを起動できません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.line));
        testing_support::HeadlessEnv env;
        LinkProgramFiles(env.programFolder());
        fs::remove(env.folder.File(c.file));
        if (!c.remove) testing_support::WriteFile(env.folder.File(c.file), c.bytes);
        if (c.bytes == hugeArchive) fs::resize_file(env.folder.File(c.file), c.bytes.size() + kHugePacked);
        CGameApp app;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(app.InitInstance());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(app.ExitInstance(), 1);
        EXPECT_EQ(said, Utf8(c.line) + "\n");
        ASSERT_EQ(env.backend->messageBoxes.size(), 1u);
        EXPECT_EQ(env.backend->messageBoxes[0].text, Utf8(c.line));
        EXPECT_EQ(env.backend->messageBoxes[0].flags, MB_OK | MB_ICONERROR);
        EXPECT_FALSE(env.backend->shown);
    }
    // With every file in place the start goes on.
    testing_support::HeadlessEnv env;
    LinkProgramFiles(env.programFolder());
    CGameApp app;
    EXPECT_TRUE(app.InitInstance());
    EXPECT_TRUE(env.backend->messageBoxes.empty());
    EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace
