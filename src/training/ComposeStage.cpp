/*
 * Runs a screen where an item and a material are picked from two lists and combined into a piece
 * of equipment. Enter builds the sprites, controls and lists; clicks come back to OnMessage as
 * posted commands, and each pick has FindRecipe refresh the result. Compose only starts a sequence
 * that Update carries through the phases START, ANIMATE and DONE, where stock is spent and the
 * result counted, until a click calls Reset. The fields item, material and result hold table
 * indexes or -1, not row positions, so scrolling does not disturb them.
 */
#include "training/ComposeStage.h"

#include <algorithm>
#include <tuple>

#include "adv/AdvScene.h"
#include "game/GameSystem.h"
#include "game/PresentRequest.h"
#include "game/SaveData.h"
#include "gfx/DrawHelpers.h"
#include "platform/Messages.h"
#include "stage/ScrollList.h"
#include "stage/StageManager.h"
#include "training/ScreenSprites.h"

namespace cs = compose_screen;

namespace {

constexpr COLORREF kNoKey = static_cast<COLORREF>(-1);

void Style(CSprite& s, int style, int param0 = 0, const void* aux = nullptr) {
    SpriteStyle st;
    st.style = style;
    st.param0 = param0;
    st.aux = aux;
    s.SetStyle(&st);
}

// A widget shown at its place, or one kept hidden.
void Place(CScreenWidget& w, CScreenAtlas* atlas, const RECT& source, int cells, POINT at, bool shown,
           int anchor = cs::kAnchor) {
    if (atlas && w.Cut(atlas, source, cells, at.x, at.y, anchor)) w.sprite.Show(shown ? TRUE : FALSE);
}

// A tile sprite over a sheet, hidden until used.
void PlaceTile(CSpriteTileSV& s, CTileSet& set, POINT at, int anchor) {
    // An empty sheet leaves the sprite without a tile set, which is why later code tests tileSet
    // or TileCount before using one.
    if (set.TileCount() <= 0) return;
    s.SetTile(&set, 0);
    Style(s, SPRITE_MASKED);
    s.SetPosXY(at.x, at.y);
    s.PlaceAboveSV(anchor);
    s.Show(FALSE);
}

void ShowTile(CSpriteTileSV& s, CTileSet& set, int tile) { ShowTileFrame(s, set, tile); }

// A blank image and plane of that size, numbers drawn into it.
void PlaceOverlay(CCellImage& img, CAlphaPlane& plane, CSpriteImageSV& s, int w, int h, POINT at, int anchor) {
    // The sprite is set up only when both image and plane exist, since its masked style needs the
    // two together.
    if (!img.Create(w, h) || !plane.Create(w, h)) return;
    s.SetImage(&img, 0);
    Style(s, SPRITE_MASKED, 0, &plane);
    s.SetPosXY(at.x, at.y);
    s.PlaceAboveSV(anchor);
    s.Show(TRUE);
}

void Blend() {
    PresentRequest r = Crossfade(8);
    g_game.SetPresent(&r, TRUE);
}

void PlaySe(const char* name) {
    g_advScene.se.Load(name);
    g_advScene.se.Play();
}

CSaveData& Save() { return g_game.saveData; }

}  // namespace

// The scan does not stop at the first match, so the last matching row with a valid result wins.
// Rows giving 12 and then 30 yield 30; rows giving 12 and then 75 yield 12, as 75 lies outside
// 0..59.
int FindComposeResult(const CGameData& tables, int item, int material) {
    int found = -1;
    for (const ComposeRecipe& row : tables.compose) {
        if (row.v[1] != item || row.v[2] != material) continue;
        // A result outside the equipment items names nothing to make.
        if (row.v[3] >= 0 && row.v[3] < cs::kEquipment) found = row.v[3];
    }
    return found;
}

CComposeStage::CComposeStage() { stageId = kStageCompose; }

