/*
 * Keeps the visual novel scene on screen and audible: pictures, speaker, message, music and
 * effects, plus the checkpoint counting that brings a saved scene back. A new message is
 * converted, laid out and logged, then either shown whole or handed to a pushed typewriter stage.
 * Loading takes two steps: ReadState takes over the saved values and keeps the block, and once the
 * silently replayed script reaches the saved checkpoint count, EndSilentReplay has Restore rebuild
 * pictures and sound from that block. The free functions work on the single g_advScene, and battle
 * code is reached only through hooks.
 */
#include "adv/AdvScene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "adv/CommandBodies.h"
#include "adv/TransitionTable.h"
#include "game/GameSystem.h"
#include "gfx/ScreenOverlay.h"
#include "gfx/SpriteLayer.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "stage/StageManager.h"

CAdvScene g_advScene;

namespace {
PictureShownHandler g_pictureShown = nullptr;

// Does nothing until a handler is set, so pictures can load without one.
void NotePictureShown(GameDatRecord& record, const char* name) {
    if (g_pictureShown) g_pictureShown(record, name);
}
}  // namespace

void SetPictureShownHandler(PictureShownHandler handler) { g_pictureShown = handler; }

namespace {
// Any hook may be left null; each is tested before it is called.
SceneBattleHooks g_sceneBattle;
}  // namespace

void SetSceneBattleHooks(const SceneBattleHooks& hooks) { g_sceneBattle = hooks; }
const SceneBattleHooks& GetSceneBattleHooks() { return g_sceneBattle; }

namespace {

// Milliseconds of auto-mode delay per glyph, indexed by the text speed setting 0 to 20.
constexpr int kAutoSteps[21] = {135, 130, 126, 121, 117, 112, 108, 103, 99, 94, 90,
                                85,  81,  76,  72,  67,  63,  58,  54,  49, 45};
constexpr RECT kMessageRect{117, 480, 665, 560};
constexpr int kMessageAnchor = 7;

// A copy of at most size - 1 bytes that never ends on half a character.
void CopyText(char* out, size_t size, const char* in) {
    // With size 5 and one single-byte character followed by two double-byte ones, n goes 0, 1, 3
    // and stops there, since the last pair would leave no room for the terminator. A null input
    // gives an empty string, and a lead byte with nothing after it is dropped.
    size_t n = 0;
    if (in) {
        while (in[n] && n + 1 < size) {
            const bool lead = IsLeadByte(static_cast<unsigned char>(in[n]));
            if (lead && (n + 2 >= size || in[n + 1] == '\0')) break;
            n += lead ? 2 : 1;
        }
        std::memcpy(out, in, n);
    }
    out[n] = '\0';
}

}  // namespace

namespace {

// Copies `in` into `out` (at most size - 1 bytes, whole characters only),
// letting `special` replace the character at `i`: it returns the bytes it
// consumed (0 when the character is copied as it is) and may write one byte
// through `put`.
template <class Special>
void CopyCharacters(const char* in, char* out, size_t size, Special special) {
    // The loop condition leaves room for one byte and the terminator, which is why `special` may
    // put one byte without checking.
    size_t o = 0;
    for (size_t i = 0; in && in[i] && o + 1 < size;) {
        if (size_t used = special(in, i, [&](char c) { out[o++] = c; })) {
            // The value -1 from `special` ends the copy at this character.
            if (used == static_cast<size_t>(-1)) break;
            i += used;
            continue;
        }
        const bool lead = IsLeadByte(static_cast<unsigned char>(in[i])) && in[i + 1];
        if (lead && o + 2 >= size) break;
        out[o++] = in[i++];
        if (lead) out[o++] = in[i++];
    }
    out[o] = '\0';
}

// The text without its markup tags.
void PlainText(const char* in, char* out, size_t size) {
    // "A<b>C" becomes "AC": the tag reports 3 bytes consumed and writes none. A '<' with no
    // closing '>' cuts the text off there.
    CopyCharacters(in, out, size, [](const char* text, size_t i, auto) -> size_t {
        if (text[i] != '<') return 0;
        const char* close = std::strchr(text + i, '>');
        return close ? static_cast<size_t>(close - (text + i)) + 1 : static_cast<size_t>(-1);
    });
}

}  // namespace

// The two-byte comparison needs the literal to be compiled as Shift-JIS, where the full-width
// slash is one double-byte character. Because the copy advances by whole characters, a trail byte
// is never taken for the start of a slash.
void ConvertSlashes(const char* in, char* out, size_t size) {
    CopyCharacters(in, out, size, [](const char* text, size_t i, auto put) -> size_t {
        if (std::strncmp(text + i, "／", 2) != 0) return 0;
        put('\n');
        return 2;
    });
}

