// The bodies of the scene commands: the message road, pictures, closing
// transitions, scroll, shakes and flashes, title text, the scene's sounds,
// waits and movies. Their handlers have read the arguments and decided that
// the body runs (silent replay).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adv/AdvScene.h"
#include "adv/CommandBodies.h"
#include "adv/TransitionTable.h"
#include "game/GameSystem.h"
#include "gfx/ScreenOverlay.h"
#include "gfx/SpriteLayer.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "stage/StageManager.h"

namespace {

CAdvScene& S() { return g_advScene; }

// These index both charLayers.layers and charLoc, so the two arrays must keep the same order.
constexpr int kLeft = 0, kCentre = 1, kRight = 2;

// Places the characters without showing them; the caller applies the transition once everything is
// in position. The current index is written last, so it holds whatever PlaceChar does to it.
void CharsTrans(std::initializer_list<std::pair<int, const char*>> chars, int current, bool clearAll) {
    if (clearAll) S().charLayers.ClearAll();
    for (auto [index, name] : chars) S().PlaceChar(index, name);
    S().charLayers.current = current;
}

void Cg(const char* name) {
    S().ShowColourScreen(0);
    // A new CG drops all the characters, so commands that combine both have to place theirs after
    // this call, as CgChars does.
    S().charLayers.ClearAll();
    S().LoadCg(name);
    S().colour = 0;
}

// "Cg" and characters without transition, for the combined commands.
void CgChars(const char* cg, std::initializer_list<std::pair<int, const char*>> chars, int current) {
    Cg(cg);
    for (auto [index, name] : chars) S().PlaceChar(index, name);
    S().charLayers.current = current;
}

void WatermarkIn(int mask) {
    S().Transition("watermark");
    S().LoadWatermark(mask);
    // The plane is put into the row after Transition has chosen the row and before ApplyTransition
    // uses it. BodyApmaskClose swaps in openPlane for the opposite direction.
    S().transitionRow.rule = &S().closePlane;
    S().ApplyTransition(TRUE);
}

// The colour screen shown over cleared pictures, then a closing transition
// that is left set for the next scene change.
void Close(const char* row) {
    S().ClearPictures();
    g_overlays.colourScreen.Show();
    S().Transition(row);
}

void PresentNow() { S().PresentTransitionRow(); }

void QuakeSound(const char* se, bool play) {
    // A quake without a sound name is silent and leaves the loaded sound effect alone.
    if (!se || !*se) return;
    if (S().se.Load(se) && play) S().se.Play();
}

}  // namespace

void BodyTalk(int namePlate, int mark) { S().SetSpeaker(namePlate, mark); }
void BodyMess(int id, const char* message) { S().ShowMessage(id, message); }
void BodyMessOff() { S().HideMessage(); }
void BodyHitret() { S().AwaitClick(); }
void BodyTalkFrame(int show) { S().window.Show(show != 0); }

