/*
 * Builds the settings screen and turns input on it into changes of g_game.config. Enter creates
 * the pictures and controls, fills them from the settings and silences the scene. OnMessage gives
 * each message to the controls first; their clicks arrive as UIM_ messages carrying a command and
 * an index, while knob dragging is worked out here from the plain mouse messages. Questions go to
 * a dialogue pushed on top, and Resume acts on its answer. The test sounds use g_soundChannels,
 * apart from the scene's own players, and are stopped in Leave and before a reset to the title.
 */
#include "screens/ConfigStage.h"

#include <algorithm>

#include "adv/AdvScene.h"
#include "game/Config.h"
#include "game/DisplayManager.h"
#include "game/GameSystem.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "screens/TitleReturn.h"
#include "sound/SoundChannels.h"
#include "stage/StageManager.h"

namespace cs = config_screen;

namespace {

constexpr COLORREF kNoKey = static_cast<COLORREF>(-1);

// A look of the atlas with its share of the mask, not shown by itself.
bool CutLook(CScreenAtlas& atlas, const RECT& source, int cells, CCellImage& image, CAlphaPlane& plane) {
    // The cells lie side by side: kCheckedSource is 136 wide, so four cells are 34 each.
    const int w = source.right - source.left, h = source.bottom - source.top;
    if (!image.Create(w, h)) return false;
    image.SetCellSize(w / cells, h);
    atlas.sheet.Draw(&image, 0, 0, &source, nullptr, kNoKey);
    if (atlas.HasMask()) {
        plane.Create(w, h);
        CombinePlanes(0, &plane, 0, 0, &atlas.mask, &source);
    }
    return true;
}

// Unlike PtInRect, this counts the right and bottom edges as inside, as the help regions are
// written.
bool Inside(const RECT& inclusive, int x, int y) {
    return x >= inclusive.left && x <= inclusive.right && y >= inclusive.top && y <= inclusive.bottom;
}

}  // namespace

void CConfigStage::Enter(const StageArgs* args) {
    fromTitle = args && args->arg != 0 ? 1 : 0;
    quitAsked = 0;
    dragged = -1;
    grab = 0;

    // Over the title its extras picture; over the game the scene behind a
    // black veil.
    if (fromTitle) {
        if (background.LoadBmp(cs::kTitleBackground)) {
            backgroundSprite.SetImage(&background, 0);
            backgroundSprite.SetPosXY(0, 0);
            backgroundSprite.PlaceAboveSV(cs::kAnchor);
        }
    } else if (background.Create(cs::kScreenWidth, cs::kScreenHeight)) {
        background.Fill(RGB(0, 0, 0), nullptr);
        backgroundSprite.SetImage(&background, 0);
        const SpriteStyle veil{SPRITE_ALPHA, cs::kVeilAlpha, 0, -1, nullptr};
        backgroundSprite.SetStyle(&veil);
        backgroundSprite.SetPosXY(0, 0);
        backgroundSprite.PlaceAboveSV(cs::kAnchor);
    }

    CScreenAtlas loadedAtlas;
    // Without the sheet the controls are still built, with a null atlas, and added to the list;
    // only the pictures are left out.
    CScreenAtlas* atlas = loadedAtlas.Load(cs::kSheet) ? &loadedAtlas : nullptr;
    if (atlas) {
        panel.Cut(atlas, cs::kPanel.source, 1, cs::kPanel.position.x, cs::kPanel.position.y, cs::kAnchor);
        caption.Cut(atlas, cs::kCaption.source, 1, cs::kCaption.position.x, cs::kCaption.position.y, cs::kAnchor);
        soundPanel.Cut(atlas, cs::kSoundPanel.source, 1, cs::kSoundPanel.position.x, cs::kSoundPanel.position.y,
                       cs::kAnchor);
        if (help.Cut(atlas, cs::kHelp.source, 1, cs::kHelp.position.x, cs::kHelp.position.y, cs::kAnchor)) {
            // The cells lie one under the other.
            help.image.SetCellSize(cs::kHelpCellWidth, cs::kHelpCellHeight);
            const RECT at{cs::kHelp.position.x, cs::kHelp.position.y, cs::kHelp.position.x + cs::kHelpCellWidth,
                          cs::kHelp.position.y + cs::kHelpCellHeight};
            // Shows one 230x68 cell. The image itself is the whole column, 952 high.
            help.sprite.SetDestRect(&at);
        }
    }
    // ShowHelp does nothing when the cell is unchanged, and helpCell starts out as kHelpIdle. The
    // -1 makes the first call really set the cell.
    helpCell = -1;
    ShowHelp(cs::kHelpIdle);

    for (int b = 0; b < cs::kButtons; ++b) {
        buttons[b].Build(atlas, cs::ButtonSource(b), cs::ButtonPosition(b), cs::CMD_BUTTON, b);
        controls.Add(&buttons[b]);
    }
    if (fromTitle) {
        // Over the title the first button is the way back.
        buttons[cs::BUTTON_BACK].widget.sprite.Show(FALSE);
        buttons[cs::BUTTON_BACK].enabled = 0;
    }
    for (int r = 0; r < cs::kRadios; ++r) {
        radios[r].Build(atlas, cs::RadioSource(r), cs::RadioPosition(r), cs::CMD_RADIO, r);
        controls.Add(&radios[r]);
    }
    for (int c = 0; c < cs::kChecks; ++c) {
        checks[c].Build(atlas, cs::kUncheckedSource, cs::CheckPosition(c), cs::CMD_CHECK, c);
        if (atlas) CutLook(*atlas, cs::kCheckedSource, 4, checkedImages[c], checkedPlanes[c]);
        controls.Add(&checks[c]);
    }
    for (int t = 0; t < cs::kTests; ++t) {
        tests[t].Build(atlas, cs::kTestSource, cs::TestPosition(t), cs::CMD_TEST, t);
        controls.Add(&tests[t]);
    }
    for (int s = 0; s < cs::kSliders; ++s) {
        const RECT track = cs::TrackRect(s);
        tracks[s].SetCommand(cs::CMD_TRACK, s, &track);
        controls.Add(&tracks[s]);
        if (atlas) knobs[s].Cut(atlas, cs::kKnobSource, 4, cs::KnobLeft(s, 0), track.top, cs::kAnchor);
        // Needed even without the sheet, since it sets knobRects, which the hit test in OnMessage
        // reads.
        MoveKnob(s, cs::KnobLeft(s, 0));
    }

    // Comes after the loops above because it sets the state of controls and knobs they build.
    LoadControls(g_game.config);

    // The scene's own sounds are silent while the test sounds can play.
    g_advScene.bgm.Stop();
    g_advScene.se.Stop();
    g_advScene.voice.Stop();
}