// Settings outside 0 to 20 are clamped to the table's ends. A message of 20 glyphs waits 2700 ms
// at setting 0 and 900 ms at 20.
int AutoDelayStep(int textSpeed) { return kAutoSteps[std::clamp(textSpeed, 0, 20)]; }

CAdvScene::CAdvScene() {
    // The scene's own players stay out of the global player lists.
    se.useList = 0;
    voice.useList = 0;
    // Skip mode asks the scene whether the message on screen was read.
    SetCurrentMessageReadSource([] { return g_advScene.IsMessageRead(); });
}

CAdvScene::~CAdvScene() = default;

std::string CAdvScene::GameDatPath() { return g_game.PlayerFilePath("save\\game.dat"); }

int CAdvScene::LoadGameDat() {
    record.Load(GameDatPath());
    messageId = 0;
    Reset();
    return 1;
}

BOOL CAdvScene::SaveGameDat() { return record.Save(GameDatPath()) ? TRUE : FALSE; }

// Everything is released before the label, window and choice strip are built again, so this also
// serves a scene already in use. Results go back to -1 and the transition to "blend".
void CAdvScene::Reset() {
    ReleaseAll();
    messageLabel.Setup(&kMessageRect, kMessageAnchor);
    char face[64];
    CGameSystem::GetDefaultFaceName(face);
    messageLabel.SetFont(face, 22, 0);
    window.Build();
    choiceStrip.Build();
    window.Show(false);
    window.ShowButtons(false);
    watermarkId = -1;
    LookupTransition("blend", g_game.config[CFG_SCREEN_EFFECTS], &transitionRow);
    currentList = 0;
    for (int i = 0; i < 3; ++i) {
        lists[i].clear();
        results[i] = -1;
    }
    spare0 = 0;
    spare1 = 1;
    checkpointCount = 0;
    translucent = 0;
}

void CAdvScene::ReleaseAll() {
    charLayers.ClearAll();
    cgLayer.Clear();
    titleLabel.Release();
    messageLabel.Release();
    choiceStrip.Release();
    window.Release();
    openPlane.Destroy();
    closePlane.Destroy();
    bgm.Stop();
    bgm.Unload();
    se.Stop();
    se.Unload();
    voice.Stop();
    voice.Unload();
    if (g_sceneBattle.close) g_sceneBattle.close();
    if (g_sceneBattle.clearPool) g_sceneBattle.clearPool();
}

// Call this before ShowMessage: LogMessage stores the plate and mark kept here with the text.
void CAdvScene::SetSpeaker(int plate, int m) {
    window.Show(true);
    g_overlays.flash.Hide(TRUE);
    namePlate = plate;
    mark = m;
    window.SetSpeaker(plate, m);
}

// The text must be set before GlyphCount is read for the auto delay. rawMessage keeps the slashes
// and tags, while the log gets the converted text and saveTitle the text without tags.
void CAdvScene::ShowMessage(int id, const char* text) {
    messageId = id;
    char converted[kMessageBytes];
    ConvertSlashes(text, converted, sizeof(converted));
    messageLabel.SetText(converted, TRUE);
    CopyText(rawMessage, sizeof(rawMessage), text);
    autoDelayMs = messageLabel.GlyphCount() * AutoDelayStep(g_game.config[CFG_TEXT_SPEED]);
    messageStartMs = platform::ClockMs();
    LogMessage(converted);
    PlainText(converted, saveTitle, sizeof(saveTitle));
    if (g_game.IsSkipping(TRUE) || g_game.config[CFG_MESSAGE_AT_ONCE]) {
        messageLabel.ShowGlyphs(-1);
        // A shake set for this message (with its sound) ends with it, as the
        // typewriter would end it.
        if (g_game.quake) {
            if (se.state == PLAYER_LOADED) se.Play();
            g_game.quake = 0;
            g_screenLayer.Invalidate(nullptr);
        }
        g_game.Present();
    } else {
        g_stageManager.SetStage(kStageMessageType, STAGE_PUSH);
    }
}

void CAdvScene::HideMessage() {
    window.Show(false);
    rawMessage[0] = '\0';
}

// During a silent replay or while skipping no wait is pushed, so the script runs on without a
// click.
void CAdvScene::AwaitClick() {
    if (g_game.loadReplay || g_game.IsSkipping(FALSE)) return;
    g_stageManager.SetStage(kStageMessageWait, STAGE_PUSH);
}

void CAdvScene::LogMessage(const char* text) {
    LogEntry e{};
    e.namePlateCell = namePlate;
    e.markCell = mark;
    CopyText(e.text, sizeof(e.text), text);
    g_game.saveData.AddLogEntry(e);
}

