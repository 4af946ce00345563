#include "stage/PartyScreen.h"

#include <algorithm>
#include <cstdio>

#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/DrawHelpers.h"
#include "sound/VoicePlayer.h"

namespace ps = party_screen;

namespace {

constexpr COLORREF kNoKey = static_cast<COLORREF>(-1);

// The affection registers of characters 0..3 and the story's progress.
constexpr int kAffectionRegister = 1101, kVoiceCandidates = 4;
constexpr int kProgressRegisterA = 1140, kProgressA = 5, kProgressRegisterB = 1130, kProgressB = 6;
constexpr const char* kStartVoices[2][kVoiceCandidates] = {{"VSA03_00", "VSB03_00", "VSC03_00", "VSD03_00"},
                                                           {"VSA03_01", "VSB03_01", "VSC03_01", "VSD03_01"}};

void SetStyle(CSprite& s, int style, int param0 = 0, const void* aux = nullptr) {
    SpriteStyle st;
    st.style = style;
    st.param0 = param0;
    st.aux = aux;
    s.SetStyle(&st);
}

// A whole sheet as one widget shown one cell large; hidden when asked.
void CutSheet(CScreenAtlas& sheet, const char* path, CScreenWidget& w, int cellW, int cellH, POINT at, bool shown) {
    if (!sheet.Load(path)) return;
    const RECT all{0, 0, sheet.sheet.Width(), sheet.sheet.Height()};
    if (!w.Cut(&sheet, all, 1, at.x, at.y, ps::kAnchor)) return;
    w.UseCellGrid(cellW, cellH);
    w.sprite.Show(shown ? TRUE : FALSE);
}

}  // namespace

bool IsBattleMember(int character) { return g_game.saveData.TestFlag(ps::kBattleMemberFlag + character) != 0; }
bool IsPresentGirl(int girl) { return g_game.saveData.TestFlag(ps::kPresentFlag + girl) != 0; }

int FirstMember(int from, int count, MemberTest test) {
    int m = from < 0 || from >= count ? 0 : from;
    for (int tries = 0; tries < count && !test(m); ++tries) m = (m + 1) % count;
    return m;
}

int StepMember(int from, int direction, int count, MemberTest test) {
    int m = from;
    for (int steps = 0; steps < count; ++steps) {
        m = (m + direction + count) % count;
        if (test(m)) break;
    }
    return m;
}

int BarWidth(int value, int maximum) {
    if (maximum <= 0) return 0;
    return static_cast<int>(std::clamp<int64_t>(int64_t{value} * 100 / maximum, 0, 100));
}

int BattleStartVoiceCharacter(int* variant) {
    const CSaveData& save = g_game.saveData;
    *variant = save.GetRegister(kProgressRegisterA) >= kProgressA && save.GetRegister(kProgressRegisterB) >= kProgressB;
    int chosen = -1, best = -1;
    for (int c = 0; c < kVoiceCandidates; ++c) {
        if (!IsBattleMember(c)) continue;
        const int affection = save.GetRegister(kAffectionRegister + c);
        if (affection > best) {
            best = affection;
            chosen = c;
        }
    }
    return chosen;
}

int PlayBattleStartVoice(CVoicePlayer& voice) {
    int variant = 0;
    const int c = BattleStartVoiceCharacter(&variant);
    if (c < 0) return -1;
    voice.SetName(kStartVoices[variant][c]);
    voice.Play(TRUE);
    return c;
}

void CFastFrameStep::Begin() {
    g_game.frameTime = 16;
    active = true;
}

void CFastFrameStep::End() {
    if (!active) return;
    g_game.frameTime = 33;
    active = false;
}

void CPortraitSlide::Start(int dir) {
    state = OUT;
    counter = 0;
    direction = dir;
}

bool CPortraitSlide::Step(CSprite& sprite) {
    if (state == IDLE) return false;
    sprite.MoveBy(kStep * direction, 0);
    if (state == OUT) {
        SetStyle(sprite, SPRITE_ALPHA, std::max(0, (7 - counter) * 32));
        return ++counter == kSteps;
    }
    SetStyle(sprite, SPRITE_ALPHA, std::min(255, (counter + 1) * 32));
    if (++counter == kSteps) {
        state = IDLE;
        counter = 0;
        SetStyle(sprite, SPRITE_MASKED);
    }
    return false;
}

void CPortraitSlide::TurnIn(CSprite& sprite, POINT home) {
    sprite.SetPosXY(home.x - kSteps * kStep * direction, home.y);
    state = IN;
    counter = 0;
}

void CVoiceReturn::Begin(CVoicePlayer& player) {
    voice = &player;
    PlayBattleStartVoice(player);
    leaving = 1;
    returned = 0;
}

