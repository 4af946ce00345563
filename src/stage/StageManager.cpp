#include "stage/StageManager.h"

#include "base/DebugTrace.h"
#include "game/GameSystem.h"
#include "platform/Window.h"
#include "stage/StageIds.h"

CStageManager g_stageManager;

namespace {

StageCreateFn g_factory = nullptr;
StageEnteringFn g_enteringWatcher = nullptr;
void (*g_replayEnder)() = nullptr;

// After every request: queued clicks and keys were meant for the screen that
// was on top before, so they go. Mouse moves, the wheel and posted control
// messages stay.
// The button of a mouse-button message as a bit, and whether it is a
// release: down, up and double click of each button follow in that order.
unsigned ButtonBit(UINT msg) { return 1u << ((msg - WM_LBUTTONDOWN) / 3); }
bool IsRelease(UINT msg) { return (msg - WM_LBUTTONDOWN) % 3 == 1; }
bool IsButtonMessage(UINT msg) { return msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK; }

unsigned ButtonsHeld() {
    unsigned held = 0;
    const int buttons[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    for (int i = 0; i < 3; ++i)
        if (platform::GetAsyncKeyState(buttons[i]) < 0) held |= 1u << i;
    return held;
}

void FlushQueuedInput() {
    platform::MSG msg;
    while (platform::PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE)) {}
    while (platform::PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {}
}

}  // namespace

void CStageManager::SetFactory(StageCreateFn factory) { g_factory = factory; }

void CStageManager::SetEnteringWatcher(StageEnteringFn watcher) { g_enteringWatcher = watcher; }

void CStageManager::SetReplayEnder(void (*ender)()) { g_replayEnder = ender; }

std::unique_ptr<CStage> CStageManager::CreateStage(int id) { return g_factory ? g_factory(id) : nullptr; }

std::unique_ptr<CStage> CStageManager::Detach(CStage* stage) {
    stack_.Unlink(&stage->node);
    return std::unique_ptr<CStage>(stage);
}

void CStageManager::SetStage(const StageRequest* request) {
    if (pending_.id != 0) {
        if (pending_.id != request->id) DebugTrace("◆Overwrite CStageManager::SetStage (%d)\n", pending_.id);
        if (pending_.args.data != request->args.data) FreeStageData(pending_.args.data);
    }
    pending_ = *request;
    // Id 0 is no request: it clears the pending one and its block goes now.
    if (pending_.id == 0) {
        FreeStageData(pending_.args.data);
        pending_ = StageRequest{};
    }
}

void CStageManager::SetStage(int id, int mode, int32_t arg, void* data) {
    StageRequest r = MakeStageRequest(id, mode, arg, data);
    SetStage(&r);
}

void CStageManager::Update() {
    if (pending_.id != 0) {
        StageRequest request = pending_;
        pending_ = StageRequest{};
        if (request.id == STAGE_RETURN) {
            if (request.mode == STAGE_OVERLAY) ApplyReturn(request);
        } else if (!ApplyNewStage(request) && request.mode == STAGE_PUSH) {
            ResumeUnbuiltPush(request.id);
        }
        FreeStageData(request.args.data);
        FlushQueuedInput();
        releaseDropped_ = ButtonsHeld();
    }

    if (!g_game.loadReplay) {
        UpdatePass();
        return;
    }
    // A loaded save replays silently within this frame until the scene
    // reaches its checkpoint and clears the flag; then one more pass. A stage
    // requested on the way (the checkpoint's click wait or choice, run live)
    // ends the frame's passes: as in play, it opens at the next frame, before
    // the script runs another command.
    int passes = 0;
    while (g_game.loadReplay && pending_.id == 0) {
        UpdatePass();
        if (++passes >= kMaxReplayPasses) {
            DebugTrace("CStageManager::Update // replay did not reach its checkpoint after %d passes; ended\n", passes);
            if (g_replayEnder) g_replayEnder();
            g_game.loadReplay = 0;
            break;
        }
    }
    if (pending_.id == 0) UpdatePass();
}

void CStageManager::ApplyReturn(const StageRequest& request) {
    if (stack_.Empty()) return;
    const int16_t target = static_cast<int16_t>(request.args.arg);
    // A return for a stage that is not on the stack would close everything
    // and leave a frozen picture: refuse it.
    bool found = false;
    for (LinkNode* n = stack_.Head(); n; n = n->next) {
        if (static_cast<int16_t>(StageOf(n)->stageId) == target) found = true;
    }
    if (!found) {
        DebugTrace("CStageManager::Update // return to stage %d, which is not on the stack; ignored\n", target);
        return;
    }
    for (;;) {
        CStage* top = StageOf(stack_.Tail());
        int16_t id = static_cast<int16_t>(top->stageId);
        top->Leave();
        Detach(top).reset();
        if (id == target) break;
    }
    if (stack_.Empty()) return;
    ResumeChain(StageOf(stack_.Tail()), request.args.arg, &request.args);
    // Controls refresh their hover state from a move at the cursor.
    HWND window = g_game.window;
    POINT p = platform::GetCursorClientPos(window);
    platform::SendMessage(window, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

bool CStageManager::ApplyNewStage(const StageRequest& request) {
    if (request.id < 1 || request.id > kMaxStageId || request.id == kStageUnused31) return false;
    std::unique_ptr<CStage> made = CreateStage(request.id);
    if (!made) return false;
    CStage* stage = made.get();
    stage->stageId = request.id;
    if (!stack_.Empty()) {
        CStage* top = StageOf(stack_.Tail());
        switch (request.mode) {
        case STAGE_REPLACE:
            top->Leave();
            Detach(top).reset();
            break;
        case STAGE_PUSH: SuspendChain(top, request.id); break;
        case STAGE_RESET: RemoveAllStages(); break;
        default: break;
        }
    }
    stack_.InsertBefore(&made.release()->node, nullptr);
    if (g_enteringWatcher) g_enteringWatcher(*stage);
    stage->Enter(&request.args);
    return true;
}

void CStageManager::ResumeUnbuiltPush(int id) {
    if (stack_.Empty()) return;
    // The pusher would wait for a return that never comes: it goes on at
    // once, as after a return of that id without a block.
    DebugTrace("CStageManager::Update // pushed stage %d has no class; the stage below resumes\n", id);
    const StageArgs none{id, nullptr};
    ResumeChain(StageOf(stack_.Tail()), id, &none);
}

void CStageManager::UpdatePass() {
    for (CStage* s = GetTopStage(); s; s = Below(s)) {
        s->Update();
        if (!s->passThrough) break;
    }
}

bool CStageManager::ReleaseReachesStages(UINT msg) {
    const unsigned button = ButtonBit(msg);
    const bool dropped = IsRelease(msg) && (releaseDropped_ & button) != 0;
    releaseDropped_ &= ~button;  // a new press, or the release that was due
    return !dropped;
}

int CStageManager::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (IsButtonMessage(msg) && !ReleaseReachesStages(msg)) return 0;
    if (pending_.id != 0 || stack_.Empty()) return 0;
    int result = 0;
    for (CStage* s = GetTopStage(); s; s = Below(s)) {
        result = s->OnMessage(msg, wParam, lParam);
        if (!s->passThrough) break;
    }
    return result;
}

void CStageManager::BroadcastActivate(BOOL active) { ActivateChain(GetTopStage(), active); }

void CStageManager::ActivateChain(CStage* from, BOOL active) {
    for (CStage* s = from; s; s = Below(s)) s->Activate(active);
}

void CStageManager::SuspendChain(CStage* from, int coveringStageId) {
    for (CStage* s = from; s; s = Below(s)) {
        s->Suspend(coveringStageId);
        if (!s->passThrough) break;
    }
}

void CStageManager::ResumeChain(CStage* from, int closedStageId, const StageArgs* args) {
    for (CStage* s = from; s; s = Below(s)) {
        s->Resume(closedStageId, args);
        if (!s->passThrough) break;
    }
}

int CStageManager::GetTopStageId() const {
    CStage* top = GetTopStage();
    return top ? top->stageId : 0;
}

CStage* CStageManager::GetTopStage() const { return StageOf(stack_.Tail()); }

CStage* CStageManager::StageAt(int index) const {
    LinkNode* n = stack_.Head();
    for (int i = 0; n && i < index; ++i) n = n->next;
    return StageOf(n);
}

void CStageManager::Reset() {
    RemoveAllStages();
    FreeStageData(pending_.args.data);
    pending_ = StageRequest{};
    releaseDropped_ = 0;
}

void CStageManager::RemoveAllStages() {
    while (!stack_.Empty()) {
        Detach(StageOf(stack_.Head())).reset();
    }
}