void CAdvScene::PresentTransitionRow() {
    // Works on a copy, so the fallback to a crossfade does not alter transitionRow itself.
    PresentRequest r = transitionRow;
    // A watermark whose rule plane is missing blends instead.
    if (r.mode == kPresentRuleFade && (!r.rule || !r.rule->Bytes())) r.mode = kPresentCrossfade;
    g_game.SetPresent(&r, TRUE);
    g_game.Present();
}

// A transition chosen by name serves one change: after it is presented the row returns to "blend".
// With a false flag the chosen row stays pending.
void CAdvScene::ApplyTransition(BOOL flag) {
    if (!flag) return;
    g_overlays.flash.sprite.Show(FALSE);
    PresentTransitionRow();
    LookupTransition("blend", g_game.config[CFG_SCREEN_EFFECTS], &transitionRow);
}

void CAdvScene::Transition(const char* name) {
    LookupTransition(name, g_game.config[CFG_SCREEN_EFFECTS], &transitionRow);
}

// Sound and rawMessage are left as they are.
void CAdvScene::ClearPictures() {
    charLayers.ClearAll();
    cgLayer.Clear();
    titleLabel.SetText("", FALSE);
    titleText[0] = '\0';
    messageLabel.SetText("", FALSE);
    window.Show(false);
}

// Number 7 loads APM007O.wm2 for opening and APM007C.wm2 for closing.
void CAdvScene::LoadWatermark(int n) {
    openPlane.Destroy();
    closePlane.Destroy();
    char path[64];
    std::snprintf(path, sizeof(path), "data\\adv\\wmk\\APM%03dO.wm2", n);
    openPlane.Load(path);
    std::snprintf(path, sizeof(path), "data\\adv\\wmk\\APM%03dC.wm2", n);
    closePlane.Load(path);
    watermarkId = n;
}

void CAdvScene::LoadCg(const char* name) {
    if (cgLayer.Load(name)) NotePictureShown(record, name);
}

// `index` must be 0 to 2. The picture is centred on its column: one 300 wide at index 0 gets x =
// 175 - 150 = 25. Translucency is left to the caller, because Restore sets the saved alpha
// instead.
bool CAdvScene::LoadCharAt(int index, const char* name) {
    CCharLayer& layer = charLayers.layers[index];
    if (!layer.Load(name)) return false;
    NotePictureShown(record, name);
    static constexpr int kCentres[3] = {175, 400, 625};
    layer.SetPos(kCentres[index] - layer.picture.Width() / 2, 0);
    return true;
}

void CAdvScene::PlaceChar(int index, const char* name) {
    if (LoadCharAt(index, name)) ApplyTranslucency(index);
}

// With the mode off the layer's alpha is not touched, so characters already shown keep theirs.
void CAdvScene::ApplyTranslucency(int index) {
    if (translucent) charLayers.layers[index].SetAlpha(128);
}

void CAdvScene::ShowColourScreen(COLORREF rgb) {
    g_overlays.colourScreen.Fill(rgb);
    g_overlays.colourScreen.Show();
    colour = rgb;
}

// Remembers which players were sounding, so that only those resume; one that was already silent
// stays silent. Volumes are taken from the settings again on return.
void CAdvScene::OnActivate(BOOL active) {
    if (!active) {
        bgmPaused = bgm.IsPlaying();
        if (bgmPaused) bgm.Pause();
        sePaused = se.IsPlaying();
        if (sePaused) se.Pause();
        voicePaused = voice.IsPlaying();
        if (voicePaused) voice.Pause();
        return;
    }
    if (bgmPaused) {
        bgm.SetVolume(g_game.config[CFG_MUSIC_VOLUME]);
        bgm.Play();
    }
    if (sePaused) {
        se.SetVolume(g_game.config[CFG_SE_VOLUME]);
        se.Play();
    }
    if (voicePaused) {
        voice.SetVolume(g_game.config[CFG_VOICE_VOLUME]);
        voice.Play(FALSE);
    }
    bgmPaused = sePaused = voicePaused = false;
    // The message's clock starts afresh, so time spent inactive is not counted.
    messageStartMs = platform::ClockMs();
}

// Checkpoints: one per checkpoint command of the running script job. A load
// replays silently until the saved count is reached; the restore of the
// scene at that point comes with the checkpoint block.
int SceneCheckpoint() {
    CAdvScene& s = g_advScene;
    // With a target of 3, the first two checkpoints of a replay return 0 and the third ends it and
    // returns 1. The count runs on afterwards, so later checkpoints keep their numbers.
    ++s.checkpointCount;
    // A count passed without meeting the saved one (another script) ends
    // the replay too.
    if (g_game.loadReplay && s.checkpointCount >= s.checkpointTarget) {
        EndSilentReplay();
        return 1;
    }
    return 0;
}