void CVoiceReturn::Cut() {
    if (voice) voice->Stop();
}

bool CVoiceReturn::Due() {
    if (!leaving || returned || (voice && voice->IsPlaying())) return false;
    returned = 1;
    return true;
}

bool CPartyScreen::LoadAtlas() {
    hasAtlas = atlas.Load(ps::kAtlas) != FALSE;
    return hasAtlas;
}

void CPartyScreen::BuildDigits() {
    if (hasAtlas && digits.Cut(&atlas, ps::kDigits, 1, 0, 0, ps::kAnchor)) {
        digits.image.SetCellSize(ps::kDigitWidth, ps::kDigitHeight);
        digits.sprite.Show(FALSE);
    }
}

void CPartyScreen::BuildTop(int member, int labelCell, const RECT& okSource, bool tabsShown, int activeTab,
                            bool itemsTab, CUIControlList& controls) {
    if (backdrop.Create(800, 600)) {
        backdrop.Fill(RGB(0, 0, 0), nullptr);
        backdropSprite.SetImage(&backdrop, 0);
        SetStyle(backdropSprite, SPRITE_ALPHA, ps::kBackdropAlpha);
        backdropSprite.SetPosXY(0, 0);
        backdropSprite.PlaceAboveSV(ps::kAnchor);
        backdropSprite.Show(TRUE);
    }
    LoadPortrait(member);
    if (portrait.TileCount() > 0) {
        portraitSprite.SetTile(&portrait, 0);
        SetStyle(portraitSprite, SPRITE_MASKED);
        portraitSprite.SetPosXY(ps::kPortraitPos.x, ps::kPortraitPos.y);
        portraitSprite.PlaceAboveSV(ps::kAnchor);
        portraitSprite.Show(TRUE);
    }
    BuildLabel(labelCell);
    BuildOkAndTabs(okSource, tabsShown, activeTab, itemsTab, controls);
    for (int k = 0; k < 2; ++k) {
        arrows[k].Build(Atlas(), ps::ArrowSource(k), ps::ArrowPos(k), ps::CMD_ARROW, k);
        controls.Add(&arrows[k]);
    }
}

void CPartyScreen::BuildLabel(int cell) {
    CutSheet(labelAtlas, ps::kLabels, label, ps::kLabelWidth, ps::kLabelHeight, ps::kLabelPos, true);
    if (label.image.HasPixels()) label.sprite.SetCellIndex(cell);
}

void CPartyScreen::BuildOkAndTabs(const RECT& okSource, bool tabsShown, int activeTab, bool itemsTab,
                                  CUIControlList& controls) {
    ok.Build(Atlas(), okSource, ps::kOkPos, ps::CMD_OK, 0);
    controls.Add(&ok);
    withTabs = tabsShown;
    if (tabsShown) {
        for (int k = 0; k < ps::kTabs; ++k) {
            tabs[k].Build(Atlas(), ps::TabSource(k), ps::TabPos(k), ps::CMD_TAB, k);
            controls.Add(&tabs[k]);
        }
        tabs[activeTab].SetChecked(TRUE);
        tabs[activeTab].enabled = 0;
        if (!itemsTab) tabs[ps::TAB_ITEMS].SetEnabled(false);
    }
}

void CPartyScreen::BuildListFrame(const RECT& panelSource, int arrowSpacing, int scrollId, CUIControlList& controls) {
    if (hasAtlas) listPanel.Cut(&atlas, panelSource, 1, ps::kListPanelPos.x, ps::kListPanelPos.y, ps::kAnchor);
    for (int k = 0; k < 2; ++k) {
        scrollArrows[k].Build(Atlas(), ps::ScrollArrowSource(k), POINT{762, 28 + arrowSpacing * k}, scrollId, k);
        controls.Add(&scrollArrows[k]);
    }
}

void CPartyScreen::BuildNamePlate() {
    CutSheet(namePlateAtlas, ps::kNamePlates, namePlate, ps::kNamePlateWidth, ps::kNamePlateHeight, ps::kNamePlatePos,
             true);
}

void CPartyScreen::BuildStatus() {
    if (hasAtlas) status.Cut(&atlas, ps::kStatusPanel, 1, ps::kStatusPos.x, ps::kStatusPos.y, ps::kAnchor);
}

void CPartyScreen::BuildHelp() {
    CutSheet(helpAtlas, ps::kHelp, help, ps::kHelpWidth, ps::kHelpHeight, ps::kHelpPos, false);
}

void CPartyScreen::BuildInfo(const char* path) {
    CutSheet(infoAtlas, path, info, ps::kInfoWidth, ps::kInfoHeight, ps::kInfoPos, false);
}