void CComposeStage::Enter(const StageArgs*) {
    scroll = 0;
    item = material = result = -1;
    dragging = 0;
    ShowBackdrop(background, backgroundSprite, cs::kBackground, cs::kAnchor);
    CScreenAtlas loaded;
    // The atlas lives only as long as Enter, so whatever is needed later has to be copied out of
    // it. If loading fails the pointer is null and the screen is built without the cut pieces.
    CScreenAtlas* atlas = loaded.Load(cs::kAtlas) ? &loaded : nullptr;
    if (atlas && background.HasPixels()) {
        for (const cs::Stamp& s : cs::kStamps) {
            if (atlas->HasMask()) {
                // The target has the size of the source: the first arrow, 26 by 28, goes from
                // (312, 129) to (338, 157).
                const RECT dst{s.at.x, s.at.y, s.at.x + s.source.right - s.source.left,
                               s.at.y + s.source.bottom - s.source.top};
                atlas->sheet.DrawMasked(&background, &dst, &s.source, nullptr, kNoKey, &atlas->mask);
            } else {
                atlas->sheet.Draw(&background, s.at.x, s.at.y, &s.source, nullptr, kWidgetKey);
            }
        }
    }
    composeButton.Build(atlas, cs::kCompose, cs::kComposePos, cs::CMD_BUTTON, cs::BUTTON_COMPOSE);
    backButton.Build(atlas, cs::kBack, cs::kBackPos, cs::CMD_BUTTON, cs::BUTTON_BACK);
    controls.Add(&composeButton);
    controls.Add(&backButton);
    for (auto [w, source, at] : {std::tuple{&itemSlot, cs::kItemSlot, cs::kItemSlotPos},
                                 std::tuple{&materialSlot, cs::kMaterialSlot, cs::kMaterialSlotPos},
                                 std::tuple{&resultSlot, cs::kResultSlot, cs::kResultSlotPos}}) {
        Place(*w, atlas, source, 2, at, true);
        // The slot's strip is 918 wide and holds two looks of 459; the second one is used.
        if (w->image.HasPixels()) w->sprite.SetCellIndex(1);
    }
    Place(itemPanel, atlas, cs::kItemPanel, 1, cs::kItemPanelPos, true);
    Place(itemLabel, atlas, cs::kItemLabel, 1, cs::kItemLabelPos, true);
    Place(materialPanel, atlas, cs::kMaterialPanel, 1, cs::kMaterialPanelPos, true);
    Place(materialLabel, atlas, cs::kMaterialLabel, 1, cs::kMaterialLabelPos, true);
    for (int k = 0; k < 2; ++k) {
        arrows[k].Build(atlas, cs::ArrowSource(k), cs::ArrowPos(k), cs::CMD_SCROLL, k);
        controls.Add(&arrows[k]);
    }
    // There is one hidden widget for each possible entry, not for each visible row. ShowList moves
    // the ones it needs into place.
    for (int i = 0; i < cs::kItems; ++i) Place(itemRows[i], atlas, cs::ItemRowSource(i), 4, POINT{0, 0}, false);
    for (int m = 0; m < cs::kMaterials; ++m)
        Place(materialRows[m], atlas, cs::MaterialRowSource(m), 4, POINT{0, 0}, false);
    // The stock numbers over the rows.
    PlaceOverlay(itemNumbers, itemNumbersPlane, itemNumbersSprite, cs::kItemPanel.right - cs::kItemPanel.left,
                 cs::kItemPanel.bottom - cs::kItemPanel.top, cs::kItemPanelPos, cs::kAnchor);
    PlaceOverlay(materialNumbers, materialNumbersPlane, materialNumbersSprite,
                 cs::kMaterialPanel.right - cs::kMaterialPanel.left, cs::kMaterialPanel.bottom - cs::kMaterialPanel.top,
                 cs::kMaterialPanelPos, cs::kAnchor);
    // The row buttons have no rectangle or command yet and stay disabled until ShowList ties them
    // to an entry.
    for (auto& b : itemButtons) controls.Add(&b);
    for (auto& b : materialButtons) controls.Add(&b);
    Place(digits, atlas, cs::kDigits, 1, POINT{0, 0}, false);
    // The strip was cut as a single cell of 110 by 15; cells 11 wide split it into ten digits for
    // DrawNumberToImage.
    if (digits.image.HasPixels()) digits.image.SetCellSize(cs::kDigitWidth, cs::kDigitHeight);
    // The thumb's pieces are kept as a separate copy because BuildScrollbar assembles a new thumb
    // from them whenever the list length may have changed.
    if (atlas && thumbPieces.Create(cs::kThumbPieces.right - cs::kThumbPieces.left,
                                    cs::kThumbPieces.bottom - cs::kThumbPieces.top)) {
        atlas->sheet.Draw(&thumbPieces, 0, 0, &cs::kThumbPieces, nullptr, kNoKey);
        if (atlas->HasMask() && thumbPiecesPlane.Create(thumbPieces.Width(), thumbPieces.Height()))
            CombinePlanes(0, &thumbPiecesPlane, 0, 0, &atlas->mask, &cs::kThumbPieces);
    }
    // This button supplies the thumb's hover and pressed looks. Dragging is handled in OnMessage
    // by testing thumbSprite, and a click with this command id has no case there.
    thumbButton.SetCommandXYWH(cs::CMD_THUMB, 0, cs::kTrackX, cs::kTrackY, cs::kThumbWidth, cs::kTrackControlHeight);
    thumbButton.SetState(CUIButton::NORMAL);
    controls.Add(&thumbButton);

    itemIcons.Load(cs::kItemIcons);
    materialIcons.Load(cs::kMaterialIcons);
    itemInfo.Load(cs::kItemInfo);
    materialInfo.Load(cs::kMaterialInfo);
    resultInfo.Load(cs::kResultInfo);
    effect.Load(cs::kEffect);
    // Both ingredients use the material sheets, where tiles 0..4 are the items and the materials
    // follow from 5. The item sheets serve the result instead.
    PlaceTile(itemIcon, materialIcons, cs::kItemIconPos, cs::kTopAnchor);
    PlaceTile(itemText, materialInfo, cs::kItemInfoPos, cs::kAnchor);
    PlaceTile(materialIcon, materialIcons, cs::kMaterialIconPos, cs::kTopAnchor);
    PlaceTile(materialText, materialInfo, cs::kMaterialInfoPos, cs::kAnchor);
    PlaceTile(resultIcon, itemIcons, cs::kResultIconPos, cs::kTopAnchor);
    PlaceTile(resultText, itemInfo, cs::kResultInfoPos, cs::kAnchor);
    PlaceOverlay(owned, ownedPlane, ownedSprite, cs::kDigitWidth, cs::kDigitHeight, cs::kOwnedPos, cs::kAnchor);
    // PlaceOverlay shows what it places, but the owned count must wait for a result.
    ownedSprite.Show(FALSE);
    if (dim.Create(800, 600)) {
        dim.Fill(RGB(0, 0, 0), nullptr);
        dimSprite.SetImage(&dim, 0);
        Style(dimSprite, SPRITE_ALPHA, cs::kDimAlpha);
        dimSprite.SetPosXY(0, 0);
        dimSprite.PlaceAboveSV(cs::kTopAnchor);
        dimSprite.Show(FALSE);
    }
    Place(resultPanel, atlas, cs::kResultPanel, 1, cs::kResultPanelPos, false, cs::kTopAnchor);
    PlaceTile(bigIcon, itemIcons, cs::kResultBigIconPos, cs::kTopAnchor);
    PlaceTile(bigText, resultInfo, cs::kResultTextPos, cs::kTopAnchor);
    Place(fullNote, atlas, cs::kFullNote, 1, cs::kFullNotePos, false, cs::kTopAnchor);
    PlaceTile(effectSprite, effect, cs::kEffectPos, cs::kTopAnchor);
    // PlaceTile has just given the sprite the masked style, so the additive one must be set after
    // it.
    if (effect.TileCount() > 0) Style(effectSprite, SPRITE_ADD);

    // The lists come first: showing them reads their entries, and the scrollbar is measured from
    // the length of the material list.
    BuildItemList();
    BuildMaterialList();
    ShowItemList();
    ShowMaterialList();
    phase = PHASE_PICK;
    counter = 0;
    BuildScrollbar();
}