void BodyCg(const char* cg) {
    // As in the other picture commands, all changes come first and one transition comes last, so
    // the player sees a single change from the old scene to the new.
    Cg(cg);
    S().ApplyTransition(TRUE);
}
void BodyCgOff() {
    S().ClearPictures();
    S().ApplyTransition(TRUE);
}
void BodyChar(const char* c) {
    CharsTrans({{kCentre, c}}, kCentre, true);
    S().ApplyTransition(TRUE);
}
void BodyCharTwin(const char* l, const char* r) {
    CharsTrans({{kLeft, l}, {kRight, r}}, kRight, true);
    S().ApplyTransition(TRUE);
}
static void Trip(const char* l, const char* c, const char* r, int front) {
    CharsTrans({{kLeft, l}, {kCentre, c}, {kRight, r}}, front, true);
    // The characters are placed left, centre, right, and the chosen one is then raised above its
    // neighbours. For BodyCharTripL that is the left one, which was placed first.
    S().charLayers.BringToFront(front);
    S().ApplyTransition(TRUE);
}
void BodyCharTripL(const char* l, const char* c, const char* r) { Trip(l, c, r, kLeft); }
void BodyCharTripC(const char* l, const char* c, const char* r) { Trip(l, c, r, kCentre); }
void BodyCharTripR(const char* l, const char* c, const char* r) { Trip(l, c, r, kRight); }
static void One(int index, const char* name) {
    // Only this layer is replaced; the other characters stay, unlike in BodyChar and the twin and
    // triple commands.
    S().PlaceChar(index, name);
    S().charLayers.current = index;
    S().ApplyTransition(TRUE);
}
void BodyCharL(const char* name) { One(kLeft, name); }
void BodyCharC(const char* name) { One(kCentre, name); }
void BodyCharR(const char* name) { One(kRight, name); }
void BodyCharOff() {
    S().charLayers.ClearAll();
    S().ApplyTransition(TRUE);
}
static void OneOff(int index) {
    // Removes one character and leaves the current index as it is, so the index may name an empty
    // layer.
    S().charLayers.Clear(index);
    S().ApplyTransition(TRUE);
}
void BodyCharLOff() { OneOff(kLeft); }
void BodyCharCOff() { OneOff(kCentre); }
void BodyCharROff() { OneOff(kRight); }
// The location commands only record an x; no layer is moved and nothing is presented here.
void BodyCharLocL(int x) { S().charLoc[0] = x; }
void BodyCharLocC(int x) { S().charLoc[1] = x; }
void BodyCharLocR(int x) { S().charLoc[2] = x; }
void BodyCharLocLOff() { S().charLoc[0] = 200; }
void BodyCharLocCOff() { S().charLoc[1] = 400; }
void BodyCharLocROff() { S().charLoc[2] = 600; }
void BodyCharLocOff() {
    // The defaults stand at the quarter points of the 800 pixel screen: 200, 400 and 600.
    S().charLoc[0] = 200;
    S().charLoc[1] = 400;
    S().charLoc[2] = 600;
}

void BodyCgChar(const char* cg, const char* c) {
    CgChars(cg, {{kCentre, c}}, kCentre);
    S().ApplyTransition(TRUE);
}
void BodyCgCharTwin(const char* cg, const char* l, const char* r) {
    CgChars(cg, {{kLeft, l}, {kRight, r}}, kRight);
    S().ApplyTransition(TRUE);
}
static void CgTrip(const char* cg, const char* l, const char* c, const char* r, int front) {
    CgChars(cg, {{kLeft, l}, {kCentre, c}, {kRight, r}}, front);
    S().charLayers.BringToFront(front);
    S().ApplyTransition(TRUE);
}
void BodyCgCharTripL(const char* cg, const char* l, const char* c, const char* r) { CgTrip(cg, l, c, r, kLeft); }
void BodyCgCharTripC(const char* cg, const char* l, const char* c, const char* r) { CgTrip(cg, l, c, r, kCentre); }
void BodyCgCharTripR(const char* cg, const char* l, const char* c, const char* r) { CgTrip(cg, l, c, r, kRight); }

void BodyCgHsb(const char* cg, int hue, int sat) {
    Cg(cg);
    // Recolouring rewrites the loaded pixels, so it has to follow the load, and it has to come
    // before the transition that shows them.
    S().cgLayer.SetHsb(hue, sat);
    S().ApplyTransition(TRUE);
}
void BodyCgCharHsb(const char* cg, const char* c, int hue, int sat) {
    CgChars(cg, {{kCentre, c}}, kCentre);
    S().cgLayer.SetHsb(hue, sat);
    // Characters are recoloured one layer at a time, with the same hue and saturation as the CG so
    // that the scene has one tint.
    S().charLayers.layers[kCentre].SetHsb(hue, sat);
    S().ApplyTransition(TRUE);
}
void BodyCgCharTwinHsb(const char* cg, const char* l, const char* r, int hue, int sat) {
    CgChars(cg, {{kLeft, l}, {kRight, r}}, kRight);
    S().cgLayer.SetHsb(hue, sat);
    S().charLayers.layers[kLeft].SetHsb(hue, sat);
    S().charLayers.layers[kRight].SetHsb(hue, sat);
    S().ApplyTransition(TRUE);
}
void BodyCgApmask(int mask, const char* cg) {
    Cg(cg);
    // WatermarkIn applies the transition itself, so the mask commands do not call ApplyTransition.
    WatermarkIn(mask);
}
void BodyCgCharApmask(int mask, const char* cg, const char* c) {
    CgChars(cg, {{kCentre, c}}, kCentre);
    WatermarkIn(mask);
}
void BodyCgCharTwinApmask(int mask, const char* cg, const char* l, const char* r) {
    CgChars(cg, {{kLeft, l}, {kRight, r}}, kRight);
    WatermarkIn(mask);
}