void CPartyScreen::LoadPortrait(int member) {
    char path[64];
    std::snprintf(path, sizeof path, ps::kPortraitFormat, ps::kPortraits[std::clamp(member, 0, ps::kMembers - 1)]);
    portrait.Load(path);
    portraitSprite.tileSet = &portrait;
    portraitSprite.tileIndex = 0;
    portraitSprite.Invalidate();
}

void CPartyScreen::UpdateSlide(int member) {
    if (!slide.Step(portraitSprite)) return;
    LoadPortrait(member);
    slide.TurnIn(portraitSprite, ps::kPortraitPos);
}

void CPartyScreen::RedrawStatus(int member) {
    if (namePlate.image.HasPixels()) namePlate.sprite.SetCellIndex(member);
    if (!status.image.HasPixels() || !hasAtlas) return;
    CAlphaPlane* target = status.plane.Bytes() ? &status.plane : nullptr;
    CAlphaPlane* mask = atlas.HasMask() ? &atlas.mask : nullptr;
    CopyImageAndPlane(&status.image, &atlas.sheet, target, mask, &ps::kStatusPanel, 0);
    int32_t stats[kStatCount];
    TotalStats(stats, member);
    if (digits.image.HasPixels())
        for (const ps::StatusNumber& n : ps::kStatusNumbers)
            DrawNumberToImage(&status.image, target, &digits.image, digits.plane.Bytes() ? &digits.plane : nullptr, n.x,
                              n.y, stats[n.stat], 3, ps::kDigitAdvance);
    // The bars' planes are added to the panel's.
    auto bar = [&](const RECT& source, POINT at, int value, int maximum) {
        const int w = BarWidth(value, maximum);
        if (w <= 0) return;
        const RECT r{source.left, source.top, source.left + w, source.bottom};
        CopyImageAndPlaneAt(&status.image, &atlas.sheet, target, mask, at.x, at.y, &r, 1);
    };
    bar(ps::kHpBar, ps::kHpBarPos, stats[STAT_HP], stats[STAT_HP_MAX]);
    bar(ps::kMpBar, ps::kMpBarPos, stats[STAT_MP], stats[STAT_MP_MAX]);
    status.sprite.Invalidate();
}

bool CPartyScreen::InsideRect(const CUIControl& c, POINT p) const { return PtInRect(c.rect, p) != FALSE; }

void CPartyScreen::ShowHelpAt(POINT p, bool okHelp, bool anyTab) {
    int cell = -1;
    if (withTabs)
        for (int k = 0; k < ps::kTabs; ++k)
            if ((anyTab || tabs[k].enabled) && InsideRect(tabs[k], p)) cell = k;
    for (int k = 0; k < 2; ++k)
        if (arrows[k].enabled && InsideRect(arrows[k], p)) cell = ps::HELP_ARROWS + k;
    if (okHelp && InsideRect(ok, p)) cell = ps::HELP_OK;
    if (!help.image.HasPixels()) return;
    if (cell < 0) {
        help.sprite.Show(FALSE);
        return;
    }
    help.sprite.SetCellIndex(cell);
    help.sprite.Show(TRUE);
}

void CPartyScreen::ShowInfo(int cell) {
    if (!info.image.HasPixels()) return;
    if (cell < 0 || !info.sprite.SetCellIndex(cell)) {
        info.sprite.Show(FALSE);
        return;
    }
    info.sprite.Show(TRUE);
}

void CListRows::Init(int count, int commandId, CUIControlList& controls) {
    rows = std::min(count, kMaxRows);
    for (int j = 0; j < rows; ++j) {
        const POINT at = ps::RowPos(j);
        button[j].SetCommandXYWH(commandId, j, at.x, at.y, ps::kRowWidth, ps::kRowHeight);
        button[j].SetState(CUIButton::NORMAL);
        controls.Add(&button[j]);
    }
    HideAll();
}

void CListRows::HideAll() {
    for (int j = 0; j < rows; ++j) {
        picture[j].sprite.Show(FALSE);
        button[j].enabled = 0;
        button[j].sprite = nullptr;
    }
}

void CListRows::Show(int j, CScreenAtlas* sheet, const RECT& source) {
    if (j < 0 || j >= rows) return;
    const POINT at = ps::RowPos(j);
    if (sheet && picture[j].Cut(sheet, source, 4, at.x, at.y, ps::kAnchor)) {
        picture[j].sprite.Show(TRUE);
        button[j].SetSprite(&picture[j].sprite, sheet->HasMask() ? kNoKey : sheet->key);
    }
    button[j].SetState(CUIButton::NORMAL);
    button[j].enabled = 1;
}

int CListRows::RowAt(POINT p) const {
    for (int j = 0; j < rows; ++j)
        if (button[j].enabled && PtInRect(button[j].rect, p)) return j;
    return -1;
}