void CComposeStage::Leave() { g_advScene.se.Unload(); }

void CComposeStage::BuildItemList() {
    itemList.clear();
    for (int i = 0; i < cs::kItems; ++i)
        if (Save().itemStock[i] > 0) itemList.push_back(i);
}

int CComposeStage::MaxScroll() const {
    // With all 23 materials held and 11 rows visible the limit is 12; with 11 or fewer held it is
    // 0.
    return std::max(0, static_cast<int>(materialList.size()) - cs::kVisibleMaterials);
}

void CComposeStage::BuildMaterialList() {
    materialList.clear();
    for (int m = 0; m < cs::kMaterials; ++m)
        if (Save().itemStock[cs::kFirstMaterialStock + m] > 0) materialList.push_back(m);
    // A material that runs out shortens the list. With 12 entries and scroll 1, losing one makes
    // the limit 0, and the scroll has to follow.
    scroll = std::min(scroll, MaxScroll());
}

// Redraws one list from nothing: it hides all rows, unties the buttons, wipes the numbers and then
// fills the visible rows starting at entry `first`. Callers pass the full widget count as `count`,
// since any widget may be showing from an earlier scroll position.
void CComposeStage::ShowList(const std::vector<int32_t>& list, int first, int count, CScreenWidget* rows,
                             CUIButton* buttons, int buttonCount, CCellImage& overlay, CAlphaPlane& plane,
                             CSpriteImageSV& overlaySprite, int stockBase, POINT (*rowPos)(int)) {
    for (int i = 0; i < count; ++i) rows[i].sprite.Show(FALSE);
    for (int j = 0; j < buttonCount; ++j) {
        buttons[j].enabled = 0;
        // The button must let go of its old row widget, which may now be hidden or belong to
        // another button.
        buttons[j].sprite = nullptr;
    }
    if (overlay.HasPixels()) {
        overlay.Fill(RGB(0, 0, 0), nullptr);
        // A plane of zeros makes the whole overlay invisible, so only digits drawn below will
        // show.
        plane.Fill(0);
        overlaySprite.Invalidate();
    }
    for (int j = 0; j < buttonCount && first + j < static_cast<int>(list.size()); ++j) {
        // Row and entry differ once the list is scrolled. With first 3, row 2 shows list[5]; if
        // that is material 9, its widget moves to (0, 290), its stock is read from itemStock[14],
        // and the number is drawn at y 78 of the panel, which is 298 on the screen.
        const int entry = list[static_cast<size_t>(first + j)];
        const int stock = Save().itemStock[stockBase + entry];
        if (overlay.HasPixels() && digits.image.HasPixels())
            DrawNumberToImage(&overlay, &plane, &digits.image, digits.plane.Bytes() ? &digits.plane : nullptr,
                              cs::kStockX, cs::StockY(j), stock, 2, cs::kDigitWidth);
        const POINT at = rowPos(j);
        CScreenWidget& row = rows[entry];
        if (row.image.HasPixels()) {
            row.sprite.SetPosXY(at.x, at.y);
            row.sprite.Show(TRUE);
            buttons[j].SetSprite(&row.sprite, row.plane.Bytes() ? kNoKey : kWidgetKey);
        }
        // The command carries the row j, not the entry, so the pick handlers must look it up in
        // the list again.
        buttons[j].SetCommandXYWH(rows == itemRows ? cs::CMD_ITEM : cs::CMD_MATERIAL, j, at.x, at.y, cs::kRowWidth,
                                  cs::kRowHeight);
        // This follows SetSprite so that the newly tied widget drops any look left from its last
        // use.
        buttons[j].SetState(CUIButton::NORMAL);
        // SetCommandXYWH has just enabled the button, so the stock test has to come after it.
        buttons[j].enabled = stock != 0 ? 1 : 0;
    }
}