void CConfigStage::LoadControls(const CConfig& config) {
    for (int p = 0; p < cs::kRadioPairs; ++p) {
        // Radios 2p and 2p + 1 form pair p, so `on ^ 1` is the partner. CFG_AUTO is pair 2 and its
        // first radio means on: value 1 checks radio 4 and clears 5. CFG_WINDOWED is pair 0 the
        // other way round: value 1 checks radio 1.
        const int on = cs::RadioForValue(p, config[cs::kRadioPairTable[p].configIndex]);
        radios[on].SetChecked(TRUE);
        radios[on ^ 1].SetChecked(FALSE);
    }
    for (int c = 0; c < cs::kChecks; ++c) {
        const bool checked = config[cs::kCheckConfig[c]] != 0;
        checks[c].SetChecked(checked ? TRUE : FALSE);
        ShowCheck(c, checked);
    }
    for (int s = 0; s < cs::kSliders; ++s) {
        // Only the knob is clamped. A stored 35 shows as 20 but stays 35 in the settings until the
        // slider is set.
        const int v = std::clamp<int>(config[cs::kSliderConfig[s]], 0, cs::kSliderMax);
        MoveKnob(s, cs::KnobLeft(s, v));
    }
}

void CConfigStage::Leave() {
    StopTests();
    // Enter stopped the scene's music without unloading it, so it can be played again here. The
    // scene's effect and voice are not restarted.
    g_advScene.bgm.SetLoop(TRUE);
    g_advScene.bgm.Play();
}

void CConfigStage::Resume(int closedStageId, const StageArgs*) {
    if (closedStageId != kStageDialogue) return;
    // Only answer 1 acts, and quitAsked tells which of the two questions it belongs to. With
    // another answer the screen just carries on.
    if (g_game.dialogueAnswer == 1) {
        if (quitAsked) {
            platform::PostMessage(g_game.window, WM_CLOSE, 0, 1);
        } else {
            // The Reset deletes this screen without leaving it: the test
            // sounds stop here, or they would go on over the title.
            StopTests();
            ResetToTitle();
            g_game.config[CFG_AUTO] = 0;
            g_game.config[CFG_SKIP] = 0;
        }
    }
    quitAsked = 0;
}

int CConfigStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    controls.Dispatch(msg, wParam, lParam);
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (msg) {
    case WM_LBUTTONDOWN:
        for (int s = 0; s < cs::kSliders; ++s) {
            if (PtInRect(knobRects[s], POINT{x, y})) {
                dragged = s;
                // Remembers where on the knob it was taken, so that it does not jump to the cursor
                // when the drag starts.
                grab = x - knobRects[s].left;
                break;
            }
        }
        break;
    case WM_MOUSEMOVE:
        if (dragged >= 0) {
            // Turning the position into a value and back makes the knob move in steps of 10
            // pixels. The setting itself is written only on release.
            MoveKnob(dragged, cs::KnobLeft(dragged, SliderValueForKnob(dragged, x - grab)));
        } else {
            const int cell = HelpCellAt(x, y);
            if (cell >= 0) ShowHelp(cell);
        }
        break;
    case WM_LBUTTONUP:
        // Kept because a track's click message carries the slider number in lParam, not a
        // position.
        lastUpX = x;
        if (dragged >= 0) {
            SetSlider(dragged, SliderValueForKnob(dragged, x - grab));
            dragged = -1;
        }
        break;
    case WM_RBUTTONUP: Return(); break;
    case UIM_BUTTON_CLICK:
        if (wParam == cs::CMD_BUTTON && lParam >= 0 && lParam < cs::kButtons) ChooseButton(static_cast<int>(lParam));
        // The click came from the release that was just seen.
        if (wParam == cs::CMD_TRACK && lParam >= 0 && lParam < cs::kSliders) {
            const int s = static_cast<int>(lParam);
            SetSlider(s, SliderValueForClick(s, lastUpX));
        }
        break;
    case UIM_RADIO_SELECTED:
        // The handlers index their arrays with this number unchecked, so the range is tested here.
        if (wParam == cs::CMD_RADIO && lParam >= 0 && lParam < cs::kRadios) ChooseRadio(static_cast<int>(lParam));
        break;
    case UIM_TOGGLE_CHANGED:
        if (wParam == cs::CMD_CHECK && lParam >= 0 && lParam < cs::kChecks) ChangeCheck(static_cast<int>(lParam));
        if (wParam == cs::CMD_TEST && lParam >= 0 && lParam < cs::kTests) ChangeTest(static_cast<int>(lParam));
        break;
    default: break;
    }
    return 0;
}

int CConfigStage::HelpCellAt(int x, int y) const {
    // The first match wins, so the region covering the whole screen has to stay last. Point (700,
    // 200) gives cell 12 in the game and 13 over the title; a point off the screen gives -1.
    for (const cs::HelpRegion& region : cs::kHelpRegions) {
        if (!Inside(region.area, x, y)) continue;
        // Over the title the third button is not there.
        if (fromTitle && region.cell == 12) return cs::kHelpIdle;
        return region.cell;
    }
    return -1;
}

int CConfigStage::SliderValueForKnob(int slider, int knobLeft) {
    // Undoes KnobLeft, rounding down. For slider 1, whose track starts at 227, a knob at 291 gives
    // (291 - 227 + 6) / 10 = 7; 300 still gives 7 and 301 gives 8.
    const int offset = std::max(0, knobLeft - cs::TrackRect(slider).left + cs::kKnobOffset);
    return std::min(offset / cs::kSliderStep, cs::kSliderMax);
}

int CConfigStage::SliderValueForClick(int slider, int x) {
    // A click within five pixels either side of a value's point takes it.
    const int origin = cs::TrackRect(slider).left - cs::kSliderStep / 2;
    // On slider 0 the track starts at 257 and the origin is 252, so x from 262 to 271 gives 1.
    return std::clamp((x - origin) / cs::kSliderStep, 0, cs::kSliderMax);
}

void CConfigStage::Return() { g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId); }

void CConfigStage::Ask(const char* question, size_t bytes) {
    // `bytes` includes the terminating zero, as the callers pass sizeof of the array.
    g_stageManager.SetStage(kStageDialogue, STAGE_PUSH, 0, AllocStageData(kStageDataText, question, bytes));
}

void CConfigStage::ChooseButton(int b) {
    static const char kTitleQuestion[] = "タイトルに戻りますか？";
    static const char kQuitQuestion[] = "ゲームを終了しますか？";
    switch (b) {
    case cs::BUTTON_TITLE:
        if (fromTitle) {
            g_game.config[CFG_AUTO] = 0;
            g_game.config[CFG_SKIP] = 0;
            Return();
        } else {
            Ask(kTitleQuestion, sizeof(kTitleQuestion));
        }
        break;
    case cs::BUTTON_QUIT:
        Ask(kQuitQuestion, sizeof(kQuitQuestion));
        // Lets Resume tell this question from the title one, which leaves the flag at 0.
        quitAsked = 1;
        break;
    case cs::BUTTON_BACK: Return(); break;
    default: break;
    }
}

