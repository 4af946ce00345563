// The choice offer (stage 7): the current list's entries as buttons over the
// scene, with the message window's five buttons. A pick saves the game to
// the before-choice slot first, then records the pick for "Res".
#pragma once

#include <string>

#include "adv/ChoiceGeometry.h"
#include "gfx/Sprite.h"
#include "gfx/TextLabel.h"
#include "stage/Stage.h"
#include "stage/UIControl.h"

// An entry as a choice list keeps it: at most 255 bytes of whole
// characters, commas made full-width, an empty entry a space.
std::string ChoiceEntryText(const char* entry);

class CChoiceStage : public CStage {
public:
    static constexpr int kWindowButtons = 5;

    CChoiceStage() { stageId = kStageChoice; }
    ~CChoiceStage() override;
    // data: the entries, each followed by a comma.
    void Enter(const StageArgs* args) override;
    void Leave() override;
    void Suspend(int coveringStageId) override;
    void Resume(int closedStageId, const StageArgs* args) override;
    int OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update() override;
    void UpdateButtons();

    CUIControlList controls;
    CUIHotspot hotspot;
    std::string texts[choice_strip::kMaxEntries];
    CSpriteImageSV sprites[choice_strip::kMaxEntries];
    CUIButton choiceButtons[choice_strip::kMaxEntries];
    CTextLabel labels[choice_strip::kMaxEntries];
    int count = 0;
    CUIButton windowButtons[kWindowButtons];

private:
    void ShowChoices(bool show);
    void Push(int id);
    void Return();
    bool returning_ = false;
};
