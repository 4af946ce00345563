/*
 * Runs the screen where a girl spends AP to learn or upgrade magics laid out as a tree of cells.
 * Enter builds the pieces and picks the first girl present; SelectCharacter then rebuilds the tree
 * from her saved masks, and ApplyTree turns it into cell looks and hotspots. A click on a cell
 * pays at once, changes the masks and rebuilds the tree, after which Update plays the effect and
 * the banner before input returns. Two sheets load on their own threads, and TakeHelp and
 * TakeEffect must collect them before their sprites are used.
 */
#include "training/MagicLearnStage.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

#include "adv/AdvScene.h"
#include "game/GameSystem.h"
#include "game/SaveData.h"
#include "gfx/DrawHelpers.h"
#include "gfx/LoadAhead.h"
#include "platform/Messages.h"
#include "stage/StageManager.h"
#include "training/ScreenSprites.h"

namespace ml = magic_learn_screen;
namespace mt = magic_tree;

namespace {

// All bits set lies outside the 24-bit range of RGB colours, so no RGB value equals it.
constexpr COLORREF kNoKey = static_cast<COLORREF>(-1);

// The portrait runs through its tiles from 0 and holds the last one.
struct PortraitAnimation {
    int32_t tiles[ml::kAnimationLength];
    constexpr PortraitAnimation() : tiles() {
        // Each pair is a tile and the number of steps it lasts. Tile 3 fills steps 9 to 23, and
        // the runs add up to 75 steps, so entries 75 to 109 hold kAnimationEnd. The counts must
        // not add up to more than kAnimationLength.
        constexpr int kRuns[][2] = {{0, 3},  {1, 3},  {2, 3},  {3, 15}, {4, 2},  {5, 2},  {6, 1},
                                    {7, 1},  {8, 1},  {9, 1},  {10, 1}, {11, 1}, {12, 1}, {13, 1},
                                    {14, 2}, {15, 3}, {16, 3}, {17, 3}, {18, 3}, {19, 25}};
        int n = 0;
        for (const auto& run : kRuns)
            for (int i = 0; i < run[1]; ++i) tiles[n++] = run[0];
        while (n < ml::kAnimationLength) tiles[n++] = ml::kAnimationEnd;
    }
};
constexpr PortraitAnimation kPortraitAnimation;

// The numbers sprite passes its mask plane as aux; the additive sprites and the portrait pass
// nothing.
void Style(CSprite& s, int style, const void* aux = nullptr) {
    SpriteStyle st;
    st.style = style;
    st.aux = aux;
    s.SetStyle(&st);
}

// The strip stays hidden because it is just a source: ShowMagicInfo copies digits out of its image
// into the numbers image.
void CutDigits(CScreenWidget& w, CScreenAtlas* atlas, const RECT& source) {
    if (!atlas || !w.Cut(atlas, source, 1, 0, 0, ml::kAnchor)) return;
    w.image.SetCellSize(ml::kDigitWidth, ml::kDigitHeight);
    w.sprite.Show(FALSE);
}

// A widget of a grid of cells, shown at `at` or hidden.
void CutGrid(CScreenWidget& w, CScreenAtlas* atlas, const RECT& source, int cellW, int cellH, POINT at, bool shown) {
    if (!atlas || !w.Cut(atlas, source, 1, at.x, at.y, ml::kAnchor)) return;
    w.UseCellGrid(cellW, cellH);
    w.sprite.Show(shown ? TRUE : FALSE);
}

// There is no range check here, and character is -1 when no girl is present, so callers must rule
// that out first.
CharacterRecord& Girl(int a) { return g_game.saveData.characters[a]; }

std::string PortraitPath(int girl) { return std::string(ml::kPortraitFolder) + ml::kPortraits[girl]; }

}  // namespace

CMagicLearnStage::CMagicLearnStage() { stageId = kStageMagicLearn; }