void BodyQuake(int amount, const char* se) {
    QuakeSound(se, true);
    g_game.quake = amount;
    if (!g_game.IsSkipping(TRUE)) {
        // Five frames of at least 50 ms each, about a quarter of a second. Each needs the
        // invalidation, since no sprite has changed. When skipping, the shake is left out but the
        // sound has still been started.
        for (int i = 0; i < 5; ++i) {
            g_screenLayer.Invalidate(nullptr);
            g_game.Present();
            g_game.WaitMs(50);
        }
    }
    // One more frame with the quake at 0 puts the picture back at rest.
    g_game.quake = 0;
    g_screenLayer.Invalidate(nullptr);
    g_game.Present();
}

void BodyQuake2(int amount, const char* se) {
    // The typewriter plays the sound and ends the shake with the message.
    QuakeSound(se, false);
    // The amount stays set after this command: the typewriter stage copies it on Enter and clears
    // it on Leave.
    g_game.quake = amount;
}

void BodyScrollSet(int direction, const char* cg, int width, int height) {
    S().charLayers.ClearAll();
    S().LoadCg(cg);
    S().colour = 0;
    S().cgLayer.scrollMode = direction;
    // Directions 1 and 3 start at the far end of the picture and 2 and 4 at its top left. A
    // picture 1200 high with direction 1 starts at y = 600 - 1200 = -600, its lower edge on the
    // screen's, and then moves down.
    if (direction == 1) S().cgLayer.sprite.SetPosXY(0, 600 - height);
    else if (direction == 3) S().cgLayer.sprite.SetPosXY(800 - width, 0);
    else if (direction == 2 || direction == 4) S().cgLayer.sprite.SetPosXY(0, 0);
    S().ApplyTransition(TRUE);
}

void BodyScrollStart(int target, int msPerStep) {
    // A script's target may lie anywhere in the int range; positions stay
    // far off the screen at most, with room for the picture's size.
    constexpr int64_t kFar = int64_t{1} << 30;
    target = static_cast<int>(std::clamp<int64_t>(target, -kFar, kFar));
    CSprite& sprite = S().cgLayer.sprite;
    const int mode = S().cgLayer.scrollMode;
    if (!g_game.IsSkipping(TRUE)) {
        const int start = (mode == 1 || mode == 2) ? sprite.dest.top : (mode == 3 || mode == 4) ? sprite.dest.left : 0;
        // The distance is split into 100 equal whole steps: from -600 to 0 is 6 pixels a step. The
        // remainder is dropped, so 650 gives 6 as well and leaves 50 for the final placement. The
        // subtraction is done in 64 bits because the difference of two ints may not fit in one.
        const int64_t step = (mode >= 1 && mode <= 4) ? std::llabs(int64_t{start} - target) / 100 : 0;
        // Indexed by scroll mode: down, up, right, left. The direction comes from the mode and not
        // from the side on which the target lies.
        static constexpr POINT kDirections[5] = {{0, 0}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}};
        const POINT d = (mode >= 1 && mode <= 4) ? kDirections[mode] : POINT{0, 0};
        auto moved = [step, far = kFar](int from, int direction) {
            return static_cast<int>(std::clamp<int64_t>(from + direction * step, -far, far));
        };
        for (int i = 0; i < 100; ++i) {
            // Taken before the present, so drawing time counts towards the step and does not
            // lengthen it.
            const uint32_t t = platform::ClockMs();
            if (d.x || d.y) sprite.SetPosXY(moved(sprite.dest.left, d.x), moved(sprite.dest.top, d.y));
            g_game.Present();
            // A click ends the movement early, and the placement after the loop then jumps to the
            // target.
            if (g_game.PollClick()) break;
            while (!platform::ClockReached(platform::ClockMs(), t + static_cast<uint32_t>(std::max(msPerStep, 0))) &&
                   !platform::QuitAsked())
                platform::SleepMs(1);
            if (platform::QuitAsked()) break;
        }
    }
    // Sets the exact end position, which covers the dropped remainder, a click and skipping, where
    // the loop does not run at all.
    if (mode == 1 || mode == 2) sprite.SetPosXY(0, target);
    else if (mode == 3 || mode == 4) sprite.SetPosXY(target, 0);
    g_game.Present();
}

