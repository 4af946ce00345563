// The training week's screens, drawn from their geometry tables: the setup
// atlas "tr.bmp", the run's "tm.bmp" with its scene "BS009" (background,
// props and the girls' animation sheets), the result's "result.bmp" and the
// mock battle's "mogi.bmp", each with its mask.
#include <cstdio>
#include <string>

#include "AtlasDrawing.h"
#include "DemoData.h"
#include "OggWriter.h"
#include "training/TrainingGeometry.h"

namespace ts = training_screen;
namespace su = training_screen::setup;
namespace rn = training_screen::run;
namespace rs = training_screen::result;
namespace mk = training_screen::mock;

namespace {

using namespace demodata;

constexpr const char* kKindNames[ts::kKinds] = {"HP", "MAGIC", "SPEED", "GUARD", "REST", "MOCK"};
constexpr uint32_t kGirlColours[ts::kGirls] = {0x00E07090, 0x0070A0E0, 0x0090D070, 0x00D0A050, 0x00A080E0};

std::string Number(const char* pattern, int n) {
    char name[48];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// A tile sheet of `tiles` frames of one figure, each frame marked by its
// number and a bar that grows with it.
void Figure(DemoSink& sink, const std::string& name, int w, int h, int tiles, uint32_t colour) {
    Picture sheet(w * tiles, h, 0);
    Mask mask(w * tiles, h, 0);
    for (int t = 0; t < tiles; ++t) {
        DrawPanel(sheet, &mask, t * w, 0, w, h, colour, std::to_string(t));
        sheet.FillRect(t * w + 4, h - 8, (w - 8) * (t + 1) / tiles, 4, 0x00FFFFFF);
    }
    ApplyAlpha(sheet, mask);
    sink.Add(rn::kTileFolder + name, kData01, PACK_LZSS, EncodeTil(sheet, w, h));
}

// A girl's status panel (see StatusCard) and, beside or below it, the look
// of her absence, which carries no numbers.
void PanelAndAbsence(Picture& p, Mask& m, const RECT& cell, bool below, const std::string& name, int rows,
                     int firstRowY, int labelHeight) {
    StatusCard(p, m, cell, 0x00283048, name, kStatRowNames, rows, firstRowY, 20, labelHeight);
    const int w = W(cell), h = H(cell);
    DrawPanel(p, &m, below ? cell.left : cell.left + w, below ? cell.top + h : cell.top, w, h, 0x00404040, "AWAY");
}

}  // namespace

DEMODATA_GENERATOR(TrainingSetupAtlas) {
    Picture sheet(su::kSheetWidth, su::kSheetHeight, 0);
    Mask mask(su::kSheetWidth, su::kSheetHeight, 0);
    for (int layout : {0, 1, 3}) Whole(sheet, mask, su::GridSource(layout), 0x00182838, "WEEK");
    Whole(sheet, mask, su::kBar, 0x00203040, "");
    for (int g = 0; g < ts::kGirls; ++g)
        StatusCardLooks(sheet, mask, su::GirlSource(g), "GIRL " + std::to_string(g), su::kStatusRows, su::StatusY(0),
                        su::StatusY(1) - su::StatusY(0), su::kDigitHeight);
    for (int k = 0; k < ts::kPeriods; ++k) Looks(sheet, mask, su::PeriodSource(k), std::to_string(k + 1));
    for (int k = 0; k < ts::kKinds; ++k) {
        Looks(sheet, mask, su::KindPicture(k), kKindNames[k]);
        Looks(sheet, mask, su::KindSource(k), kKindNames[k]);
    }
    Looks(sheet, mask, su::kEquip, "EQUIP");
    Looks(sheet, mask, su::kReset, "RESET");
    Looks(sheet, mask, su::kOk, "OK");
    Digits(sheet, mask, su::kDigits, su::kDigitWidth, su::kDigitHeight, 0x00FFFFFF);
    Cells(sheet, &mask, su::kHelp, su::kHelpCellWidth, su::kHelpCellHeight, 0x00203020,
          [](int n) { return "HELP " + std::to_string(n); });
    sink.Add(su::kSheet, kData01, PACK_LZSS, EncodeBmp24(sheet));
    sink.Add("data\\adv\\tr\\tr.wm2", kData01, PACK_LZSS, EncodeWm2(mask));
    return true;
}

DEMODATA_GENERATOR(TrainingRunAssets) {
    Picture sheet(rn::kSheetWidth, rn::kSheetHeight, 0);
    Mask mask(rn::kSheetWidth, rn::kSheetHeight, 0);
    for (int g = 0; g < ts::kGirls; ++g) {
        // The numbers' digits are taller than the labels: each label
        // stands at its number's middle.
        const RECT r = rn::PanelSource(g);
        PanelAndAbsence(sheet, mask, RECT{r.left, r.top, r.left + rn::kPanelCellWidth, r.top + rn::kPanelCellHeight},
                        true, "GIRL " + std::to_string(g), 7, rn::GainY(0) + (rn::kDigitHeight - 15) / 2, 15);
    }
    constexpr uint32_t kStripColours[rn::kDigitStrips] = {0x00FFFFFF, 0x0060FF60, 0x00FF6060, 0x00FFD040};
    for (int c = 0; c < rn::kDigitStrips; ++c)
        Digits(sheet, mask, rn::DigitSource(c), rn::kDigitWidth, rn::kDigitHeight, kStripColours[c]);
    Whole(sheet, mask, rn::kCaption, 0x00602040, "TRAINING");
    // The period picture stands over the season's lower left: the season's
    // name stands in the band above it.
    for (int r = 0; r < 4; ++r)
        NamedInBand(sheet, mask, rn::SeasonSource(r), 0x00306030, "SEASON " + std::to_string(r), 0,
                    rn::kPeriodPos.y - rn::kSeasonPos.y);
    for (int p = 0; p < ts::kPeriods; ++p) Whole(sheet, mask, rn::PeriodSource(p), 0x00303060, std::to_string(p + 1));
    sink.Add(rn::kSheet, kData01, PACK_LZSS, EncodeBmp24(sheet));
    sink.Add("data\\adv\\tr\\tm.wm2", kData01, PACK_LZSS, EncodeWm2(mask));

    Picture scene(800, 600, 0x00304828);
    sink.Add(rn::kBackground, kData00, PACK_LZSS, EncodeBmp24(scene));
    for (int k = 0; k < rn::kSceneProps; ++k) Figure(sink, Number("BS009_%02d.til", k + 1), 160, 120, 1, 0x00506070);
    for (int g = 0; g < ts::kGirls; ++g)
        Figure(sink, Number("BS009_%02d.til", rn::kFirstRestProp + g), 80, 60, 1, 0x00605040);
    // The guard training's sheets are the magic learning's portraits,
    // written with that screen.
    for (int kind : {0, 1, 2, 4})
        for (int g = 0; g < ts::kGirls; ++g) {
            char name[32];
            std::snprintf(name, sizeof name, rn::kSheetPattern[kind], rn::kGirlLetters[g]);
            Figure(sink, name, 48, 72, rn::kSheetTiles[kind], kGirlColours[g]);
        }
    return true;
}

DEMODATA_GENERATOR(TrainingResultAtlas) {
    Picture sheet(rs::kSheetWidth, rs::kSheetHeight, 0);
    Mask mask(rs::kSheetWidth, rs::kSheetHeight, 0);
    for (int g = 0; g < ts::kGirls; ++g) {
        const RECT r = rs::PanelSource(g);
        PanelAndAbsence(sheet, mask, RECT{r.left, r.top, r.left + rs::kPanelCellWidth, r.bottom}, false,
                        "WEEK " + std::to_string(g), 6, rs::NumberY(0), rs::kDigitHeight);
    }
    Whole(sheet, mask, rs::kCaption, 0x00602040, "RESULT");
    Digits(sheet, mask, rs::kDigits, rs::kDigitWidth, rs::kDigitHeight, 0x00FFFFFF);
    sink.Add(rs::kSheet, kData01, PACK_LZSS, EncodeBmp24(sheet));
    sink.Add("data\\adv\\tr\\result.wm2", kData01, PACK_LZSS, EncodeWm2(mask));

    Picture panels(mk::kPanelsWidth, mk::kPanelsHeight, 0);
    Mask panelMask(mk::kPanelsWidth, mk::kPanelsHeight, 0);
    for (int k = 0; k < mk::kChoices; ++k)
        Looks(panels, panelMask, mk::PanelSource(k), "MOCK " + std::to_string(k + 1));
    sink.Add(mk::kPanels, kData01, PACK_LZSS, EncodeBmp24(panels));
    sink.Add("data\\adv\\tr\\mogi.wm2", kData01, PACK_LZSS, EncodeWm2(panelMask));
    return true;
}

// The setup's confirmation voices of girls 0..3 and the run's summary
// sound.
DEMODATA_GENERATOR(TrainingWeekSounds) {
    std::vector<std::string> paths;
    for (const char* voice : su::kVoices) paths.push_back(std::string("data\\audio\\voice\\") + voice + ".ogg");
    paths.push_back(std::string("data\\audio\\se\\") + rn::kSummarySe + ".ogg");
    double note = 330.0;
    for (const std::string& path : paths) {
        auto bytes = EncodeOggVorbis(SynthesizeNotes({note, note * 1.25}, 0.6, 1, 22050), 1, 22050);
        if (bytes.empty()) {
            sink.Fail("cannot encode " + path);
            return false;
        }
        sink.Add(path, kData00, PACK_PLAIN, std::move(bytes));
        note *= 1.12;
    }
    return true;
}