// The range test comes first, so a bad index never reaches the flags. Girl 3, for example, is
// looked up as flag 203.
bool CMagicLearnStage::Present(int girl) const {
    return girl >= 0 && girl < mt::kTrees && g_game.saveData.TestFlag(ml::kFirstGirlFlag + girl);
}

void CMagicLearnStage::Enter(const StageArgs*) {
    // Stays at -1 if nobody is present. The screen is still built then, but with no tree, panel
    // picture or portrait.
    character = -1;
    for (int k = 0; k < mt::kTrees && character < 0; ++k)
        if (Present(k)) character = k;
    // The two largest sheets, with the cuts of the help sheet, and the first
    // girl's portrait load on threads of their own while the others load
    // here. Nothing of the help sheet or the effect is shown on the first
    // frame: they join the screen when their loads are over (TakeHelp,
    // TakeEffect), or when first needed.
    TakeHelp(true);
    // A load from an earlier visit may still be writing to the members released below, so both are
    // waited for before anything is torn down.
    TakeEffect(true);
    description.Release();
    banner.Release();
    effectSprite.Remove();
    effect.Destroy();
    help.sheet.Destroy();
    help.mask.Destroy();
    portraitSprite.Remove();
    portrait.Release();
    // Until TakeHelp has waited for this thread, help, description, banner and the two cut flags
    // belong to it. It prepares pixels only; the sprites are placed later by TakeHelp.
    helpLoading = std::make_unique<CLoadAhead>([this] {
        if (!help.Load(ml::kHelp)) return false;
        descriptionCut = description.CutPixels(&help, ml::kDescription, 1);
        bannerCut = banner.CutPixels(&help, ml::kBanner, 1);
        // The whole sheet goes at once; its widgets keep what they show.
        help.sheet.Destroy();
        help.mask.Destroy();
        return true;
    });
    effectLoading = std::make_unique<CLoadAhead>([this] { return effect.LoadBmp(ml::kEffect) != FALSE; });
    // The thread gets its own copy of the index, so it doesn't read the member while this method
    // goes on.
    const int firstGirl = character;
    CLoadAhead portraitLoaded(
        [this, firstGirl] { return firstGirl >= 0 && portrait.Load(PortraitPath(firstGirl).c_str()); });
    ShowBackdrop(background, backgroundSprite, ml::kBackground, ml::kAnchor);
    CCellImage frames;
    if (frames.LoadBmp(ml::kFrames)) {
        // The sheet is a local that ends with this method, so each strip is copied into an image
        // of its own that the sprites can go on showing.
        auto cut = [&](CCellImage& img, const RECT& r, int w, int h) {
            if (!img.Create(r.right - r.left, r.bottom - r.top)) return;
            frames.Draw(&img, 0, 0, &r, nullptr, kNoKey);
            img.SetCellSize(w, h);
        };
        cut(cellFrameImage, ml::kCellFrames, ml::kCellFrameSize, ml::kCellFrameSize);
        cut(connectorImage, ml::kConnectorFrames, ml::kConnectorWidth, ml::kConnectorHeight);
    }
    CScreenAtlas atlasLoaded;
    // A null pointer stands for a failed load; the icon loop, CutDigits and CutGrid test for it
    // and leave their pieces out.
    CScreenAtlas* atlas = atlasLoaded.Load(ml::kAtlas) ? &atlasLoaded : nullptr;
    for (int k = 0; k < mt::kKinds; ++k) {
        if (!atlas || !icons[k].Cut(atlas, ml::IconSource(k), ml::kIconFrames, 0, 0, ml::kAnchor)) continue;
        icons[k].sprite.Show(FALSE);
    }
    int x = ml::kTabFirstX;
    for (int k = 0; k < mt::kTrees; ++k) {
        // x moves on only after a girl who is present, which closes the gaps. With girls 0 and 2,
        // their tabs stand at 33 and 157, and the hidden tab of girl 1 also lies at 157.
        tabs[k].Build(atlas, ml::TabSource(k), POINT{x, ml::kTabY}, ml::CMD_TAB, k);
        if (Present(k)) {
            x += ml::kTabStep;
        } else {
            // The absent girl's tab still joins the control list and shares its place with the
            // next one, so it is hidden, disabled and switched off.
            tabs[k].widget.sprite.Show(FALSE);
            tabs[k].SetState(CUIButton::DISABLED);
            tabs[k].enabled = 0;
        }
        controls.Add(&tabs[k]);
    }
    back.Build(atlas, ml::kBack, ml::kBackPos, ml::CMD_BACK, 0);
    controls.Add(&back);
    CutGrid(panel, atlas, ml::kPanel, ml::kPanelWidth, ml::kPanelHeight, ml::kPanelPos, true);
    CutDigits(digits1, atlas, ml::kDigits1);
    CutDigits(digits2, atlas, ml::kDigits2);
    if (numbers.Create(ml::kPanelWidth, ml::kPanelHeight) && numbersPlane.Create(ml::kPanelWidth, ml::kPanelHeight)) {
        // One transparent layer over the panel carries all the figures, and ShowMagicInfo redraws
        // it whole.
        numbersSprite.SetImage(&numbers, 0);
        Style(numbersSprite, SPRITE_MASKED, &numbersPlane);
        numbersSprite.SetPos(&ml::kPanelPos);
        numbersSprite.PlaceAboveSV(ml::kAnchor);
        numbersSprite.Show(TRUE);
    }
    clickable.LoadBmp(ml::kClickable);
    portraitSprite.SetPos(&ml::kPortraitPos);

    // The magic cells' frames, the connectors and the hotspots, in the
    // order they are drawn: frames under the lines under the icons.
    for (int i = 0; i < mt::kCells; ++i) {
        const POINT at = ml::CellFramePos(i);
        if (cellFrameImage.HasPixels()) {
            cellFrames[i].SetImage(&cellFrameImage, 0);
            Style(cellFrames[i], SPRITE_ADD);
            cellFrames[i].SetPos(&at);
            cellFrames[i].PlaceAboveSV(ml::kAnchor);
            cellFrames[i].Show(FALSE);
        }
        const POINT h = ml::HotspotPos(i);
        // The cell index travels with the command and comes back as lParam in UIM_HOTSPOT_LCLICK,
        // where ClickCell uses it.
        hotspots[i].SetCommandXYWH(ml::CMD_CELL, i, h.x, h.y, ml::kHotspotSize, ml::kHotspotSize);
        controls.Add(&hotspots[i]);
    }
    for (int i = 0; i < mt::kConnectors; ++i) {
        if (!connectorImage.HasPixels()) break;
        const POINT at = ml::ConnectorPos(i);
        connectors[i].SetImage(&connectorImage, 0);
        Style(connectors[i], SPRITE_ADD);
        connectors[i].SetPos(&at);
        connectors[i].PlaceAboveSV(ml::kAnchor);
        connectors[i].Show(FALSE);
    }
    // The icons above the tree; the overlays and the animation above them
    // (TakeHelp, TakeEffect, SelectCharacter).
    for (auto& icon : icons)
        if (icon.image.HasPixels()) icon.sprite.PlaceAboveSV(ml::kAnchor);

    if (character >= 0) {
        tabs[character].SetChecked(TRUE);
        if (panel.image.HasPixels()) panel.sprite.SetCellIndex(character);
    } else {
        panel.sprite.Show(FALSE);
    }
    // The thread must be done with portrait before SelectCharacter reads it. Passing the outcome
    // along tells that method to keep the loaded tiles instead of releasing and reloading them.
    const BOOL firstPortrait = portraitLoaded.Wait() ? TRUE : FALSE;
    SelectCharacter(&firstPortrait);
    ShowMagicInfo(-1);
    phase = PHASE_IDLE;
    counter = 0;
    g_advScene.bgm.Load(ml::kMusic);
    g_advScene.bgm.SetLoop(TRUE);
    g_advScene.bgm.Play();
}