void BodyColorSet(int rgb) { S().ShowColourScreen(static_cast<COLORREF>(rgb)); }
void BodyClearDisp() { S().translucent = 1; }
void BodyClearend() { S().translucent = 0; }

void BodyFadeOut(int rgb, int msPerStep) {
    S().ClearPictures();
    S().ShowColourScreen(static_cast<COLORREF>(rgb));
    S().rawMessage[0] = '\0';
    S().Transition("blend");
    // Transition selects the row, so the script's own pace is written into it afterwards.
    S().transitionRow.stepMs = msPerStep;
    PresentNow();
}
void BodyBlackOut() { BodyFadeOut(0x000000, 30); }
void BodyWhiteOut() { BodyFadeOut(0xFFFFFF, 30); }

void BodyFadeIn(int msPerStep) {
    S().Transition("blend");
    S().transitionRow.stepMs = msPerStep;
    // Nothing is presented here: the blend waits for the next picture, and ShowBeforeWait keeps it
    // pending if a wait comes first.
    g_game.SetPresent(&S().transitionRow, TRUE);
}

void BodyFlash(int rgb, int count) {
    CScreenOverlay& flash = g_overlays.flash;
    flash.Fill(static_cast<COLORREF>(rgb));
    // A script may ask for any int of flashes: a few seconds' worth at most.
    constexpr int kMostFlashes = 50;
    // Even steps show the flash and odd ones hide it, and the last step is always a showing one: a
    // count of 3 gives last = 4, so on, off, on, off, on. Zero and negative counts flash once. At
    // the limit, 99 steps of 30 ms take about three seconds.
    const int last = 2 * std::clamp(count, 1, kMostFlashes) - 2;
    for (int i = 0; i <= last && !platform::QuitAsked(); ++i) {
        if (i % 2 == 0) flash.Show();
        else flash.sprite.Show(FALSE);
        g_game.Present();
        if (!g_game.IsSkipping(TRUE)) g_game.WaitMs(30);
    }
    // Hides the flash after the final showing step, and also when a quit request has cut the loop
    // short.
    flash.sprite.Show(FALSE);
    g_game.Present();
}

void BodyShutterClose() {
    Close("shutter");
    // Direction 2 holds for this closing present only. It is put back to 1 afterwards because the
    // row stays set for the scene change that follows.
    S().transitionRow.direction = 2;
    PresentNow();
    S().transitionRow.direction = 1;
}
void BodyTmaskClose() {
    Close("box");
    S().transitionRow.direction = 2;
    PresentNow();
    S().transitionRow.direction = 1;
}
void BodyCrossClose() {
    Close("cross");
    PresentNow();
}
void BodyApmaskClose(int mask) {
    Close("watermark");
    S().LoadWatermark(mask);
    // The closing uses openPlane, and closePlane is put back once it has been presented, since the
    // row stays in use.
    S().transitionRow.rule = &S().openPlane;
    PresentNow();
    S().transitionRow.rule = &S().closePlane;
}

void BodyPlayMovie(const char* name) {
    // An opening is passed over only if it has been seen and the player is skipping; either
    // condition alone still plays it.
    if (S().record.IsOpeningSeen(name) && g_game.IsSkipping(TRUE)) return;
    char copy[256];
    std::snprintf(copy, sizeof(copy), "%s", name ? name : "");
    // The name travels as the stage's text argument, cut to 255 characters. Once the movie stage
    // closes, ContinuesAfter lets the script go on.
    g_stageManager.SetStage(kStageMovie, STAGE_PUSH, 0, AllocStageText(copy));
}

