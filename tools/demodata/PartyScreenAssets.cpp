// The party screens' pictures and sounds, drawn from their geometry tables:
// the shared atlas of buttons, tabs, panels, digits and bars, the labels,
// name plates, help and portraits; the magic slot screen's rows, icons and
// info; the item screen's rows, pictures and info; the deployment's
// background; the MVP sheet, backgrounds and cut-ins; their voices.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AtlasDrawing.h"
#include "DemoData.h"
#include "MagicTable.h"
#include "OggWriter.h"
#include "battle/BattleGeometry.h"
#include "battle/BattlePrepGeometry.h"
#include "battle/MvpGeometry.h"
#include "stage/PartyScreenGeometry.h"
#include "training/SetItemGeometry.h"
#include "training/SetMagicGeometry.h"

namespace {

namespace ps = party_screen;
namespace sm = set_magic_screen;
namespace si = set_item_screen;
namespace bp = battle_prep_screen;
namespace mv = mvp_screen;
using namespace demodata;

constexpr const char* kTabNames[ps::kTabs] = {"DEPLOY", "MAGIC", "ITEMS"};
// The list rows end where the scroll arrows begin.
constexpr int kRowShown = ps::kScrollArrowX - ps::RowPos(0).x;

std::string Wm2Of(const std::string& bmp) { return bmp.substr(0, bmp.size() - 4) + ".wm2"; }

void AddMasked(DemoSink& sink, const std::string& bmp, const Picture& p, const Mask& m) {
    sink.Add(bmp, kData01, PACK_LZSS, EncodeBmp24(p));
    sink.Add(Wm2Of(bmp), kData01, PACK_LZSS, EncodeWm2(m));
}

// A column (or grid) of named cells as a masked sheet of its own.
void CellSheet(DemoSink& sink, const char* path, int w, int h, int cellW, int cellH, uint32_t fill,
               std::string (*name)(int)) {
    Picture p(w, h, 0);
    Mask m(w, h, 0);
    Cells(p, &m, RECT{0, 0, w, h}, cellW, cellH, fill, name);
    AddMasked(sink, path, p, m);
}

// A one-tile sheet of a figure (body and head) with its sheet's name, at
// the path the format makes of the name.
void Figure(DemoSink& sink, const char* format, const char* name, int w, int h, uint32_t colour) {
    Picture tile(w, h, 0);
    Mask mask(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::hypot((x - w / 2.0) / (w * 0.4), (y - h * 0.6) / (h * 0.4)) <= 1.0 ||
                std::hypot((x - w / 2.0) / (w * 0.17), (y - h * 0.2) / (h * 0.13)) <= 1.0) {
                tile.At(x, y) = colour;
                mask.At(x, y) = 255;
            }
    DrawLabel(tile, w / 2 - 60, h / 2, 24, name, 0x00FFFFFF);
    ApplyAlpha(tile, mask);
    char path[64];
    std::snprintf(path, sizeof path, format, name);
    sink.Add(path, kData01, PACK_LZSS, EncodeTil(tile, w, h));
}

void DrawAtlas(DemoSink& sink) {
    Picture p(ps::kAtlasWidth, ps::kAtlasHeight, 0);
    Mask m(ps::kAtlasWidth, ps::kAtlasHeight, 0);
    // The list panels' names in the band below their rows.
    auto listPanel = [&](const RECT& r, int rows, const char* name) {
        const int band = ps::RowPos(rows).y - ps::kListPanelPos.y;
        NamedInBand(p, m, r, 0x00202838, name, band, H(r) - band);
    };
    listPanel(ps::kMagicListPanel, sm::kRows, "MAGIC LIST");
    listPanel(ps::kItemListPanel, si::kRows, "ITEM LIST");
    for (int k = 0; k < ps::kTabs; ++k) Looks(p, m, ps::TabSource(k), kTabNames[k]);
    Looks(p, m, ps::kStartButton, "START");
    Looks(p, m, ps::kOkButton, "OK");
    // The slot panel's name above the slots.
    NamedInBand(p, m, ps::kSlotPanel, 0x00283020, "SLOTS", 0, sm::SlotPos(0).y - ps::kSlotPanelPos.y);
    Looks(p, m, ps::ArrowSource(0), "PREV");
    Looks(p, m, ps::ArrowSource(1), "NEXT");
    // The status panel stops short of the first tab, which stands beside it.
    const RECT status{ps::kStatusPanel.left, ps::kStatusPanel.top,
                      ps::kStatusPanel.left + std::min(W(ps::kStatusPanel), ps::TabPos(0).x - ps::kStatusPos.x),
                      ps::kStatusPanel.bottom};
    Whole(p, m, status, 0x00302028, "");
    DrawLabel(p, ps::kStatusPanel.left + 4, ps::kStatusPanel.top + 9, 12, "HP", 0x00FFFFFF, &m);
    DrawLabel(p, ps::kStatusPanel.left + 4, ps::kStatusPanel.top + 37, 12, "MP", 0x00FFFFFF, &m);
    DrawLabel(p, ps::kStatusPanel.left + 130, ps::kStatusPanel.top + 9, 12, "Mg", 0x00FFFFFF, &m);
    DrawLabel(p, ps::kStatusPanel.left + 130, ps::kStatusPanel.top + 29, 12, "Sp", 0x00FFFFFF, &m);
    DrawLabel(p, ps::kStatusPanel.left + 130, ps::kStatusPanel.top + 49, 12, "Ar", 0x00FFFFFF, &m);
    static constexpr uint32_t kDigitColours[3] = {0x00FFFFFF, 0x00FFD040, 0x0080FF80};
    for (int k = 0; k < 3; ++k) Digits(p, m, ps::DigitStrip(k), ps::kDigitWidth, ps::kDigitHeight, kDigitColours[k]);
    p.FillRect(ps::kHpBar.left, ps::kHpBar.top, W(ps::kHpBar), H(ps::kHpBar), 0x0020E040);
    m.FillRect(ps::kHpBar.left, ps::kHpBar.top, W(ps::kHpBar), H(ps::kHpBar), 255);
    p.FillRect(ps::kMpBar.left, ps::kMpBar.top, W(ps::kMpBar), H(ps::kMpBar), 0x002060FF);
    m.FillRect(ps::kMpBar.left, ps::kMpBar.top, W(ps::kMpBar), H(ps::kMpBar), 255);
    Looks(p, m, ps::ScrollArrowSource(0), "^");
    Looks(p, m, ps::ScrollArrowSource(1), "v");
    // The thumb's pieces: a rounded top and bottom over a plain middle.
    for (const RECT& r : {ps::kThumbTop, ps::kThumbMiddle, ps::kThumbBottom})
        for (int look = 0; look < 4; ++look) {
            const int x = r.left + look * ps::kThumbWidth;
            p.FillRect(x + 2, r.top, ps::kThumbWidth - 4, H(r), kLookColours[look] + 0x00202020);
            m.FillRect(x + 2, r.top, ps::kThumbWidth - 4, H(r), 255);
        }
    AddMasked(sink, ps::kAtlas, p, m);
}

void DrawSheets(DemoSink& sink) {
    // The screen labels stop short of the OK button, which stands over
    // their right end.
    {
        static const char* kNames[ps::kLabelCells] = {"DEPLOYMENT", "MAGIC SLOTS", "ITEMS (BATTLE)", "ITEMS"};
        const int shown = std::min(ps::kLabelWidth, ps::kOkPos.x - ps::kLabelPos.x);
        Picture labels(ps::kLabelWidth, ps::kLabelHeight * ps::kLabelCells, 0);
        Mask labelMask(labels.width, labels.height, 0);
        for (int n = 0; n < ps::kLabelCells; ++n)
            DrawPanel(labels, &labelMask, 0, n * ps::kLabelHeight, shown, ps::kLabelHeight, 0x00503020, kNames[n]);
        AddMasked(sink, ps::kLabels, labels, labelMask);
    }
    CellSheet(sink, ps::kNamePlates, ps::kNamePlateWidth, ps::kNamePlateHeight * ps::kMembers, ps::kNamePlateWidth,
              ps::kNamePlateHeight, 0x00304050, [](int n) { return "MEMBER " + std::to_string(n); });
    CellSheet(sink, ps::kHelp, ps::kHelpWidth, ps::kHelpHeight * ps::kHelpCells, ps::kHelpWidth, ps::kHelpHeight,
              0x00204030, [](int n) {
                  static const char* kNames[ps::kHelpCells] = {"help: deployment", "help: magic",    "help: items",
                                                               "help: start / OK", "help: previous", "help: next"};
                  return std::string(kNames[n]);
              });
    for (int c = 0; c < ps::kMembers; ++c)
        Figure(sink, ps::kPortraitFormat, ps::kPortraits[c], ps::kPortraitWidth, ps::kPortraitHeight,
               0x00604050 + 0x00100810 * static_cast<uint32_t>(c % 6));
}

void DrawMagicSheets(const DemoContext& context, DemoSink& sink) {
    Picture rows(sm::kRowSheetWidth, sm::kRowSheetHeight, 0);
    Mask rowMask(sm::kRowSheetWidth, sm::kRowSheetHeight, 0);
    for (int k = 0; k < sm::kKinds; ++k) {
        Looks(rows, rowMask, sm::RowSource(k, false), "magic " + std::to_string(k), kRowShown);
        Looks(rows, rowMask, sm::RowSource(k, true), "magic " + std::to_string(k) + " UP", kRowShown);
    }
    AddMasked(sink, sm::kRowSheet, rows, rowMask);
    // Icons of their own colours, so a slot shows whose icon it carries.
    Picture icons(sm::kIconsWidth, sm::kIconsHeight, 0);
    Mask iconMask(sm::kIconsWidth, sm::kIconsHeight, 0);
    for (int n = 0; n < sm::kIconCount; ++n)
        DrawPanel(icons, &iconMask, (n % sm::kIconsPerRow) * sm::kIconSize, (n / sm::kIconsPerRow) * sm::kIconSize,
                  sm::kIconSize, sm::kIconSize, 0x00402010 + 0x00040208 * static_cast<uint32_t>(n),
                  std::to_string(n / 2) + (n % 2 ? "+" : ""));
    AddMasked(sink, sm::kIcons, icons, iconMask);
    // Info cell 2k is magic kind k, 2k + 1 its upgrade (row k + 24); each
    // says the side its magic aims at.
    constexpr int kKinds = 24;
    Picture info(ps::kInfoWidth, ps::kInfoHeight * sm::kInfoCells, 0);
    Mask infoMask(info.width, info.height, 0);
    Cells(info, &infoMask, RECT{0, 0, info.width, info.height}, ps::kInfoWidth, ps::kInfoHeight, 0x00302840,
          [](int n) { return "magic " + std::to_string(n / 2) + (n % 2 ? " UP" : "") + "   MP"; });
    const std::vector<MagicRow> magic = MagicRows(context, 2 * kKinds);
    for (int n = 0; n < sm::kInfoCells; ++n)
        DrawLabel(info, 4, n * ps::kInfoHeight + 42, 12, AimedAt(magic[static_cast<size_t>(n / 2 + n % 2 * kKinds)]),
                  0x00FFE080, &infoMask);
    AddMasked(sink, sm::kInfo, info, infoMask);
    // The small digits of the MP costs (set2number) are the battle menus'
    // sheet, drawn with those.
}

void DrawItemSheets(DemoSink& sink) {
    Picture rows(si::kRowSheetWidth, si::kRowSheetHeight, 0);
    Mask rowMask(si::kRowSheetWidth, si::kRowSheetHeight, 0);
    Picture held(si::kHeldWidth, si::kHeldHeight * si::kItems, 0);
    Mask heldMask(held.width, held.height, 0);
    for (int i = 0; i < si::kItems; ++i) {
        Looks(rows, rowMask, si::RowSource(i), "item " + std::to_string(i), kRowShown);
        Looks(held, heldMask, si::HeldSource(i), "ITEM " + std::to_string(i));
    }
    AddMasked(sink, si::kRowSheet, rows, rowMask);
    AddMasked(sink, si::kHeldSheet, held, heldMask);
    CellSheet(sink, si::kInfo, ps::kInfoWidth, ps::kInfoHeight * si::kItems, ps::kInfoWidth, ps::kInfoHeight,
              0x00403020, [](int n) { return "item " + std::to_string(n) + " info"; });
}

void DrawDeployment(DemoSink& sink) {
    // A frame around the field; the field itself shows through.
    Picture p(bp::kBackgroundWidth, bp::kBackgroundHeight, 0x00305070);
    Mask m(bp::kBackgroundWidth, bp::kBackgroundHeight, 0);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (x < 6 || y < 6 || x >= p.width - 6 || y >= p.height - 6) m.At(x, y) = 200;
    // The party's status panel lies on the picture's top-left (the field's
    // corner under the screen's): a box right of the portrait, labelled
    // beside the numbers and bars the stage draws into it.
    const int portraitW = kHudSheets[SHEET_ALLY_PORTRAIT].tileW;
    p.FillRect(portraitW, 0, bp::kPanelWidth[0] - portraitW, bp::kPanelHeight, 0x00283848);
    p.FrameRect(portraitW, 0, bp::kPanelWidth[0] - portraitW, bp::kPanelHeight, 0x00FFFFFF);
    m.FillRect(portraitW, 0, bp::kPanelWidth[0] - portraitW, bp::kPanelHeight, 255);
    const bp::Number* n = bp::kMemberNumbers;
    DrawLabel(p, portraitW + 3, 8, 14, "STATUS", 0x00FFFFFF, &m);
    DrawLabel(p, portraitW + 4, n[0].y + 2, 12, "HP", 0x00FFFFFF, &m);
    DrawLabel(p, portraitW + 4, n[2].y + 2, 12, "MP", 0x00FFFFFF, &m);
    for (int k = 0; k < 3; ++k)
        DrawLabel(p, n[4 + k].x - 26, n[4 + k].y + 2, 12, std::array{"Mg", "Sp", "Ar"}[k], 0x00FFFFFF, &m);
    DrawLabel(p, 12, bp::kPanelHeight + 10, 16, "set4 (deployment)", 0x00FFFFFF, &m);
    AddMasked(sink, bp::kBackground, p, m);
}

void DrawMvp(DemoSink& sink) {
    Picture p(mv::kSheetWidth, mv::kSheetHeight, 0);
    Mask m(mv::kSheetWidth, mv::kSheetHeight, 0);
    Cells(p, &m, mv::kIcons, mv::kIconSize, mv::kIconSize, 0x00605020, [](int n) { return "i" + std::to_string(n); });
    for (int c = 0; c < mv::kCharacters; ++c) {
        Whole(p, m, mv::TitleSource(c), 0x00604010, "MVP: character " + std::to_string(c));
        Whole(p, m, mv::PanelSource(c), 0x00283848, "");
        const RECT r = mv::PanelSource(c);
        static const char* kLabels[6] = {"HP", "MP", "AP", "Mg", "Sp", "Ar"};
        for (int g = 0; g < 6; ++g)
            DrawLabel(p, r.left + mv::kScorePos[g].x - 40, r.top + mv::kScorePos[g].y, 14,
                      std::string(kLabels[g]) + " +", 0x00FFFFFF, &m);
        DrawLabel(p, r.left + 8, r.top + 6, 14, "score panel " + std::to_string(c), 0x00FFFFFF, &m);
    }
    // The caption stops short of the first item icon, which stands over
    // the rest of it.
    const RECT caption{mv::kCaption.left, mv::kCaption.top,
                       mv::kCaption.left + std::min(W(mv::kCaption), mv::IconPos(0).x - mv::kCaptionPos.x),
                       mv::kCaption.bottom};
    Whole(p, m, caption, 0x00403030, "DROPPED ITEMS");
    AddMasked(sink, mv::kSheet, p, m);
    for (int b = 1; b <= mv::kCharacters; ++b) {
        Picture bg(800, 600, 0x00181828 + 0x00080400 * static_cast<uint32_t>(b));
        DrawLabel(bg, 480, 20, 24, "mvpbg" + std::to_string(b), 0x00FFFFFF);
        char path[64];
        std::snprintf(path, sizeof path, mv::kBackgroundFormat, b);
        sink.Add(path, kData01, PACK_LZSS, EncodeBmp24(bg));
    }
    for (int c = 0; c < mv::kCharacters; ++c)
        Figure(sink, mv::kCutInFormat, mv::kCutIns[c], mv::kCutInWidth, mv::kCutInHeight,
               0x00803040 + 0x00102000 * static_cast<uint32_t>(c));
}

}  // namespace