// The help sheet's widgets and the effect lie above the icons and below the
// portrait, the description and the banner below the effect.
void CMagicLearnStage::PlaceOverlay(CSprite& s, CSprite* below) {
    // The two loads can finish in either order. If the help sheet is first, the effect isn't in
    // the list yet, so the description and banner go right below the portrait, and the effect
    // later slips in between. If the effect is first, they go below it.
    if (below && below->InList()) s.PlaceBeforeSV(below);
    else if (portraitSprite.InList()) s.PlaceBeforeSV(&portraitSprite);
    else s.PlaceAboveSV(ml::kAnchor);
}

void CMagicLearnStage::TakeHelp(bool wait) {
    // Update calls this with wait false and returns at once while the thread runs. After the reset
    // below, helpLoading is null, so later calls do nothing.
    if (!helpLoading || (!wait && !helpLoading->Ready())) return;
    helpLoading->Wait();
    helpLoading.reset();
    for (auto [cut, w, width, height, at] :
         {std::tuple{descriptionCut, &description, ml::kDescriptionWidth, ml::kDescriptionHeight, ml::kDescriptionPos},
          std::tuple{bannerCut, &banner, ml::kBannerWidth, ml::kBannerHeight, ml::kBannerPos}}) {
        if (!cut) continue;
        w->Place(help, at.x, at.y, ml::kAnchor);
        PlaceOverlay(w->sprite, &effectSprite);
        w->UseCellGrid(width, height);
        w->sprite.Show(FALSE);
    }
}