void CComposeStage::ShowItemList() {
    ShowList(itemList, 0, cs::kItems, itemRows, itemButtons, cs::kItems, itemNumbers, itemNumbersPlane,
             itemNumbersSprite, 0, cs::ItemRowPos);
}

void CComposeStage::ShowMaterialList() {
    ShowList(materialList, scroll, cs::kMaterials, materialRows, materialButtons, cs::kVisibleMaterials,
             materialNumbers, materialNumbersPlane, materialNumbersSprite, cs::kFirstMaterialStock, cs::MaterialRowPos);
}

void CComposeStage::BuildScrollbar() {
    // Measure fills in the thumb's height and the scale, used here as track pixels per scrolled
    // row: PlaceThumb multiplies by it and DragTo divides.
    CScrollList::Measure(static_cast<int>(materialList.size()), cs::kVisibleMaterials, cs::kTrack, &scale, &thumbHeight);
    // The thumb's four looks side by side: top, middle rows, bottom.
    thumbSprite.Remove();
    // The sprite is removed before this because it still refers to the image and plane being
    // destroyed.
    thumb.Destroy();
    thumbPlane.Destroy();
    const int w = thumbPieces.Width();
    if (thumbPieces.HasPixels() && thumbHeight > 0 && thumb.Create(w, thumbHeight)) {
        const bool masked = thumbPiecesPlane.Bytes() && thumbPlane.Create(w, thumbHeight);
        // Each piece spans the full width, so one call draws it for all four looks, in the image
        // and, if there is one, in the mask.
        auto piece = [&](int sourceY, int y, int h) {
            const RECT src{0, sourceY, w, sourceY + h};
            thumbPieces.Draw(&thumb, 0, y, &src, nullptr, kNoKey);
            if (masked) CombinePlanes(0, &thumbPlane, 0, y, &thumbPiecesPlane, &src);
        };
        // The middle is filled first, and its last piece is cut to fit. For a height of 40, pieces
        // of 12 and 4 rows go to y 12 and 24, and the two ends to 0 and 28.
        for (int y = cs::kThumbPiece; y < thumbHeight - cs::kThumbPiece; y += cs::kThumbPiece)
            piece(cs::kThumbPiece, y, std::min(cs::kThumbPiece, thumbHeight - cs::kThumbPiece - y));
        // A thumb lower than one piece gets a clipped top and no bottom. At a height of 20 the
        // ends overlap from y 8, and the bottom, drawn last, wins.
        piece(0, 0, std::min(cs::kThumbPiece, thumbHeight));
        if (thumbHeight > cs::kThumbPiece) piece(2 * cs::kThumbPiece, thumbHeight - cs::kThumbPiece, cs::kThumbPiece);
        thumb.SetCellSize(cs::kThumbWidth, thumbHeight);
        thumbSprite.SetImage(&thumb, 0);
        if (masked) Style(thumbSprite, SPRITE_MASKED, 0, &thumbPlane);
        else {
            SpriteStyle st;
            st.colourKey = static_cast<int32_t>(kWidgetKey);
            thumbSprite.SetStyle(&st);
        }
        thumbSprite.PlaceAboveSV(cs::kAnchor);
        thumbSprite.Show(TRUE);
        thumbButton.SetSprite(&thumbSprite, masked ? kNoKey : kWidgetKey);
        thumbButton.SetState(CUIButton::NORMAL);
    }
    PlaceThumb();
}

