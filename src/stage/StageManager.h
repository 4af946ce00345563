// The stage stack. Stages never change it directly: they record a request
// with SetStage, and the next frame's Update builds the stage by id, applies
// the mode, and then runs the stages' per-frame updates.
#pragma once

#include <memory>

#include "base/LinkList.h"
#include "stage/Stage.h"
#include "stage/StageRequest.h"

// Builds the stage class of an id, or none.
using StageCreateFn = std::unique_ptr<CStage> (*)(int id);
// Told of every stage the manager builds, once it is on top of the stack
// and just before its Enter.
using StageEnteringFn = void (*)(CStage& stage);

class CStageManager {
public:
    // Records the request; a later request replaces one still pending (and
    // frees its data block).
    void SetStage(const StageRequest* request);
    void SetStage(int id, int mode, int32_t arg = 0, void* data = nullptr);
    // Applies the pending request, then runs the update passes.
    void Update();
    // The message pass; 0 while a request is pending or the stack is empty.
    int OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void BroadcastActivate(BOOL active);
    int GetTopStageId() const;
    CStage* GetTopStage() const;
    bool HasPendingRequest() const { return pending_.id != 0; }
    const StageRequest& PendingRequest() const { return pending_; }
    // Deletes every stage from the bottom up without Leave and drops the
    // pending request.
    void Reset();
    void RemoveAllStages();
    void SuspendChain(CStage* from, int coveringStageId);
    void ResumeChain(CStage* from, int closedStageId, const StageArgs* args);
    void ActivateChain(CStage* from, BOOL active);

    int StageCount() const { return stack_.Count(); }
    // The stage n places from the bottom (0), or none.
    CStage* StageAt(int index) const;

    // The factory; tests install their own. Null restores the game's table.
    static void SetFactory(StageCreateFn factory);
    static std::unique_ptr<CStage> CreateStage(int id);
    // None in the game; a test sets one to see which stages a run enters
    // (also those pushed and left within one frame).
    static void SetEnteringWatcher(StageEnteringFn watcher);

    // Passes of one frame's silent replay before it is given up as stuck.
    static constexpr int kMaxReplayPasses = 1 << 20;
    // Ends a replay given up so: the scene installs the one that goes live
    // where the replay got to. Without one the load-replay flag is only
    // cleared.
    static void SetReplayEnder(void (*ender)());

private:
    void ApplyReturn(const StageRequest& request);
    // False when the id builds nothing (the stack is then unchanged).
    bool ApplyNewStage(const StageRequest& request);
    void ResumeUnbuiltPush(int id);
    void UpdatePass();
    // False for the release of a press made before the stages last changed.
    bool ReleaseReachesStages(UINT msg);
    static CStage* StageOf(LinkNode* node) { return node ? node->Owner<CStage>() : nullptr; }
    static CStage* Below(CStage* stage) { return StageOf(stage->node.prev); }
    // Unlinks a stage and hands it back: the stack owns the stages it holds.
    std::unique_ptr<CStage> Detach(CStage* stage);

    CLinkList stack_;  // head = bottom, tail = top
    StageRequest pending_;
    // Mouse buttons (bits: left, right, middle) held down when a request
    // last changed the stages. The release of such a press reaches no
    // stage: it belongs to a screen now closed or covered (or its press was
    // discarded with the queued input), and would otherwise click the one
    // the change uncovered. A release without a press (as the keys post
    // them) still reaches the stages.
    unsigned releaseDropped_ = 0;
};

extern CStageManager g_stageManager;