void CMagicLearnStage::TakeEffect(bool wait) {
    if (!effectLoading || (!wait && !effectLoading->Ready())) return;
    const bool loaded = effectLoading->Wait();
    effectLoading.reset();
    // After a failed load the sprite gets no image or place in the list. ClickCell and Update test
    // effect.HasPixels() before showing it or choosing a frame, so the phases still run, just
    // without the picture.
    if (!loaded) return;
    effect.SetCellSize(ml::kEffectSize, ml::kEffectSize);
    effectSprite.SetImage(&effect, 0);
    Style(effectSprite, SPRITE_ADD);
    PlaceOverlay(effectSprite, nullptr);
    effectSprite.Show(FALSE);
}

// A null argument means the portrait has to be loaded here; Enter passes the result of its own
// load. The tree is a local rebuilt from the save masks on each call, so the masks must be up to
// date first.
void CMagicLearnStage::SelectCharacter(const BOOL* portraitLoaded) {
    CMagicTree tree;
    if (character >= 0) {
        const CharacterRecord& girl = Girl(character);
        for (int k = 0; k < mt::kKinds; ++k) {
            if (!(girl.learnedMask & (1u << k))) continue;
            // True for a magic that is learned but still has its upgrade ahead; the tree is told
            // so along with the learned mark.
            const bool upgradable = mt::IsUpgradable(k) && !(girl.upgradedMask & (1u << k));
            tree.SetLearned(character, k, upgradable ? TRUE : FALSE);
        }
    }
    ApplyTree(tree);
    // The sprite shows tiles of portrait, so it leaves the screen before they are released.
    portraitSprite.Remove();
    if (!portraitLoaded) portrait.Release();
    if (character < 0) return;
    if (portraitLoaded ? *portraitLoaded : portrait.Load(PortraitPath(character).c_str())) {
        portraitSprite.SetTile(&portrait, 0);
        Style(portraitSprite, SPRITE_MASKED);
        portraitSprite.SetPos(&ml::kPortraitPos);
        portraitSprite.PlaceAboveSV(ml::kAnchor);
        // Stays hidden until the banner phase, which also starts the voice named below.
        portraitSprite.Show(FALSE);
    }
    std::copy(std::begin(kPortraitAnimation.tiles), std::end(kPortraitAnimation.tiles), animation);
    g_advScene.voice.SetName(ml::kVoices[character]);
}