// ReadState must have filled the restore block first. The replay flag is cleared before anything
// is rebuilt, and the picture is presented last, after the battle hooks have run.
void EndSilentReplay() {
    CAdvScene& s = g_advScene;
    g_game.loadReplay = 0;
    s.Restore();
    if (g_sceneBattle.resume) g_sceneBattle.resume();
    if (g_sceneBattle.restorePool) g_sceneBattle.restorePool();
    s.PresentTransitionRow();
}

// Choice lists, results and the other plain values apply at once, so the replayed script runs with
// them. Pictures, message and sound stay in `restore` until Restore is called. checkpointCount is
// not touched here and has to start from 0 for the replay.
void CAdvScene::ReadState(const AdvRestoreArea& block) {
    LookupTransition("blend", g_game.config[CFG_SCREEN_EFFECTS], &transitionRow);
    bgm.Stop();
    bgm.Unload();
    se.Stop();
    se.Unload();
    voice.Stop();
    voice.Unload();
    restore = block;
    watermarkId = block.watermarkId;
    checkpointTarget = block.checkpointTarget;
    currentList = block.currentList;
    for (int i = 0; i < 3; ++i) {
        lists[i] = block.lists[i];
        results[i] = block.results[i];
    }
    spare0 = block.spare0;
    spare1 = block.spare1;
    namePlate = block.namePlate;
    mark = block.mark;
    translucent = block.translucent;
    sceneParam = block.sceneParam;
}

void CAdvScene::Restore() {
    const AdvRestoreArea& r = restore;
    ClearPictures();
    window.ShowButtons(false);
    g_overlays.colourScreen.Fill(0);
    // Puts the emptied scene on screen before the rebuild; the finished one is presented by
    // EndSilentReplay.
    PresentTransitionRow();
    window.SetSpeaker(namePlate, mark);
    messageLabel.SetFont(nullptr, 22, -1);
    CopyText(rawMessage, sizeof(rawMessage), r.message);
    char converted[kMessageBytes];
    ConvertSlashes(rawMessage, converted, sizeof(converted));
    messageLabel.SetText(converted, TRUE);
    // The restored message appears whole, without the typewriter stage and without a second log
    // entry.
    messageLabel.ShowGlyphs(-1);
    PlainText(converted, saveTitle, sizeof(saveTitle));
    if (r.cg[0]) {
        LoadCg(r.cg);
        cgLayer.sprite.SetDestRect(&r.cgRect);
        cgLayer.scrollMode = r.scrollMode;
        // A hue of -1 means no tint was saved.
        if (r.cgHue != -1) cgLayer.SetHsb(r.cgHue, r.cgSat);
    }
    for (int i = 0; i < 3; ++i) {
        // Each as it was saved: a character placed before the translucent
        // mode was turned on stays opaque (its saved alpha follows).
        if (r.chars[i][0]) {
            LoadCharAt(i, r.chars[i]);
            charLayers.current = i;
        }
    }
    // Waits until all three layers are loaded, and skips an index out of range or a layer without
    // a picture.
    if (r.currentChar >= 0 && r.currentChar < 3 && charLayers.layers[r.currentChar].loaded)
        charLayers.BringToFront(r.currentChar);
    for (int i = 0; i < 3; ++i) {
        if (r.charHue[i] != -1) charLayers.layers[i].SetHsb(r.charHue[i], r.charSat[i]);
    }
    ShowColourScreen(static_cast<COLORREF>(r.colour));
    // Every layer as it was saved, opaque (0) included: placing it above
    // applied the translucency of now, which may differ from when it was
    // shown.
    for (int i = 0; i < 3; ++i) charLayers.layers[i].SetAlpha(r.alpha[i]);
    if (r.titleText[0]) BodyTextTitle(r.titleX, r.titleY, r.titleFace, r.titleSize, r.titleText);
    bgm.Stop();
    bgm.Unload();
    if (r.music[0]) {
        bgm.Load(r.music);
        bgm.SetLoop(TRUE);
    }
    se.Stop();
    se.Unload();
    // Only a looping effect comes back; one that plays once is not repeated after a load.
    if (r.se[0] && r.seLooping && se.Load(r.se)) se.SetLoop(TRUE);
    voice.Stop();
    voice.Unload();
    if (rawMessage[0]) window.Show(true);
    // Playback starts only after pictures, message and window are in place.
    if (bgm.loaded) bgm.Play();
    if (se.state == PLAYER_LOADED) se.Play();
    // Auto and skip are switched off, so the restored message does not run on by itself.
    g_game.config[CFG_AUTO] = 0;
    g_game.config[CFG_SKIP] = 0;
}

void SceneResetCheckpointCount() { g_advScene.checkpointCount = 0; }

// Moves the id without showing or logging anything. Neither ReadState nor Restore sets messageId,
// so this is what keeps it in step during a silent replay.
void SceneNoteSilentMessage(int id) { g_advScene.messageId = id; }