void CComposeStage::PlaceThumb() {
    // The position is cut to whole pixels: scroll 3 at a scale of 12.5 gives 262 + 37 = 299.
    const int y = cs::kTrackY + static_cast<int>(scroll * static_cast<double>(scale));
    if (thumb.HasPixels()) thumbSprite.SetPosXY(cs::kTrackX, y);
}

void CComposeStage::DragTo(int y) {
    // Subtracting the grab offset keeps the thumb under the point where it was seized. With grab
    // offset 5 and scale 10, y 300 gives 33 and so row 3.
    const double offset = std::max(0, y - grabOffset - cs::kTrackY);
    // A scale of 0 would divide by zero, so it counts as no scrolling.
    int s = scale > 0 ? static_cast<int>(offset / static_cast<double>(scale)) : 0;
    s = std::max(0, std::min(s, MaxScroll()));
    // Most small moves stay within the same row, and leaving here saves redrawing the list.
    if (s == scroll) return;
    scroll = s;
    ShowMaterialList();
    PlaceThumb();
}

void CComposeStage::FindRecipe() {
    result = -1;
    // The count is hidden up front so that both early exits leave it hidden.
    ownedSprite.Show(FALSE);
    if (item < 0 || material < 0) {
        resultIcon.Show(FALSE);
        resultText.Show(FALSE);
        return;
    }
    result = FindComposeResult(g_game.tables, item, material);
    if (result < 0) {
        // No recipe for the pair: nothing to show, nothing to make.
        resultIcon.Show(FALSE);
        resultText.Show(FALSE);
        return;
    }
    const int count = Save().GetRegister(cs::kFirstOwnedRegister + result);
    // Tile 0 stands for a result not yet owned, and equipment starts at tile 1. Result 7 shows
    // tile 0 with none owned and tile 8 with two.
    const int tile = count >= 1 ? result + 1 : 0;
    ShowTile(resultIcon, itemIcons, tile);
    ShowTile(resultText, itemInfo, tile);
    if (count >= 1 && owned.HasPixels() && digits.image.HasPixels()) {
        owned.Fill(RGB(0, 0, 0), nullptr);
        ownedPlane.Fill(0);
        DrawNumberToImage(&owned, &ownedPlane, &digits.image, digits.plane.Bytes() ? &digits.plane : nullptr, 0, 0,
                          count, 1, cs::kDigitWidth);
        ownedSprite.Invalidate();
        ownedSprite.Show(TRUE);
    }
    // The large pictures are chosen now for the end of the animation and ignore the owned count.
    // The text sheet has no tile for unowned results, so its index is not shifted by one.
    if (bigIcon.tileSet) ShowTileFrame(bigIcon, itemIcons, result + 1);
    if (bigText.tileSet) ShowTileFrame(bigText, resultInfo, result);
    bigIcon.Show(FALSE);
    bigText.Show(FALSE);
}