void BodyPlayBgm(const char* name) {
    // The name "0" is the script's way of stopping the music.
    if (name && std::strcmp(name, "0") == 0) {
        S().bgm.Stop();
        S().bgm.Unload();
        return;
    }
    S().bgm.Load(name);
    S().bgm.SetLoop(TRUE);
    S().bgm.Play();
}
void BodyPlaySe(const char* name) {
    if (S().se.Load(name)) S().se.Play();
}
void BodyPlaySeLoop(const char* name) {
    // When the load fails, neither looping nor playback is touched.
    if (!S().se.Load(name)) return;
    S().se.SetLoop(TRUE);
    S().se.Play();
}
void BodyPlaySeStop() {
    S().se.Stop();
    S().se.Unload();
}
void BodyPlaySeWait(const char* name) {
    if (S().se.Load(name)) {
        S().se.Play();
        // When skipping, the sound is stopped straight after it was started. Otherwise this blocks
        // until it ends; a click does not cut it short, but a quit request does.
        if (!g_game.IsSkipping(TRUE)) {
            while (S().se.IsPlaying() && !platform::QuitAsked()) platform::SleepMs(1);
        }
    }
    S().se.Stop();
    S().se.Unload();
}
// Only names the voice; the Sys variants also start it at once.
void BodyVoice(const char* name) { S().voice.SetName(name); }
void BodyVoiceSys(const char* name) {
    S().voice.SetName(name);
    S().voice.Play(TRUE);
}
void BodyVoiceSysWait(const char* name) {
    BodyVoiceSys(name);
    // Ends with the voice, at a click or at a quit request, and in each case the voice is stopped
    // and unloaded below.
    while (S().voice.IsPlaying() && !platform::QuitAsked()) {
        if (g_game.PollClick()) break;
        platform::SleepMs(1);
    }
    S().voice.Stop();
    S().voice.Unload();
}
// Frames do not present while the script runs, and commands such as
// "TextTitle" only change sprites: a wait first shows what the script has
// drawn, so the picture waited on is on the screen for the wait. When there
// was nothing to show, a transition asked for before ("FadeIn") is kept for
// the picture that comes after the wait.
static void ShowBeforeWait() {
    // The request is copied before Present gets a chance to use it up.
    const PresentRequest pending = g_game.presentRequest;
    if (!g_game.Present()) g_game.SetPresent(&pending, FALSE);
}
void BodyWait(int ms) {
    if (g_game.IsSkipping(TRUE)) return;
    ShowBeforeWait();
    // A negative wait counts as none; cast directly, -1 would become more than four billion
    // milliseconds.
    g_game.WaitMs(static_cast<unsigned>(std::max(ms, 0)));
}
void BodyHitWait(int ms) {
    if (g_game.IsSkipping(TRUE)) return;
    ShowBeforeWait();
    g_game.WaitClick(static_cast<unsigned>(std::max(ms, 0)));
}

void BodyTextTitle(int x, int y, const char* face, int size, const char* title) {
    CAdvScene& s = S();
    s.titleLabel.Release();
    // The title's box reaches from the given point to the lower right corner of the screen.
    const RECT r{x, y, 800, 600};
    s.titleLabel.Setup(&r, 5);
    s.titleLabel.SetFont(face, size, -1);
    char converted[kMessageBytes];
    ConvertSlashes(title, converted, sizeof(converted));
    s.titleLabel.SetText(converted, FALSE);
    s.titleLabel.ShowGlyphs(-1);
    // The title is kept as the script wrote it, before ConvertSlashes, so building the label from
    // it again needs the same conversion. Face, size and position are kept with it.
    std::snprintf(s.titleText, sizeof(s.titleText), "%s", title ? title : "");
    std::snprintf(s.titleFace, sizeof(s.titleFace), "%s", face ? face : "");
    s.titleSize = size;
    s.titleX = x;
    s.titleY = y;
}

void BodyTextTitleOff() {
    CAdvScene& s = S();
    s.titleLabel.SetText("", FALSE);
    // The empty text and the size of 0 record that no title is shown; the position is left as it
    // was.
    s.titleText[0] = '\0';
    s.titleFace[0] = '\0';
    s.titleSize = 0;
}