DEMODATA_GENERATOR(PartyScreenPictures) {
    DrawAtlas(sink);
    DrawSheets(sink);
    DrawMagicSheets(context, sink);
    DrawItemSheets(sink);
    DrawDeployment(sink);
    DrawMvp(sink);
    return true;
}

DEMODATA_GENERATOR(PartyScreenSounds) {
    auto add = [&](const std::string& path, std::vector<double> notes, double seconds) {
        auto bytes = EncodeOggVorbis(SynthesizeNotes(notes, seconds, 1, 22050), 1, 22050);
        if (bytes.empty()) sink.Fail("cannot encode " + path);
        else sink.Add(path, kData00, PACK_PLAIN, std::move(bytes));
    };
    // The battle-start voices of characters 0..3, both variants.
    for (const char* letter : {"A", "B", "C", "D"})
        for (const char* variant : {"00", "01"})
            add(std::string("data\\audio\\voice\\VS") + letter + "03_" + variant + ".ogg", {440.0, 523.25}, 0.4);
    for (const char* voice : mv::kVoices)
        add(std::string("data\\audio\\voice\\") + voice + ".ogg", {392.0, 587.3}, 0.4);
    add(std::string("data\\audio\\se\\") + mv::kSe + ".ogg", {783.99, 1046.5}, 0.3);
    return sink.errors.empty();
}