void CMagicLearnStage::ApplyTree(const CMagicTree& tree) {
    const int a = character;
    // Icons belong to kinds, not cells. Hiding them all first clears those of the previous girl
    // whose kinds have no cell in this tree.
    for (auto& icon : icons) icon.sprite.Show(FALSE);
    for (int i = 0; i < mt::kCells; ++i) {
        Cell& c = cells[i];
        c = Cell{};
        hotspots[i].enabled = 0;
        CSpriteImageSV& frame = cellFrames[i];
        const int code = a >= 0 ? tree.cellCode[a][i] : mt::kCellEmpty;
        const int nodeOfCell = a >= 0 ? tree.nodeIndex[a][i] : -1;
        // A magic cell without a node in the tree has no state to show, so it is treated like an
        // empty one.
        if (code == mt::kCellEmpty || (code != mt::kCellJunction && nodeOfCell < 0)) {
            frame.Show(FALSE);
            continue;
        }
        // A junction gets a fixed frame and no kind, so it neither blinks nor reacts to hovering
        // or clicks.
        if (code == mt::kCellJunction) {
            frame.SetCellIndex(tree.IsJunctionLit(a, i) ? ml::kLitJunctionFrame : ml::kJunctionFrame);
            frame.Show(TRUE);
            continue;
        }
        frame.SetCellIndex(0);
        frame.Show(TRUE);
        const int kind = code - mt::kCellMagic;
        c.kind = kind;
        CScreenWidget& icon = icons[kind];
        const POINT at = ml::IconPos(i);
        icon.sprite.SetPosXY(at.x, at.y);
        const int row = NextRow(kind);
        const MagicRow* m = g_game.tables.Magic(row);
        int32_t stats[kStatCount];
        TotalStats(stats, a);
        // The AP price is checked by CanAfford against the base stats, while Mg and Sp are minimum
        // values compared with the total stats and are not spent.
        const bool allowed =
            m && CanAfford(kind) && stats[STAT_MG] >= m->v[ml::kMgColumn] && stats[STAT_SP] >= m->v[ml::kSpColumn];
        const bool carried = g_game.saveData.carryMasks[a] & (1u << kind);
        const MagicCellLook look = ClassifyMagicCell(tree.nodeState[a][nodeOfCell],
                                                     tree.IsParentLearned(a, nodeOfCell) != FALSE, allowed, carried);
        c.state = look.state;
        c.clickable = look.clickable ? 1 : 0;
        std::copy(look.background, look.background + kBlinkFrames, c.background);
        std::copy(look.icon, look.icon + kBlinkFrames, c.icon);
        c.backgroundSprite = &frame;
        // Null when the icon has no picture, which Advance and the line that sets the first frame
        // test for.
        c.iconSprite = icon.image.HasPixels() ? &icon.sprite : nullptr;
        icon.sprite.Show(look.iconShown ? TRUE : FALSE);
        // ClickCell checks just the AP price again, so the Mg and Sp minimums take effect through
        // this flag.
        hotspots[i].enabled = c.clickable;
        frame.SetCellIndex(c.background[0]);
        if (c.iconSprite) c.iconSprite->SetCellIndex(c.icon[0]);
    }
    for (int i = 0; i < mt::kConnectors; ++i) {
        // A negative frame means no line is drawn at this place.
        const int f = a >= 0 ? tree.GetConnectorFrame(a, i) : -1;
        if (f >= 0) connectors[i].SetCellIndex(f);
        connectors[i].Show(f >= 0 ? TRUE : FALSE);
    }
    // Update steps the blink when the countdown reaches 0, so a value of 2 gives one step every
    // second update.
    blinkCountdown = 2;
}

// The first purchase uses row kind and the upgrade uses row kind + kKinds. The answer depends on
// the learned bit, so it changes as soon as Learn sets that bit.
int CMagicLearnStage::NextRow(int kind) const {
    const bool learned = character >= 0 && (Girl(character).learnedMask & (1u << kind));
    return learned ? kind + mt::kKinds : kind;
}

