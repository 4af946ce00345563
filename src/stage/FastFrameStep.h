#pragma once

// The magic and item screens run at 16 ms a frame while open. Every way out
// puts the 33 ms step back: Leave, and the destructor (a Reset deletes the
// stages without leaving them).
class CFastFrameStep {
public:
    ~CFastFrameStep() { End(); }
    void Begin();
    void End();
    bool active = false;
};
