// Whether every sprite an effect or cut-in stage shows reaches the screen.
// From the entry of such a stage to its end, every sprite that joins a
// sprite layer after the entry and is visible with a size (wherever it is
// placed: one wholly off its layer draws nothing) is the stage's (the
// latest open stage's that had not seen it). On each frame composed while one is
// open, each such sprite not yet proven is tried once: its rectangle is
// composed again with and without it (the world layer, then the screen
// layer over the world picture through the viewport), and a difference
// proves it seen. A sprite still unproven when its stage ends is unseen.
//
// It costs nothing while no such stage runs, and per frame only the
// rectangles of the sprites not yet proven.
//
// Reaching the screen is not enough to be seen: a sprite is mostly in view
// on a frame when more than half of the pixels it draws (or half the
// screen's worth, when it draws more) lie in view: the camera's view for a
// world sprite, the 800x600 screen for a screen sprite. Its drawn pixels are
// those its rendering alone changes, so the transparent parts of a tile do
// not count. A sprite that reached the screen but was never mostly in view
// on one frame is mostly out of view.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gfx/CellImage.h"

class CSprite;
class CStage;

namespace testing_support {

class EffectVisibility {
public:
    // The stages checked: the magic, pair, special, item and monster
    // effects, the normal attack, the unit move, the barrier hit and the
    // character and special cut-ins (not the battle's result screen, 122).
    static bool Checked(int stageId);

    // A stage is about to enter (it is on top of the stack already).
    void OnEntering(const CStage& stage);
    // After a frame: the check on the layers as they were composed.
    void AfterFrame();
    // Judges the stages still open (at the end of a run).
    void Finish();

    struct Unseen {
        int stageId;
        std::string sprite;  // layer, kind and picture (Describe)
        int mostInView = 0;  // the most of it in view on one frame, in percent of what counts
    };
    std::vector<Unseen> unseen;
    std::vector<Unseen> mostlyOutOfView;
    int stagesChecked = 0;
    int spritesProven = 0;
    long long rectsComposed = 0;  // rectangles composed for the check
    double checkSeconds = 0;      // processor time spent in the check

    // A sprite as the failure messages name it: its layer, its kind and its
    // picture (the sheet's or tile set's file, else its size and, for a
    // picture of one colour, that colour).
    static std::string Describe(const CSprite& sprite);

private:
    struct Shown {
        std::string name;
        bool reached = false;  // some pixel of it reached the screen
        bool proven = false;   // and on that frame most of it was in view
        int mostInView = 0;    // percent, as Unseen's
    };
    struct Open {
        const CStage* stage;
        int id;
        std::unordered_set<const CSprite*> before;
        std::unordered_map<const CSprite*, Shown> shown;
    };
    // Judges and drops open stages that are no longer on the stack (and the
    // one whose place `reused` now takes).
    void CloseLeft(const CStage* reused = nullptr);
    void Close(const Open& open);
    Open* OwnerOf(const CSprite* sprite);
    bool ReachesTheScreen(CSprite& sprite);
    // *percent: how much of it is in view, of what counts.
    bool MostlyInView(CSprite& sprite, int* percent);
    bool ScreenDiffers(const RECT& r, CSprite* leftOut, CCellImage* worldWith, CCellImage* worldWithout);
    void ComposeScreen(CCellImage* target, const RECT& r, const CSprite* leftOut, CCellImage* world);
    void ComposeWorld(CCellImage* target, const RECT& r, const CSprite* leftOut);
    void MakeScratch();

    std::vector<Open> open_;
    CCellImage screenWith_, screenWithout_, worldWith_, worldWithout_;
    CCellImage onBlack_, onWhite_;  // a sprite drawn alone, for its drawn pixels
};

}  // namespace testing_support
