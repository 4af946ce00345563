/*
 * Builds and redraws the pieces the party screens share, and finds the members they cycle through.
 * LoadAtlas comes first, since many pieces are cut from that sheet; the Build methods then create
 * the widgets and add the controls to the caller's list. Missing art is tolerated: a widget whose
 * sheet failed has no pixels, and the methods that change it test for that. RedrawStatus paints a
 * member's numbers and bars into the status panel's own image, while UpdateSlide swaps the
 * portrait midway through a slide.
 */
#include "stage/PartyScreen.h"

#include <algorithm>
#include <cstdio>

#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/DrawHelpers.h"

namespace ps = party_screen;

namespace {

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
    // The cut took the whole sheet as one look; the grid narrows what is shown to a single cell,
    // chosen later by SetCellIndex.
    w.UseCellGrid(cellW, cellH);
    w.sprite.Show(shown ? TRUE : FALSE);
}

}  // namespace

bool IsBattleMember(int character) { return g_game.saveData.TestFlag(ps::kBattleMemberFlag + character) != 0; }
bool IsPresentGirl(int girl) { return g_game.saveData.TestFlag(ps::kPresentFlag + girl) != 0; }

int FirstMember(int from, int count, MemberTest test) {
    int m = from < 0 || from >= count ? 0 : from;
    // When nobody passes, count tries come full circle and the starting index is returned.
    for (int tries = 0; tries < count && !test(m); ++tries) m = (m + 1) % count;
    return m;
}

int StepMember(int from, int direction, int count, MemberTest test) {
    int m = from;
    for (int steps = 0; steps < count; ++steps) {
        // Adding count keeps the sum from going negative: from 0 with direction -1 and count 11
        // gives 10. The last possible step lands on from itself, so a lone member steps back to
        // the same index.
        m = (m + direction + count) % count;
        if (test(m)) break;
    }
    return m;
}

int BarWidth(int value, int maximum) {
    if (maximum <= 0) return 0;
    // The 64-bit product can't overflow before the division. 45 of 60 gives 75, while 1 of 300
    // rounds down to 0 and draws no bar.
    return static_cast<int>(std::clamp<int64_t>(int64_t{value} * 100 / maximum, 0, 100));
}

bool CPartyScreen::LoadAtlas() {
    hasAtlas = atlas.Load(ps::kAtlas) != FALSE;
    return hasAtlas;
}

void CPartyScreen::BuildDigits() {
    if (hasAtlas && digits.Cut(&atlas, ps::kDigits, 1, 0, 0, ps::kAnchor)) {
        digits.image.SetCellSize(ps::kDigitWidth, ps::kDigitHeight);
        // The strip is only a source that RedrawStatus copies digits from, so its sprite stays
        // hidden.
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
        // The active tab can't be chosen again, and ShowHelpAt passes over it unless anyTab is
        // set.
        tabs[activeTab].enabled = 0;
        if (!itemsTab) tabs[ps::TAB_ITEMS].SetEnabled(false);
    }
}

void CPartyScreen::BuildListFrame(const RECT& panelSource, int arrowSpacing, int scrollId, CUIControlList& controls) {
    if (hasAtlas) listPanel.Cut(&atlas, panelSource, 1, ps::kListPanelPos.x, ps::kListPanelPos.y, ps::kAnchor);
    for (int k = 0; k < 2; ++k) {
        // k travels with the command as its value, 0 for up and 1 for down, and reaches list.Step
        // through OnMessage.
        scrollArrows[k].Build(Atlas(), ps::ScrollArrowSource(k), POINT{ps::kScrollArrowX, ps::kScrollArrowY + arrowSpacing * k}, scrollId, k);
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
    // Clamping keeps the index inside kPortraits; a member of 11 would get the portrait of 10.
    std::snprintf(path, sizeof path, ps::kPortraitFormat, ps::kPortraits[std::clamp(member, 0, ps::kMembers - 1)]);
    portrait.Load(path);
    portraitSprite.tileSet = &portrait;
    portraitSprite.tileIndex = 0;
    portraitSprite.Invalidate();
}

void CPartyScreen::UpdateSlide(int member) {
    // Step is true just once per slide, when the old portrait has moved out. The sheet is swapped
    // then, before TurnIn puts the sprite on the far side to come in.
    if (!slide.Step(portraitSprite)) return;
    LoadPortrait(member);
    slide.TurnIn(portraitSprite, ps::kPortraitPos);
}

void CPartyScreen::RedrawStatus(int member) {
    if (namePlate.image.HasPixels()) namePlate.sprite.SetCellIndex(member);
    if (!status.image.HasPixels() || !hasAtlas) return;
    CAlphaPlane* target = status.plane.Bytes() ? &status.plane : nullptr;
    CAlphaPlane* mask = atlas.HasMask() ? &atlas.mask : nullptr;
    // The clean panel is copied over the image first, which wipes the previous digits and bars
    // before new ones are drawn.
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
        // Only the left w pixels of the bar are taken: a width of 75 cuts the HP bar from 290 to
        // 365.
        const RECT r{source.left, source.top, source.left + w, source.bottom};
        CopyImageAndPlaneAt(&status.image, &atlas.sheet, target, mask, at.x, at.y, &r, 1);
    };
    bar(ps::kHpBar, ps::kHpBarPos, stats[STAT_HP], stats[STAT_HP_MAX]);
    bar(ps::kMpBar, ps::kMpBarPos, stats[STAT_MP], stats[STAT_MP_MAX]);
    status.sprite.Invalidate();
}

bool CPartyScreen::InsideRect(const CUIControl& c, POINT p) const { return PtInRect(c.rect, p) != FALSE; }

void CPartyScreen::ShowHelpAt(POINT p, bool okHelp, bool anyTab) {
    // Later checks override earlier ones, so OK wins over an arrow and an arrow over a tab. The
    // second arrow gives cell 4 + 1 = 5, and -1 hides the strip.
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
    // A cell that SetCellIndex refuses hides the panel too, as a stale picture would otherwise
    // stay up.
    if (cell < 0 || !info.sprite.SetCellIndex(cell)) {
        info.sprite.Show(FALSE);
        return;
    }
    info.sprite.Show(TRUE);
}