int CComposeStage::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The controls are cut off during a drag and outside the picking phase, so no hover or click
    // reaches them then.
    if (phase == PHASE_PICK && !dragging) controls.Dispatch(msg, wParam, lParam);
    // A command posted before the phase changed can still arrive afterwards. It is dropped, or a
    // late click could change the picks during the animation.
    if (phase != PHASE_PICK && msg >= UIM_HOTSPOT_LCLICK - 1 && msg <= UIM_RADIO_SELECTED) return 0;
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (msg) {
    case WM_MOUSEMOVE:
        if (dragging) DragTo(p.y);
        break;
    case WM_LBUTTONDOWN:
        if (phase == PHASE_PICK && thumb.HasPixels() && thumbSprite.HitTest(p, TRUE)) {
            // The controls have already seen this press, so the thumb button can show its pressed
            // look before the drag takes over.
            dragging = 1;
            grabOffset = p.y - thumbSprite.dest.top;
        }
        break;
    case WM_LBUTTONUP:
        if (dragging) {
            dragging = 0;
            // The controls missed every move of the drag, so they get one now to drop the looks of
            // those the pointer has left.
            controls.Dispatch(WM_MOUSEMOVE, 0, lParam);
            DragTo(p.y);
        }
        [[fallthrough]];
    // Releasing either button dismisses the result. After a drag the phase is still PICK, so the
    // test below fails and nothing more happens.
    case WM_RBUTTONUP:
        // Only once the result has been counted: a click that arrives as
        // the animation ends must not skip it.
        if (phase == PHASE_DONE && counter > 0) Reset();
        break;
    case UIM_BUTTON_CLICK:
        switch (wParam) {
        case cs::CMD_ITEM: PickItem(static_cast<int>(lParam)); break;
        case cs::CMD_MATERIAL: PickMaterial(static_cast<int>(lParam)); break;
        case cs::CMD_SCROLL: Scroll(static_cast<int>(lParam)); break;
        case cs::CMD_BUTTON:
            // This only records a request; the stage stays on the stack until the manager applies
            // it in a later Update.
            if (lParam == cs::BUTTON_BACK) g_stageManager.SetStage(STAGE_RETURN, STAGE_OVERLAY, stageId);
            else if (lParam == cs::BUTTON_COMPOSE) Compose();
            break;
        default: break;
        }
        break;
    default: break;
    }
    return 0;
}

void CComposeStage::PickItem(int j) {
    // The row arrives through a posted message, so it is checked against the list as it stands
    // now.
    if (j < 0 || j >= static_cast<int>(itemList.size())) return;
    item = itemList[static_cast<size_t>(j)];
    ShowTile(itemIcon, materialIcons, item);
    ShowTile(itemText, materialInfo, item);
    FindRecipe();
}

void CComposeStage::PickMaterial(int j) {
    // Row 2 at scroll 3 means list[5]; if that is material 9, its tile is 14, after the five
    // items.
    const int at = scroll + j;
    if (j < 0 || at >= static_cast<int>(materialList.size())) return;
    material = materialList[static_cast<size_t>(at)];
    ShowTile(materialIcon, materialIcons, material + cs::kItems);
    ShowTile(materialText, materialInfo, material + cs::kItems);
    FindRecipe();
}

void CComposeStage::Scroll(int direction) {
    // Arrow 0, the upper one, moves toward the start of the list and the other toward its end; at
    // either limit the scroll stays put.
    scroll = direction == 0 ? std::max(0, scroll - 1) : std::min(MaxScroll(), scroll + 1);
    ShowMaterialList();
    PlaceThumb();
}

