// The extras screens' atlases (portraits, name plates, grades, tabs, the
// back button), the galleries' thumbnail sheets and mask, and the pictures
// of the picture gallery's first page, drawn from the galleries' geometry
// and page tables; the galleries' greetings and the music room's tracks.
#include <cstdio>
#include <string>

#include "DemoData.h"
#include "OggWriter.h"
#include "Placeholders.h"
#include "screens/GalleryGeometry.h"
#include "screens/GalleryPages.h"
#include "screens/MusicRoomGeometry.h"

namespace demodata {
namespace {

namespace gs = gallery_screen;
namespace ms = music_room_screen;

// Fill colours of a cell's four looks, from left to right. kMarks holds the label suffixes under
// the same indexes, so the two tables must keep the same order.
constexpr uint32_t kLooks[4] = {0x00283850, 0x00406890, 0x00182030, 0x00404040};
constexpr const char* kMarks[4] = {"", " +", " *", " -"};
// Indexed by art row, not by letter: H comes before G. Tabs in another order must be mapped to an
// art row first, as Atlas4 does with kReplayArtRows.
constexpr const char* kArtNames[gs::kArtRows] = {"A", "B", "C", "D", "E", "F", "H", "G"};

int W(const RECT& r) { return r.right - r.left; }
int H(const RECT& r) { return r.bottom - r.top; }

// Splits rect into four columns of equal width, one per look. The division rounds down, so a width
// that is no multiple of 4 leaves up to three pixel columns undrawn at the right. The mask may be
// null for a sheet that has none.
void Cells(Picture& sheet, Mask* mask, const RECT& rect, const std::string& name) {
    const int w = W(rect) / 4;
    for (int s = 0; s < 4; ++s)
        DrawPanel(sheet, mask, rect.left + s * w, rect.top, w, H(rect), kLooks[s], name + kMarks[s]);
}

void Atlas1(DemoSink& sink) {
    Picture sheet(gs::kAtlas1Width, gs::kAtlas1Height, 0);
    Mask mask(gs::kAtlas1Width, gs::kAtlas1Height, 0);
    for (int row = 0; row < gs::kArtRows; ++row) {
        for (int f = 0; f < 3; ++f) {
            // One row per character and one column per portrait, each column lighter by 0x10 in
            // every channel: 0x00304860, 0x00405870, 0x00506880.
            DrawPanel(sheet, &mask, f * gs::kPortraitCellWidth, row * gs::kPortraitCellHeight, gs::kPortraitCellWidth,
                      gs::kPortraitCellHeight, 0x00304860 + 0x101010 * f,
                      std::string(kArtNames[row]) + " " + std::to_string(f));
        }
    }
    DrawPanel(sheet, &mask, gs::kCaption.left, gs::kCaption.top, W(gs::kCaption), H(gs::kCaption), 0x00503828,
              "EXTRAS");
    for (int j = 0; j < gs::kPageTabCount; ++j) Cells(sheet, &mask, gs::PageTabSource(j), std::to_string(j + 1));
    DrawPanel(sheet, &mask, ms::kCaption.left, ms::kCaption.top, W(ms::kCaption), H(ms::kCaption), 0x00503828, "MUSIC");
    static constexpr const char* kStripNames[6] = {"PLAY", "PAUSE", "STOP", "", "ONE", "ALL"};
    for (int r = 0; r < 6; ++r) {
        // An empty name leaves its row undrawn, but r still counts it, so the names after it keep
        // their own rows in the strip.
        if (!kStripNames[r][0]) continue;
        const int y = ms::kStrip.top + r * ms::kStripRowHeight;
        for (int c = 0; c < 4; ++c)
            DrawPanel(sheet, &mask, ms::kStrip.left + c * ms::kButtonCell, y, ms::kButtonCell, ms::kStripRowHeight,
                      kLooks[c], kStripNames[r]);
    }
    DrawPanel(sheet, &mask, gs::kFrame.left, gs::kFrame.top, W(gs::kFrame), H(gs::kFrame), 0x00203048, "");
    // Clears the mask inside an 8-pixel rim, so that only the frame's border is opaque. This must
    // follow the DrawPanel call, which makes the whole rectangle opaque.
    mask.FillRect(gs::kFrame.left + 8, gs::kFrame.top + 8, W(gs::kFrame) - 16, H(gs::kFrame) - 16, 0);
    sink.Add(gs::kAtlas1, kData01, PACK_LZSS, EncodeBmp24(sheet));
    sink.Add("data\\adv\\title\\omake1@.wm2", kData01, PACK_LZSS, EncodeWm2(mask));
}

void Atlas2(DemoSink& sink) {
    Picture sheet(gs::kAtlas2Width, gs::kAtlas2Height, 0);
    Mask mask(gs::kAtlas2Width, gs::kAtlas2Height, 0);
    for (int row = 0; row < gs::kArtRows; ++row) {
        DrawPanel(sheet, &mask, 0, row * gs::kNamePlateHeight, W(gs::kNamePlate), gs::kNamePlateHeight, 0x00283850,
                  std::string("CHARACTER ") + kArtNames[row]);
    }
    // Track t's plate lies t plate heights below the top of kTitlePlate, so the order of the
    // plates is the order of the track numbers.
    for (int t = 0; t < ms::kTracks; ++t) {
        char name[16];
        std::snprintf(name, sizeof(name), "TRACK b%02d", t);
        DrawPanel(sheet, &mask, 0, ms::kTitlePlate.top + t * ms::kTitlePlateHeight, W(ms::kTitlePlate),
                  ms::kTitlePlateHeight, 0x00382850, name);
    }
    // g is both the label and the row, counted from the top of kTagPlate: the first plate drawn,
    // 6, lies six plate heights below that top.
    for (int g = 6; g < 12; ++g) {
        DrawPanel(sheet, &mask, 0, ms::kTagPlate.top + g * ms::kTagPlateHeight, W(ms::kTagPlate), ms::kTagPlateHeight,
                  0x00503828, std::string("TAG ") + std::to_string(g));
    }
    for (int g = 0; g < 6; ++g) {
        DrawPanel(sheet, &mask, 0, gs::kGrade.top + g * gs::kGradeHeight, W(gs::kGrade), gs::kGradeHeight, 0x00285038,
                  std::string("GRADE ") + std::to_string(g));
    }
    sink.Add(gs::kAtlas2, kData01, PACK_LZSS, EncodeBmp24(sheet));
    sink.Add("data\\adv\\title\\omake2@.wm2", kData01, PACK_LZSS, EncodeWm2(mask));
}

// The music room's track list: every row's four looks, both places of
// track 20.
void Atlas3(DemoSink& sink) {
    Picture sheet(ms::kAtlas3Width, ms::kAtlas3Height, 0);
    Mask mask(ms::kAtlas3Width, ms::kAtlas3Height, 0);
    for (int t = 0; t < ms::kTracks; ++t) {
        // TrackRowFor may give a track a different rectangle once it has been heard, so both are
        // drawn. Where the two are the same, the second pass just repeats the first.
        for (bool heard : {false, true}) {
            const RECT r = ms::TrackRowFor(t, heard).source;
            char name[16];
            // The first number counts from 1 and the second is the track's file number from 0, so
            // track 0 reads "01  b00".
            std::snprintf(name, sizeof(name), "%02d  b%02d", t + 1, t);
            Cells(sheet, &mask, r, name);
        }
    }
    sink.Add(ms::kAtlas3, kData01, PACK_LZSS, EncodeBmp24(sheet));
    sink.Add("data\\adv\\title\\omake3@.wm2", kData01, PACK_LZSS, EncodeWm2(mask));
}

void Atlas4(DemoSink& sink) {
    // This atlas has no mask: the panels are drawn with a null one and only the .bmp is stored.
    // The green ground remains wherever no panel lies.
    Picture sheet(gs::kAtlas4Width, gs::kAtlas4Height, 0x0000FF00);
    for (int k = 0; k < gs::kCgCharacterTabs; ++k)
        Cells(sheet, nullptr, gs::CgCharacterTabSource(k), std::string("CG ") + kArtNames[k]);
    // The replay tabs are in an order of their own, so k is turned into an art row before the
    // letter is looked up.
    for (int k = 0; k < gs::kReplayCharacterTabs; ++k)
        Cells(sheet, nullptr, gs::ReplayCharacterTabSource(k),
              std::string("SCENE ") + kArtNames[gs::kReplayArtRows[k]]);
    const RECT& o = gs::kBackgroundOverlay;
    DrawPanel(sheet, nullptr, o.left, o.top, W(o), H(o), 0x00302030, "GALLERY");
    Cells(sheet, nullptr, gs::kBack, "BACK");
    sink.Add(gs::kAtlas4, kData01, PACK_LZSS, EncodeBmp24(sheet));
}

// One sheet: a 576x110 cell (four looks) per used slot, one above the other.
void ThumbSheet(DemoSink& sink, const char* name, int count, const std::string* labels) {
    // Only as high as the used slots need: a page of five slots gives a sheet of five cells, with
    // no blank rows below.
    Picture sheet(gs::kThumbWidth, gs::kThumbHeight * count, 0);
    for (int i = 0; i < count; ++i) {
        for (int s = 0; s < 4; ++s) {
            // The fourth look shows "?" for every slot and so does not give away its name; the
            // other three carry the label.
            DrawPanel(sheet, nullptr, s * gs::kThumbCellWidth, i * gs::kThumbHeight, gs::kThumbCellWidth,
                      gs::kThumbHeight, kLooks[s], s == 3 ? "?" : labels[i]);
        }
    }
    char path[96];
    std::snprintf(path, sizeof(path), gs::kSheetFormat, name);
    sink.Add(path, kData01, PACK_LZSS, EncodeBmp24(sheet));
}

void Thumbs(DemoSink& sink) {
    // One mask for a single row of cells, as wide as a sheet but one cell high, whatever the
    // number of slots on a page. It starts opaque and loses a 2x2 block at each corner of the four
    // looks.
    Mask plane(gs::kThumbWidth, gs::kThumbHeight, 255);
    for (int s = 0; s < 4; ++s) {
        const int x = s * gs::kThumbCellWidth;
        // Rounded-off corners.
        plane.FillRect(x, 0, 2, 2, 0);
        plane.FillRect(x + gs::kThumbCellWidth - 2, 0, 2, 2, 0);
        plane.FillRect(x, gs::kThumbHeight - 2, 2, 2, 0);
        plane.FillRect(x + gs::kThumbCellWidth - 2, gs::kThumbHeight - 2, 2, 2, 0);
    }
    sink.Add(gs::kThumbPlane, kData01, PACK_LZSS, EncodeWm2(plane));
    for (int p = 0; p < kCgPageCount; ++p) {
        CgGalleryPage page;
        GetCgPage(&page, p);
        // Room for nine slots, so a page's count must not be above 9; the loop below does not
        // check it.
        std::string labels[9];
        // A slot may hold several pictures; its thumbnail is labelled with the name of the first.
        for (int i = 0; i < page.count; ++i) labels[i] = page.slots[i].names[0];
        ThumbSheet(sink, page.sheet, page.count, labels);
    }
    for (int p = 0; p < kReplayPageCount; ++p) {
        ReplayPage page;
        GetReplayPage(&page, p);
        std::string labels[9];
        for (int i = 0; i < page.count; ++i) labels[i] = page.labels[i];
        ThumbSheet(sink, page.sheet, page.count, labels);
    }
}

// The pictures of the first page, so a slot the scenario unlocked opens;
// beside the story's other pictures in the first archive.
void FirstPagePictures(DemoSink& sink) {
    CgGalleryPage page;
    GetCgPage(&page, 0);
    for (int i = 0; i < page.count; ++i) {
        for (int n = 0; n < SlotPictureCount(page.slots[i]); ++n) {
            // Each further picture of a slot is a little lighter, which tells them apart when
            // paging through: the third (n = 2) has the ground 0x00305050.
            Picture p(800, 600, 0x00203040 + 0x00081008 * n);
            DrawLabel(p, 40, 40, 32, page.slots[i].names[n], 0x00E0E0E0);
            char path[96];
            std::snprintf(path, sizeof(path), gs::kCgFormat, page.slots[i].names[n]);
            sink.Add(path, kData00, PACK_LZSS, EncodeBmp24(p));
        }
    }
}

// The music room's tracks that no other screen or the scenario brings: a
// short phrase each, its notes climbing with the track number.
bool MusicRoomTracks(DemoSink& sink) {
    // These track numbers are skipped because the sink does not look for duplicates: a path added
    // here and by another generator would be in its list twice.
    static constexpr int kBroughtElsewhere[] = {0, 1, 2, 40};  // title, scenario, ending
    bool ok = true;
    for (int t = 0; t < ms::kTracks; ++t) {
        bool elsewhere = false;
        for (int e : kBroughtElsewhere) elsewhere = elsewhere || e == t;
        if (elsewhere) continue;
        // The root rises by 4.9 Hz per track, from 196 Hz at track 0. Track 20 has 294 Hz, and its
        // phrase is 294, 367.5 and 441 Hz.
        const double root = 196.0 * (1.0 + t / 40.0);
        auto bytes =
            EncodeOggVorbis(SynthesizeNotes({root, root * 1.25, root * 1.5}, 1.8, 1, 22050), 1, 22050, 0.1f, 100 + t);
        char path[48];
        std::snprintf(path, sizeof(path), "data\\audio\\bgm\\b%02d.ogg", t);
        // No bytes means that the encoding failed. The loop goes on after noting it, so one run
        // names every track that fails, and ok carries the failure to the caller.
        if (bytes.empty()) {
            sink.Fail(std::string("cannot encode ") + path);
            ok = false;
            continue;
        }
        sink.Add(path, kData01, PACK_PLAIN, std::move(bytes));
    }
    return ok;
}

// The galleries' greetings, one voice per character tab: two short notes
// each.
bool GalleryGreetings(DemoSink& sink) {
    bool ok = true;
    for (int i = 0; i < gs::kArtRows; ++i) {
        const std::string path = std::string("data\\audio\\voice\\") + gs::kGreetings[i] + ".ogg";
        // Both notes rise by 30 Hz per voice, so that each greeting sounds different: 280 and 350
        // Hz for the first, 310 and 380 Hz for the second.
        auto bytes = EncodeOggVorbis(SynthesizeNotes({280.0 + 30 * i, 350.0 + 30 * i}, 0.6, 1, 22050), 1, 22050, 0.3f,
                                     60 + i);
        if (bytes.empty()) {
            sink.Fail("cannot encode " + path);
            ok = false;
            continue;
        }
        // The voices go into the first archive, unlike the music room's tracks, which go into the
        // second.
        sink.Add(path, kData00, PACK_PLAIN, std::move(bytes));
    }
    return ok;
}

}  // namespace
}  // namespace demodata

DEMODATA_GENERATOR(ExtrasPictures) {
    using namespace demodata;
    Atlas1(sink);
    Atlas2(sink);
    Atlas3(sink);
    Atlas4(sink);
    Thumbs(sink);
    FirstPagePictures(sink);
    // Run before the return expression, so that a failure in the music tracks cannot make && skip
    // the greetings; both sets of errors reach the sink.
    const bool greetings = GalleryGreetings(sink);
    return MusicRoomTracks(sink) && greetings;
}
