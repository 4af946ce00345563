/*
 * Turns the calls a stage receives into lines of one shared log, each the stage's id, the call and
 * its arguments. UseRecordingStages replaces the whole log, settings included, so missing,
 * passThrough and messageResult have to be filled after it. A passThrough entry is read when the
 * stage is built, a messageResult entry at each message.
 */
#include "support/RecordingStage.h"

#include <algorithm>
#include <cstdio>

#include "stage/StageManager.h"

namespace testing_support {

std::vector<std::string> StageLog::Take() {
    std::vector<std::string> out;
    // Empties the lines alone; the settings in the log stay in force.
    out.swap(lines);
    return out;
}

StageLog& Log() {
    static StageLog log;
    return log;
}

namespace {
std::unique_ptr<CStage> CreateRecording(int id) {
    const auto& missing = Log().missing;
    if (std::find(missing.begin(), missing.end(), id) != missing.end()) return nullptr;
    return std::make_unique<RecordingStage>(id);
}
}  // namespace

void UseRecordingStages() {
    Log() = StageLog{};
    CStageManager::SetFactory(CreateRecording);
}

RecordingStage::RecordingStage(int id) : id_(id) {
    auto it = Log().passThrough.find(id);
    // An id without an entry keeps the flag the base class gave it.
    if (it != Log().passThrough.end()) passThrough = it->second;
}

RecordingStage::~RecordingStage() { Write("delete"); }

void RecordingStage::Write(const std::string& line) { Log().lines.push_back(std::to_string(id_) + " " + line); }

void RecordingStage::Enter(const StageArgs* args) {
    // "-" stays when the arguments hold no text, and "refused" replaces it when they can't be read
    // as text. Stage 5 entered with arg 2 and no text logs "5 enter 2 -"; a text is cut at 63
    // characters.
    char data[64] = "-";
    const char* text = nullptr;
    if (!ReadStageText(args, &text)) std::snprintf(data, sizeof(data), "refused");
    else if (text) std::snprintf(data, sizeof(data), "%s", text);
    Write("enter " + std::to_string(args->arg) + " " + data);
}

void RecordingStage::Leave() { Write("leave"); }
void RecordingStage::Suspend(int covering) { Write("suspend " + std::to_string(covering)); }

void RecordingStage::Resume(int closed, const StageArgs* args) {
    char data[64] = "-";
    const char* text = nullptr;
    if (!ReadStageText(args, &text)) std::snprintf(data, sizeof(data), "refused");
    else if (text) std::snprintf(data, sizeof(data), "%s", text);
    Write("resume " + std::to_string(closed) + " " + std::to_string(args->arg) + " " + data);
}

void RecordingStage::Activate(BOOL active) { Write("activate " + std::to_string(active)); }

int RecordingStage::OnMessage(UINT msg, WPARAM, LPARAM) {
    char text[32];
    // Message 0x201 logs as "message 0201"; its two parameters are left out.
    std::snprintf(text, sizeof(text), "message %04x", msg);
    Write(text);
    auto it = Log().messageResult.find(id_);
    return it == Log().messageResult.end() ? 0 : it->second;
}

void RecordingStage::Update() { Write("update"); }

}  // namespace testing_support