// Returns -1 if the table has no such row, which CanAfford takes as not affordable. A girl must be
// selected, as her equipped item goes into the discount.
int CMagicLearnStage::Cost(int kind) const {
    const MagicRow* m = g_game.tables.Magic(NextRow(kind));
    return m ? DiscountedCost(m->v[ml::kCostColumn], Girl(character).equippedItem) : -1;
}

BOOL CMagicLearnStage::CanAfford(int kind) const {
    if (character < 0 || kind < 0 || kind >= mt::kKinds) return FALSE;
    const int cost = Cost(kind);
    return cost >= 0 && Girl(character).baseStats[STAT_AP] >= cost ? TRUE : FALSE;
}

int CMagicLearnStage::GetCellFrame(int kind) const {
    const bool learned = character >= 0 && (Girl(character).learnedMask & (1u << kind));
    // The sheet's cells alternate between a kind and its upgrade: kind 3 gives cell 6 before it is
    // learned and cell 7 after.
    return 2 * kind + (learned ? 1 : 0);
}

void CMagicLearnStage::ShowMagicInfo(int kind) {
    if (!numbers.HasPixels()) return;
    // Both the colours and the mask are wiped, or digits of the previous magic would remain. A
    // kind of -1 leaves the needed values blank while the girl's own are still drawn.
    numbers.Fill(RGB(0, 0, 0), nullptr);
    numbersPlane.Fill(0);
    numbersSprite.Invalidate();
    if (character < 0) return;
    auto draw = [&](CScreenWidget& digits, int x, int row, int value) {
        if (!digits.image.HasPixels()) return;
        DrawNumberToImage(&numbers, &numbersPlane, &digits.image, digits.plane.Bytes() ? &digits.plane : nullptr, x,
                          ml::kNumberY[row], value, ml::kDigitPlaces, ml::kDigitAdvance);
    };
    if (kind >= 0 && kind < mt::kKinds) {
        // A learned magic shows the needs of its upgrade if it has one; otherwise it keeps showing
        // its own row.
        const bool upgrade = mt::IsUpgradable(kind) && (Girl(character).learnedMask & (1u << kind));
        if (const MagicRow* m = g_game.tables.Magic(upgrade ? kind + mt::kKinds : kind)) {
            draw(digits1, ml::kNeedX, 0, DiscountedCost(m->v[ml::kCostColumn], Girl(character).equippedItem));
            draw(digits1, ml::kNeedX, 1, m->v[ml::kMgColumn]);
            draw(digits1, ml::kNeedX, 2, m->v[ml::kSpColumn]);
        }
    }
    int32_t stats[kStatCount];
    TotalStats(stats, character);
    draw(digits2, ml::kHaveX, 0, stats[STAT_AP]);
    draw(digits2, ml::kHaveX, 1, stats[STAT_MG]);
    draw(digits2, ml::kHaveX, 2, stats[STAT_SP]);
}

void CMagicLearnStage::Learn(int kind) {
    if (character < 0 || kind < 0 || kind >= mt::kKinds) return;
    CharacterRecord& girl = Girl(character);
    const uint32_t bit = 1u << kind;
    bool upgraded = false;
    if (!(girl.learnedMask & bit)) {
        // The price must be taken before the bit is set, since Cost picks its row by that bit;
        // afterwards it would charge the upgrade price.
        girl.baseStats[STAT_AP] -= Cost(kind);
        girl.learnedMask |= bit;
    } else if (mt::IsUpgradable(kind) && !(girl.upgradedMask & bit)) {
        girl.baseStats[STAT_AP] -= Cost(kind);
        girl.upgradedMask |= bit;
        // If the girl has this magic in a slot, the first such slot moves to the upgraded row
        // number, so she needn't equip it again.
        for (int32_t& slot : girl.magicSlots) {
            if (slot == kind) {
                slot = kind + mt::kKinds;
                break;
            }
        }
        upgraded = true;
    } else {
        // Nothing is left to buy, so no AP is taken and the banner keeps its cell.
        return;
    }
    // Only the cell is chosen here; the banner appears later, in PHASE_BANNER. Kind 3 gives cell 6
    // when learned and 7 when upgraded.
    if (banner.image.HasPixels()) banner.sprite.SetCellIndex(2 * kind + (upgraded ? 1 : 0));
}

int CMagicLearnStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (phase == PHASE_IDLE) controls.Dispatch(msg, wParam, lParam);
    switch (msg) {
    case WM_MOUSEMOVE:
        // Recorded in every phase, so the hover can be restored at the right spot once the effect
        // and banner are over.
        cursor = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (phase == PHASE_IDLE) HoverAt(cursor);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (phase != PHASE_IDLE) {
            // A click skips to the next phase, and the zero counter makes that phase run its
            // first-update setup. This relies on the phase values following each other in playing
            // order.
            counter = 0;
            ++phase;
        }
        break;
    case UIM_HOTSPOT_LCLICK:
        if (phase == PHASE_IDLE && wParam == ml::CMD_CELL) ClickCell(static_cast<int>(lParam));
        break;
    case UIM_BUTTON_CLICK:
        if (phase == PHASE_IDLE && wParam == ml::CMD_BACK)
            g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
        break;
    case UIM_RADIO_SELECTED:
        if (phase == PHASE_IDLE && wParam == ml::CMD_TAB) ChooseTab(static_cast<int>(lParam));
        break;
    default: break;
    }
    return 0;
}

void CMagicLearnStage::ClickCell(int cell) {
    // Empty cells and junctions carry no magic, so a click on them ends here without a sound.
    if (cell < 0 || cell >= mt::kCells || cells[cell].kind < 0) return;
    const int kind = cells[cell].kind;
    if (!CanAfford(kind)) {
        g_advScene.se.Load(ml::kSeRefused);
        g_advScene.se.Play();
        return;
    }
    effectVariant = kind / 6;
    effectFrame = 0;
    effectShown = 1;
    // The 200-pixel effect is set around the middle of the cell frame: for cell 0 it spans x from
    // -12 to 188, while the frame spans 36 to 142.
    const POINT at = ml::EffectPos(cell);
    // The effect shows now, and the banner when it ends (whether or not a
    // magic is learnt): both must have joined the screen.
    TakeEffect(true);
    TakeHelp(true);
    effectSprite.SetPosXY(at.x, at.y);
    if (effect.HasPixels()) effectSprite.Show(TRUE);
    // Learn changes the masks first and SelectCharacter then rebuilds from them, so the cell
    // already has its new look while the effect plays over it.
    Learn(kind);
    SelectCharacter();
    phase = PHASE_EFFECT;
    counter = 0;
}

void CMagicLearnStage::ChooseTab(int girl) {
    if (!Present(girl)) return;
    // The old tab is unchecked by hand while character still names it, so this has to come before
    // the assignment.
    if (character >= 0 && character != girl) tabs[character].SetChecked(FALSE);
    character = girl;
    if (panel.image.HasPixels()) {
        panel.sprite.SetCellIndex(girl);
        panel.sprite.Show(TRUE);
    }
    SelectCharacter();
    ShowMagicInfo(-1);
}

