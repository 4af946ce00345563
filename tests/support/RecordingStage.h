// A stage that writes every call it receives into a shared log, and a
// factory that builds it for any id, for tests of the stage framework and
// of the message routing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "stage/Stage.h"

namespace testing_support {

struct StageLog {
    std::vector<std::string> lines;
    std::map<int, int> passThrough;    // id -> flag given at construction
    std::map<int, int> messageResult;  // id -> OnMessage result
    std::vector<int> missing;          // ids the factory builds nothing for
    std::vector<std::string> Take();   // the lines so far, cleared
};

StageLog& Log();
// Installs the recording factory and clears the log.
void UseRecordingStages();

class RecordingStage : public CStage {
public:
    explicit RecordingStage(int id);
    ~RecordingStage() override;
    void Enter(const StageArgs* args) override;
    void Leave() override;
    void Suspend(int coveringStageId) override;
    void Resume(int closedStageId, const StageArgs* args) override;
    void Activate(BOOL active) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;

private:
    void Write(const std::string& line);
    int id_;
};

}  // namespace testing_support