void CComposeStage::Compose() {
    // A pair without a recipe makes nothing.
    if (item < 0 || material < 0 || result < 0) return;
    // Leaving the picking phase is also what shuts out the controls in OnMessage until Reset.
    phase = PHASE_START;
    counter = 0;
    PlaySe(cs::kSeStart);
}

// Advances the sequence by one step per call. START takes two calls and ANIMATE 63, with the
// counter going from 0 to 62, so the result is booked on the 66th call after Compose.
void CComposeStage::Update() {
    switch (phase) {
    case PHASE_START:
        if (counter == 0) {
            PlaySe(cs::kSeStart);
            itemText.Show(FALSE);
            materialText.Show(FALSE);
            resultIcon.Show(FALSE);
            resultText.Show(FALSE);
            ownedSprite.Show(FALSE);
            dimSprite.Show(dim.HasPixels() ? TRUE : FALSE);
            Blend();
            ++counter;
        } else {
            phase = PHASE_ANIMATE;
            counter = 0;
        }
        break;
    case PHASE_ANIMATE:
        if (counter == 0) {
            itemIcon.Show(FALSE);
            materialIcon.Show(FALSE);
            effectSprite.Show(effect.TileCount() > 0 ? TRUE : FALSE);
        }
        // Each tile lasts two updates: counters 0 to 62 give tiles 0 to 31, which fits a sheet of
        // 32.
        if (effect.TileCount() > 0) ShowTileFrame(effectSprite, effect, counter / 2);
        if (counter >= cs::kFadeFirst && counter <= cs::kFadeLast && bigIcon.tileSet) {
            // The alpha rises by 16 per update, from 15 at counter 47 to 239 at counter 61.
            Style(bigIcon, SPRITE_ALPHA, cs::FadeAlpha(counter));
            bigIcon.Show(TRUE);
        }
        if (counter == cs::kAnimationUpdates - 1) {
            // The last update ends the fade by giving the icon its plain masked style again.
            if (bigIcon.tileSet) Style(bigIcon, SPRITE_MASKED);
            effectSprite.Show(FALSE);
            phase = PHASE_DONE;
            counter = 0;
            break;
        }
        ++counter;
        break;
    case PHASE_DONE:
        // Only the first update of this phase books the result. Later ones just count, and a
        // counter above 0 tells OnMessage that a click may now dismiss the panel.
        if (counter++ != 0) break;
        {
            const int reg = cs::kFirstOwnedRegister + result;
            const int count = Save().GetRegister(reg);
            // The count is tested before the addition: going from 4 to 5 shows no note, while at 5
            // the note appears, the count stays 5 and the ingredients are still spent.
            if (count >= cs::kMaxOwned) fullNote.sprite.Show(fullNote.image.HasPixels() ? TRUE : FALSE);
            Save().SetRegister(reg, std::min(SumHeld(count, 1), cs::kMaxOwned));
            // No stock check is made here: it rests on the lists offering only entries in stock
            // and on Reset clearing the picks after each synthesis.
            Save().itemStock[item] -= 1;
            Save().itemStock[cs::kFirstMaterialStock + material] -= 1;
            // The lists are rebuilt at once, but the rows on the screen keep their old numbers
            // until Reset shows the lists again.
            BuildItemList();
            BuildMaterialList();
            PlaySe(cs::kSeResult);
            resultPanel.sprite.Show(resultPanel.image.HasPixels() ? TRUE : FALSE);
            bigIcon.Show(bigIcon.tileSet ? TRUE : FALSE);
            bigText.Show(bigText.tileSet ? TRUE : FALSE);
        }
        break;
    default: break;
    }
}

void CComposeStage::Reset() {
    dimSprite.Show(FALSE);
    resultPanel.sprite.Show(FALSE);
    bigIcon.Show(FALSE);
    bigText.Show(FALSE);
    fullNote.sprite.Show(FALSE);
    phase = PHASE_PICK;
    counter = 0;
    // The picks must be cleared before FindRecipe runs below; with no pick it hides the result's
    // icon, text and count.
    item = material = result = -1;
    itemIcon.Show(FALSE);
    itemText.Show(FALSE);
    materialIcon.Show(FALSE);
    materialText.Show(FALSE);
    ShowItemList();
    ShowMaterialList();
    FindRecipe();
    // The material list may have become shorter, which changes both the thumb's height and the
    // scale.
    BuildScrollbar();
    PlaceThumb();
    Blend();
}