void CMagicLearnStage::HoverAt(POINT p) {
    for (int i = 0; i < mt::kCells; ++i) {
        const Cell& c = cells[i];
        if (c.kind < 0 || !PtInRect(hotspots[i].rect, p)) continue;
        const int x = p.x - hotspots[i].rect.left, y = p.y - hotspots[i].rect.top;
        // The shape image cuts the square hotspot down to the visible cell: a kOutsideCell pixel
        // is a miss. Without the image, or beyond its edges, the whole square counts.
        const bool inside = !clickable.HasPixels() || x >= clickable.Width() || y >= clickable.Height() ||
                            clickable.ReadPixel(x, y) != ml::kOutsideCell;
        // Hotspots are 58 wide and stand 70 apart, so no other cell can hold this point. Leaving
        // the loop leads to the code that hides the description.
        if (!inside) break;
        if (!icons[c.kind].sprite.visible) break;
        // The pointer can reach a cell before the help sheet has loaded, so this waits rather than
        // leave out the description.
        TakeHelp(true);
        if (description.image.HasPixels()) {
            description.sprite.SetCellIndex(GetCellFrame(c.kind));
            description.sprite.Show(TRUE);
        }
        ShowMagicInfo(c.kind);
        return;
    }
    description.sprite.Show(FALSE);
    ShowMagicInfo(-1);
}

void CMagicLearnStage::Advance(Cell& c) {
    // Shows the current step and then moves on, wrapping to 0 after kBlinkFrames. Background and
    // icon share one position and so blink in step.
    if (c.backgroundSprite) c.backgroundSprite->SetCellIndex(c.background[c.position]);
    if (c.iconSprite) c.iconSprite->SetCellIndex(c.icon[c.position]);
    c.position = (c.position + 1) % kBlinkFrames;
}

void CMagicLearnStage::Update() {
    // Collects whichever sheets have finished, without holding up the update for the others.
    TakeHelp(false);
    TakeEffect(false);
    switch (phase) {
    case PHASE_IDLE:
        if (--blinkCountdown > 0) break;
        blinkCountdown = 2;
        for (Cell& c : cells)
            if (c.state != 0) Advance(c);
        break;
    case PHASE_EFFECT:
        // A zero counter marks the first update of a phase; the sound starts there once and not on
        // each update.
        if (counter == 0) {
            g_advScene.se.Load(ml::kSeEffect);
            g_advScene.se.Play();
        }
        if (effectFrame < ml::kEffectFrames) {
            // Each variant is a row of 11 frames. Kind 13 gives variant 2 and so runs through
            // cells 22 to 32, one per update; the last is held until the sound ends.
            if (effect.HasPixels()) effectSprite.SetCellIndex(effectFrame + effectVariant * ml::kEffectFrames);
            ++effectFrame;
        } else if (!g_advScene.se.IsPlaying()) {
            effectSprite.Show(FALSE);
            phase = PHASE_BANNER;
            counter = 0;
            break;
        }
        ++counter;
        break;
    case PHASE_BANNER:
        if (counter == 0) {
            // A click may have cut PHASE_EFFECT short before it hid the sprite, so it is hidden
            // here again.
            effectSprite.Show(FALSE);
            banner.sprite.Show(banner.image.HasPixels() ? TRUE : FALSE);
            portraitSprite.Show(portrait.TileCount() > 0 ? TRUE : FALSE);
            animationPos = 0;
            g_advScene.voice.Play(TRUE);
            g_advScene.se.Load(ml::kSeBanner);
            g_advScene.se.Play();
        }
        ++counter;
        // Stops at the first negative entry, which leaves the last tile on screen. The phase then
        // lasts until both the sound and the voice have ended.
        if (animationPos < ml::kAnimationLength && animation[animationPos] >= 0) {
            if (portrait.TileCount() > 0) ShowTileFrame(portraitSprite, portrait, animation[animationPos]);
            ++animationPos;
        } else if (!g_advScene.se.IsPlaying() && !g_advScene.voice.IsPlaying()) {
            phase = PHASE_FINISH;
            counter = 0;
        }
        break;
    // Takes PHASE_FINISH and any value a further click has counted up to, so the screen returns to
    // idle either way.
    default:
        portraitSprite.Show(FALSE);
        banner.sprite.Show(FALSE);
        effectSprite.Show(FALSE);
        effectShown = 0;
        phase = PHASE_IDLE;
        counter = 0;
        // Mouse moves during the effect were only recorded, so the description and the numbers are
        // brought up to date for the magic now under the pointer.
        HoverAt(cursor);
        break;
    }
}