void CConfigStage::ChooseRadio(int r) {
    radios[r].SetChecked(TRUE);
    radios[r ^ 1].SetChecked(FALSE);
    // Radio 5 is the second of pair 2, where the first means on, so it gives 0; radio 1 gives 1.
    const int value = cs::RadioValue(r);
    g_game.config[cs::kRadioPairTable[r / 2].configIndex] = value;
    // A locked display stays as it is; the value is kept all the same.
    if (r / 2 == 0) g_displayManager.SetWindowed(value ? TRUE : FALSE);
}

void CConfigStage::ChangeCheck(int c) {
    // The toggle has already changed when its message arrives, so its state is copied, not
    // flipped. No player is touched here.
    const bool checked = checks[c].checked != 0;
    ShowCheck(c, checked);
    g_game.config[cs::kCheckConfig[c]] = checked ? 1 : 0;
}

void CConfigStage::ChangeTest(int t) {
    CSoundChannels& ch = g_soundChannels;
    // `checked` is the new state: off stops and unloads the channel, on loads it afresh and loops
    // it until it is switched off or StopTests runs. The default case is the voice, as t is 0 to
    // 2.
    if (!tests[t].checked) {
        switch (t) {
        case 0:
            ch.bgmA.Stop();
            ch.bgmA.Unload();
            break;
        case 1:
            ch.se.Stop();
            ch.se.Unload();
            break;
        default:
            ch.voiceA.Stop();
            ch.voiceA.Unload();
            break;
        }
        return;
    }
    switch (t) {
    case 0:
        ch.bgmA.Unload();
        ch.bgmA.Load(cs::kTestMusic);
        ch.bgmA.SetLoop(TRUE);
        ch.bgmA.SetVolume(g_game.config[CFG_MUSIC_VOLUME]);
        ch.bgmA.Play();
        break;
    case 1:
        ch.se.Unload();
        ch.se.Load(cs::kTestEffect);
        ch.se.SetLoop(TRUE);
        ch.se.SetVolume(g_game.config[CFG_SE_VOLUME]);
        ch.se.Play();
        break;
    default:
        ch.voiceA.Unload();
        ch.voiceA.SetName(cs::kTestVoice);
        ch.voiceA.SetLoopValue(TRUE);
        ch.voiceA.Play(TRUE);
        // This channel keeps its own volume: it is given the setting here.
        ch.voiceA.SetVolume(g_game.config[CFG_VOICE_VOLUME]);
        break;
    }
}

void CConfigStage::SetSlider(int s, int value) {
    value = std::clamp(value, 0, cs::kSliderMax);
    g_game.config[cs::kSliderConfig[s]] = value;
    // A test sound already playing changes loudness at once. Slider 0, the text speed, has no
    // player.
    switch (s) {
    case 1: g_soundChannels.bgmA.SetVolume(value); break;
    case 2: g_soundChannels.se.SetVolume(value); break;
    case 3: g_soundChannels.voiceA.SetVolume(value); break;
    default: break;
    }
    MoveKnob(s, cs::KnobLeft(s, value));
}

void CConfigStage::MoveKnob(int s, int knobLeft) {
    const int top = cs::TrackRect(s).top;
    // The hit rectangle and the sprite have to move together, or the knob could not be taken where
    // it is seen.
    knobRects[s] = RECT{knobLeft, top, knobLeft + cs::kKnobCellWidth, top + cs::kKnobHeight};
    if (knobs[s].image.HasPixels()) knobs[s].sprite.SetPosXY(knobLeft, top);
}

void CConfigStage::ShowCheck(int c, bool checked) {
    CScreenWidget& w = checks[c].widget;
    // Both looks are needed to swap between them; if either is absent the picture stays as it is.
    if (!w.image.HasPixels() || !checkedImages[c].HasPixels()) return;
    w.sprite.SetImagePtr(checked ? &checkedImages[c] : &w.image);
    // A masked sprite takes its alpha from style.aux, so the plane has to change along with the
    // image, or one look would be cut out with the other's mask.
    if (w.sprite.style.style == SPRITE_MASKED) {
        SpriteStyle style = w.sprite.style;
        style.aux = checked ? &checkedPlanes[c] : &w.plane;
        w.sprite.SetStyle(&style);
    }
    checks[c].SetState(checks[c].state);
}

void CConfigStage::ShowHelp(int cell) {
    if (cell == helpCell) return;
    helpCell = cell;
    if (help.image.HasPixels()) help.sprite.SetCellIndex(cell);
}

// Stops all three channels whichever tests are on, and leaves the toggles' own state alone.
void CConfigStage::StopTests() {
    g_soundChannels.bgmA.Stop();
    g_soundChannels.bgmA.Unload();
    g_soundChannels.se.Stop();
    g_soundChannels.se.Unload();
    g_soundChannels.voiceA.Stop();
    g_soundChannels.voiceA.Unload();
}
