// The base class of every screen, overlay, dialogue, battle phase and
// effect: one entry of the stage stack. Every operation is empty by default.
#pragma once

#include "base/LinkList.h"
#include "platform/Types.h"
#include "stage/StageRequest.h"

class CStage {
public:
    CStage() : node(this) {}
    virtual ~CStage() = default;

    // Right after the stage is linked on top, with the request's arguments.
    virtual void Enter(const StageArgs* args) {}
    // Before the stage is unlinked and deleted by a Replace or a return (not
    // by a Reset).
    virtual void Leave() {}
    // A stage with that id is being pushed above.
    virtual void Suspend(int coveringStageId) {}
    // The stages above were closed by a return with these arguments.
    virtual void Resume(int closedStageId, const StageArgs* args) {}
    // The application was activated or deactivated (reaches every stage).
    virtual void Activate(BOOL active) {}
    // A window message; nonzero when handled.
    virtual int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return 0; }
    // One frame of the stage's work.
    virtual void Update() {}

    LinkNode node;
    // When set, updates, messages and the suspend and resume notices go on
    // to the stage below.
    int passThrough = 0;
    int stageId = 0;
};
