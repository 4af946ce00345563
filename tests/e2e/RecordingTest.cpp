// A headless run of the program recorded, then played back: the same frames
// come back, and a run that goes astray is caught at its first differing
// frame.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "platform/Input.h"
#include "screens/TitleStage.h"
#include "stage/StageManager.h"
#include "support/ProgramRun.h"

namespace {

using testing_support::ProgramRun;

bool TopIs(int id) { return g_stageManager.GetTopStageId() == id && !g_stageManager.HasPendingRequest(); }

void Click(ProgramRun& run, int x, int y) {
    platform::ReportMouseMove(x, y);
    platform::ReportMouseButton(platform::MouseButton::Left, true, x, y);
    platform::ReportMouseButton(platform::MouseButton::Left, false, x, y);
    run.Step();
    run.Step();
}

class RecordingTest : public ::testing::Test {
protected:
    // From the logos through the title's NEW GAME into the story's first
    // messages, recorded.
    static void SetUpTestSuite() {
        folder_ = new testing_support::TempFolder();
        ProgramRun run(VELTRANE_BUILD_DIR, Path());
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.StepUntil([] { return TopIs(kStageTitle); }, 2000));
        ASSERT_TRUE(run.StepUntil(
            [] {
                auto* title = dynamic_cast<CTitleStage*>(g_stageManager.GetTopStage());
                return title && title->introState >= CTitleStage::kMenuActive;
            },
            200));
        Click(run, 300, 336);
        ASSERT_TRUE(run.StepUntil([] { return TopIs(kStageMessageWait); }, 2000));
        Click(run, 400, 300);
        ASSERT_TRUE(run.StepUntil([] { return TopIs(kStageMessageWait); }, 2000));
        for (int i = 0; i < 20; ++i) run.Step();
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static std::string Path() { return folder_->File("run.rec"); }
    static platform::RecordingFile Load() {
        platform::RecordingFile r;
        std::string error;
        EXPECT_TRUE(r.Load(Path(), &error)) << error;
        return r;
    }
    // The recording changed by `change`, played back.
    static platform::PlaybackResult PlayChanged(const std::function<void(platform::RecordingFile&)>& change) {
        platform::RecordingFile r = Load();
        change(r);
        const std::string changed = folder_->File("changed.rec");
        const std::string text = r.Format();
        testing_support::WriteFile(changed, std::vector<uint8_t>(text.begin(), text.end()));
        return testing_support::PlayRecording(changed, VELTRANE_BUILD_DIR);
    }

    static testing_support::TempFolder* folder_;
};

testing_support::TempFolder* RecordingTest::folder_ = nullptr;

TEST_F(RecordingTest, TheRecordingIsSmallAndPlaysBackToTheSameFrames) {
    const platform::RecordingFile r = Load();
    EXPECT_EQ(r.origin, "headless");
    EXPECT_TRUE(r.ended);
    EXPECT_GE(r.inputs.size(), 6u);  // the two clicks
    EXPECT_GE(r.frames.size(), 8u);
    const auto size = testing_support::ReadFile(Path()).size();
    EXPECT_LT(size, 64u * 1024) << "a run of " << r.endPresents << " frames";

    const platform::PlaybackResult result = testing_support::PlayRecording(Path(), VELTRANE_BUILD_DIR);
    EXPECT_TRUE(result.passed) << result.message;
}

TEST_F(RecordingTest, AChangedFrameIsReportedByNumberAndHashes) {
    uint64_t present = 0, recorded = 0;
    const platform::PlaybackResult result = PlayChanged([&](platform::RecordingFile& r) {
        auto& frame = r.frames[r.frames.size() / 2];
        present = frame.present;
        recorded = frame.hash;
        frame.hash ^= 1;
    });
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.frame, present);
    EXPECT_EQ(result.expected, recorded ^ 1);
    EXPECT_EQ(result.actual, recorded);
    EXPECT_NE(result.message.find("frame " + std::to_string(present) + " differs"), std::string::npos)
        << result.message;
}

TEST_F(RecordingTest, ARunThatGoesAstrayFailsAtItsFirstDifferingFrame) {
    // The NEW GAME click lands beside the button: the title stays.
    uint64_t clickPump = 0;
    const platform::PlaybackResult result = PlayChanged([&](platform::RecordingFile& r) {
        for (auto& in : r.inputs) {
            if (in.kind != platform::InputKind::Button && in.kind != platform::InputKind::Move) continue;
            if (clickPump != 0 && in.pump != clickPump) break;
            clickPump = in.pump;
            in.args[in.kind == platform::InputKind::Move ? 1 : 3] = 5;
        }
    });
    EXPECT_FALSE(result.passed);
    EXPECT_NE(result.frame, 0u) << result.message;
    EXPECT_NE(result.expected, result.actual);
}

TEST_F(RecordingTest, ADamagedRecordingFailsBeforeTheRun) {
    const std::string damaged = folder_->File("damaged.rec");
    testing_support::WriteFile(damaged, {'v', 'e', 'l', '\n'});
    const platform::PlaybackResult result = testing_support::PlayRecording(damaged, VELTRANE_BUILD_DIR);
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.message, "line 1: not a recording");
}

// Each start seeds the random generator afresh, so that greetings, battle
// rolls and training gains differ from run to run; the recording keeps the
// seed it was given (its "s" line), which is what a playback replays.
TEST(RecordedStart, ThreeStartsRecordThreeDifferentSeeds) {
    testing_support::TempFolder folder;
    std::set<std::string> seeds;
    for (int start = 0; start < 3; ++start) {
        const std::string path = folder.File("start" + std::to_string(start) + ".rec");
        {
            ProgramRun run(VELTRANE_BUILD_DIR, path);
            ASSERT_TRUE(run.Start());
            run.Step();
        }
        std::ifstream in(path);
        std::string line, seed;
        while (std::getline(in, line)) {
            if (line.rfind("s ", 0) == 0) {
                seed = line;
                break;
            }
        }
        EXPECT_FALSE(seed.empty()) << "start " << start << " recorded no seed";
        seeds.insert(seed);
        // Real time moves on between the starts, as it does between players'.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_EQ(seeds.size(), 3u);
}

}  // namespace
