// Stage 33: plays a movie named by the request's data ("data\<name>.mpg")
// full screen and returns when it has stopped.
#pragma once

#include "stage/Stage.h"

class CMovieStage : public CStage {
public:
    static constexpr uintptr_t kTimerId = 10;

    void Enter(const StageArgs* args) override;
    void Leave() override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    int savedSkip = 0;
};
