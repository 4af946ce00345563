/*
 * Turns two compact text tables into fixed-size page records and works out from them what the
 * player has seen. The records are built once, on first use, behind CgPages and ReplayPages;
 * GetCgPage and GetReplayPage hand out copies, while MarkPictureSeen and the completion functions
 * read the tables directly. The seen and unlocked bits live in the GameDatRecord passed in by the
 * caller. A picture slot's bit follows from its place in the table, so the table's order is part
 * of what the saved bits mean.
 */
#include "screens/GalleryPages.h"

#include <strings.h>
#include <cstdio>
#include <cstring>

#include "adv/GameDatRecord.h"

namespace {

// Per page: the sheet, then its slots separated by ';', each slot its
// picture names separated by spaces and, in brackets, its background.
struct CgPageText {
    const char* sheet;
    const char* slots;
};
// The row is the page number that kCgGroups counts in, and it fixes the seen bits: sum_b1 is row
// 3, so its first slot is bit 27. Inserting a page would shift the bits of every later page, and
// inserting a slot those of the later slots in its page.
constexpr CgPageText kCgPageText[kCgPageCount] = {
    {"sum_a1",
     "EVA01_00;EVA02_00 EVA02_10 EVA02_01 EVA02_02;EV001_00 EV001_10 EV001_20;EVA04_00 EVA04_01 "
     "EVA04_02;EV003_00;EV002_00;EVA03_00 EVA03_01;EVA09_00 EVA09_01;EV007_00 EV007_10"},
    {"sum_a2",
     "EVF02_00 EVF02_01 EVF02_02;EVA05_00 EVA05_01;EVA06_00 EVA06_10 EVA06_20;EVA10_00 EVA10_10;EVA11_00 "
     "EVA11_01;EVA08_00 EVA08_01 EVA08_02;EVA07_00 EVA07_10 EVA07_20;CHA01_00 CHA01_01 CHA01_02 [BG002_00];CHA01_10 "
     "CHA01_11 CHA01_12 CHA01_21 [BG003_00]"},
    {"sum_a3", "CHA02_00 CHA02_01 CHA02_02 [BG008_00];CHA02_10 CHA02_11 CHA02_12 [BG006_00]"},
    {"sum_b1",
     "EVB01_00;EVB04_00 EVB04_01 EVB04_02;EV001_00 EV001_10 EV001_20;EV003_00;EV002_00;EVB02_00 "
     "EVB02_01;EVB03_00;EVB09_00 EVB09_01;EV007_00 EV007_10"},
    {"sum_b2",
     "EVB05_00 EVB05_01 EVB05_10;EVB06_00 EVB06_01 EVB06_02 EVB06_10;EVB10_00 EVB10_02 EVB10_01 EVB10_10;EVB11_00 "
     "EVB11_01 EVB11_10 EVB11_20;EVB07_00 EVB07_01;EVB08_00 EVB08_01 EVB08_10;EVF03_00 EVF03_01 EVF03_10;CHB01_00 "
     "CHB01_01 CHB01_02 CHB01_03 CHB01_20 [BG003_00];CHB01_10 CHB01_11 CHB01_12 CHB01_13 CHB01_21 [BG006_00]"},
    {"sum_b3", "CHB02_00 CHB02_01 CHB02_20 [BG005_00];CHB02_10 CHB02_11 [BG002_00]"},
    {"sum_c1",
     "EVC01_00 EVC01_01;EVC04_00 EVC04_01 EVC04_02;EV001_00 EV001_10 EV001_20;EV003_00;EV002_00;EVC03_00 "
     "EVC03_01;EVC09_00 EVC09_01;EV007_00 EV007_10;EVC05_00 EVC05_01 EVC05_10"},
    {"sum_c2",
     "EVC06_00 EVC06_01 EVC06_10;EVC02_00 EVC02_01;EVC10_00 EVC10_01;EVC11_00 EVC11_01 EVC11_10;EVC07_00 EVC07_01 "
     "EVC07_10;EVC08_00 EVC08_01 EVC08_02 EVC08_03 EVC08_04;EVF04_00 EVF04_01 EVF04_02 EVF04_10;CHC01_00 CHC01_01 "
     "CHC01_02 CHC01_03 [BG007_00];CHC01_10 CHC01_11 CHC01_12 CHC01_13 [BG004_00]"},
    {"sum_c3", "CHC02_00 CHC02_01 CHC02_20 [BG009_00];CHC02_10 CHC02_11 CHC02_21 CHC02_30 [BG007_00]"},
    {"sum_d1",
     "EVD04_00 EVD04_01 EVD04_02;EVD01_00 EVD01_10;EV001_00 EV001_10 EV001_20;EV003_00;EV002_00;EVD02_00 "
     "EVD02_01;EVD03_10 EVD03_00;EVD09_00 EVD09_10 EVD09_01 EVD09_02;EV007_00 EV007_10"},
    {"sum_d2",
     "EVF05_00 EVF05_01 EVF05_10;EVD05_00 EVD05_10 EVD05_20;EVD06_00 EVD06_01 EVD06_02 EVD06_10 EVD06_20;EVD07_00 "
     "EVD07_01;EVD08_00 EVD08_01 EVD08_02;CHD01_00 CHD01_01 CHD01_02 [BG006_00];CHD01_10 CHD01_11 CHD01_12 CHD01_20 "
     "[BG002_00];CHD02_00 CHD02_01 CHD02_02 [BG007_00];CHD02_10 CHD02_11 CHD02_12 [BG009_00]"},
    {"sum_e1",
     "EV001_00 EV001_10 EV001_20;EV002_00;EVE01_01 EVE01_00 EVE01_02 EVE01_03;EVE02_00;EVE03_00 EVE03_10 "
     "EVE03_20;EVD03_10 EVD03_00;EVD09_00 EVD09_10 EVD09_01 EVD09_02;EV007_00 EV007_10;EVE04_00"},
    {"sum_e2",
     "EVE05_00 EVE05_01 EVE05_02;CHE01_00 CHE01_01 CHE01_02 CHE01_03 [BG008_00];CHE01_10 CHE01_11 CHE01_12 CHE01_13 "
     "[BG005_00];CHE02_00 CHE02_01 [BG002_00];CHE02_10 CHE02_11 [BG004_00]"},
    {"sum_f1",
     "EVF01_00 EVF01_01;EV003_00;EV002_00;EVF02_00 EVF02_01 EVF02_02;EVF05_00 EVF05_01 EVF05_10;EVF04_00 EVF04_01 "
     "EVF04_02 EVF04_10;CHF01_00 CHF01_01 CHF01_02 [BG005_00];CHF01_10 CHF01_11 CHF01_12 CHF01_20 [BG008_00];CHF02_00 "
     "CHF02_01 CHF02_02 [BG007_00]"},
    {"sum_f2", "CHF02_10 CHF02_11 CHF02_12 [BG003_00]"},
    {"sum_h1",
     "EV004_10 EV004_00;EV005_00 EV005_10 EV005_20;EVP12_00;EVP13_00;EVP16_00;EVH11_00 EVH11_01;EVJ11_00 "
     "EVJ11_01;EVK11_00 EVK11_01;EVL10_00"},
    {"sum_h2",
     "EVP17_00 EVP17_02 EVP17_01;EVP20_00;EVH18_00 EVH18_01;EVH13_00 EVH13_01;EVI12_00 EVI12_01;EVJ12_00 "
     "EVJ12_01;EVK12_00 EVK12_01;EVL13_00 EVL13_01;EVH10_00 EVH10_01 EVH10_02"},
    {"sum_h3",
     "EVH20_01 EVH20_00;EVI15_00;EVJ15_00;EVK15_00;EVL16_00;CHH00_00 CHH00_01 CHH00_02 [BG004_00];CHH00_10 CHH00_11 "
     "CHH00_12 [BG009_00];CHH01_00 CHH01_01 CHH01_02 [BG002_00];CHH01_10 CHH01_11 CHH01_12 [BG003_00]"},
    {"sum_h4",
     "CHI00_00 CHI00_01 CHI00_02 [BG002_00];CHI00_10 CHI00_11 CHI00_12 [BG004_00];CHI01_00 CHI01_01 CHI01_02 "
     "[BG009_00];CHI01_10 CHI01_11 CHI01_12 [BG003_00];CHI02_00 CHI02_01 [BG013_00];CHJ00_00 CHJ00_01 CHJ00_02 "
     "[BG003_00];CHJ00_10 CHJ00_11 CHJ00_12 CHJ00_13 CHJ00_14 CHJ00_15 [BG002_00];CHJ01_00 CHJ01_01 CHJ01_02 CHJ01_03 "
     "[BG006_00];CHJ01_10 CHJ01_11 CHJ01_12 [BG004_00]"},
    {"sum_h5",
     "CHJ02_00 CHJ02_01 [BG013_00];CHK00_00 CHK00_01 CHK00_02 [BG007_00];CHK00_10 CHK00_11 CHK00_12 "
     "[BG005_00];CHK01_00 CHK01_01 CHK01_02 [BG004_00];CHK01_10 CHK01_11 CHK01_12 [BG002_00];CHK02_00 CHK02_01 "
     "CHK02_02 [BG013_00];CHL00_00 CHL00_01 CHL00_02 [BG006_00];CHL00_10 CHL00_11 CHL00_12 [BG003_00];CHL01_00 "
     "CHL01_01 CHL01_02 [BG009_00]"},
    {"sum_h6", "CHL01_10 CHL01_11 CHL01_12 [BG005_00]"},
    {"sum_g1",
     "EV006_00 EV006_10 EV006_20;EVG03_00;EVH19_00;BG012_11 BG012_12 BG012_13 BG012_14;BG019_00 BG019_10;EVG01_10 "
     "EVG01_00 EVG01_01 EVG01_02;EVG02_00 EVG02_01 EVG02_02;CHG11_00 CHG11_01 CHG11_02 CHG11_03 CHG11_04 CHG11_05 "
     "[BG005_00];CHG31_00 CHG31_01 CHG31_02 CHG31_03 CHG31_10 [BG014_00]"},
    {"sum_g2",
     "CHG41_00 CHG41_01 CHG41_02 CHG41_03 CHG41_04 CHG41_10 CHG41_11 CHG41_12 CHG41_13 CHG41_14 [BG002_00];CHG41_20 "
     "CHG41_21 [BG020_00];CHG71_00 CHG71_01 CHG71_02 CHG71_03 [BG004_00];CHM00_00 CHM00_01 CHM00_02 "
     "[BG002_00];CHM01_00 CHM01_01 [BG004_00];CHM02_00 CHM02_01 CHM02_02 [BG009_00];CHN00_00 CHN00_01 "
     "[BG002_00];CHN01_00 CHN01_01 CHN01_02 [BG008_00];CHG51_00 CHG51_01 CHG51_02 CHG51_03 [BG002_00]"},
    {"sum_g3",
     "CHG61_00 [BG005_00];CHG21_00 CHG21_01 CHG21_02 CHG21_03 [BG006_00];CHG21_10 CHG21_12 CHG21_13 [BG016_00]"},
};

struct ReplayPageText {
    const char* sheet;
    int count;
    const char* labels[9];
    // Listed one by one because they do not follow from the position: the table goes from 28 to
    // 30. Entries past count are zero here, which is also the real bit of the first scene, so
    // ReplayPages turns them into -1.
    int bits[9];
};
// The row number is the replay tab. A scene may stand in two rows with separate bits: fS122D411e
// is bit 0 on sum_i1 and bit 25 on sum_n1.
constexpr ReplayPageText kReplayPageText[kReplayPageCount] = {
    {"sum_i1", 5, {"fS122D411e", "fS621D72Ae", "fS632D42Ae", "fSB0A001Ae", "fSB0B001Ae"}, {0, 1, 2, 3, 4}},
    {"sum_j1", 5, {"fS621D72Be", "fS632D41Be", "fSB0A001Be", "fSB0B001Be", "fSB0C001Be"}, {5, 6, 7, 8, 9}},
    {"sum_k1",
     8,
     {"fS621D72Ce", "fS622A11Ce", "fS632D32Ce", "fS632D42Ce", "fS632D43Ce", "fSB0A001Ce", "fSB0B001Ce", "fSB0C001Ce"},
     {10, 11, 12, 13, 14, 15, 16, 17}},
    {"sum_l1",
     6,
     {"fS313A110e", "fS321A110e", "fS421D610e", "fS621D72De", "fSB0A001De", "fSB0B001De"},
     {18, 19, 20, 21, 22, 23}},
    {"sum_m1", 1, {"fS632D43De"}, {24}},
    {"sum_n1",
     6,
     {"fS122D411e", "fS313A110e", "fS321A110e", "fS421D610e", "fSB0C001Be", "fSB0C001Ce"},
     {25, 26, 27, 28, 30, 31}},
    {"sum_p1", 1, {"fS632D41Ge"}, {32}},
};

// The source need not end at length, since names are cut out of the middle of a longer text.
// Anything over 31 characters is cut so that the terminator fits.
void CopyName(char (&out)[32], const char* from, size_t length) {
    if (length >= sizeof(out)) length = sizeof(out) - 1;
    std::memcpy(out, from, length);
    out[length] = '\0';
}

// Reads the slot text in one pass: ';' moves to the next slot, spaces are skipped, and anything
// else is a token up to the next space or ';'. For sum_a3 slot 0 gets three names and the base
// BG008_00, slot 1 gets three names and BG006_00, and count becomes 2. The page number is not
// checked here.
CgGalleryPage BuildCgPage(int page) {
    CgGalleryPage p{};
    const CgPageText& text = kCgPageText[page];
    std::snprintf(p.sheet, sizeof(p.sheet), "%s", text.sheet);
    for (int i = 0; i < 9; ++i) p.ids[i] = page * 9 + i;
    int slot = 0, name = 0;
    const char* s = text.slots;
    while (*s && slot < 9) {
        if (*s == ';') {
            ++slot;
            name = 0;
            ++s;
            continue;
        }
        if (*s == ' ') {
            ++s;
            continue;
        }
        const size_t length = std::strcspn(s, " ;");
        // The token includes both brackets: "[BG008_00]" has length 10, so 8 characters are copied
        // from the second one on. The length test keeps the unsigned subtraction from wrapping on
        // a lone bracket.
        if (*s == '[') {
            CopyName(p.slots[slot].base, s + 1, length >= 2 ? length - 2 : 0);
        } else if (name < 10) {
            // Names after the tenth are passed over. The first slot of sum_g2 uses all ten places
            // and so has no empty name at its end.
            CopyName(p.slots[slot].names[name++], s, length);
        }
        s += length;
    }
    // This is the number of separators plus one, so a text must hold one to nine slots and must
    // not end in ';'.
    p.count = slot + 1;
    return p;
}

// The local static is built by the first call and shared afterwards, so the returned pointer stays
// valid and the text is parsed once.
const CgGalleryPage* CgPages() {
    static const struct Table {
        CgGalleryPage pages[kCgPageCount];
        Table() {
            for (int i = 0; i < kCgPageCount; ++i) pages[i] = BuildCgPage(i);
        }
    } table;
    return table.pages;
}

const ReplayPage* ReplayPages() {
    static const struct Table {
        ReplayPage pages[kReplayPageCount];
        Table() {
            for (int i = 0; i < kReplayPageCount; ++i) {
                ReplayPage& p = pages[i];
                const ReplayPageText& t = kReplayPageText[i];
                p = ReplayPage{};
                std::snprintf(p.sheet, sizeof(p.sheet), "%s", t.sheet);
                p.count = t.count;
                for (int k = 0; k < 9; ++k) {
                    const bool used = k < t.count;
                    if (used) CopyName(p.labels[k], t.labels[k], std::strlen(t.labels[k]));
                    // A bit of -1 marks an empty slot, which readers must test before they ask the
                    // record about it.
                    p.bits[k] = used ? t.bits[k] : -1;
                }
            }
        }
    } table;
    return table.pages;
}

}  // namespace

// A bad page number still leaves a usable empty page with count 0. Both galleries' ReadPage
// methods rely on this, as they ignore the result.
bool GetCgPage(CgGalleryPage* out, int page) {
    if (!out) return false;
    if (page < 0 || page >= kCgPageCount) {
        *out = CgGalleryPage{};
        return false;
    }
    *out = CgPages()[page];
    return true;
}

bool GetReplayPage(ReplayPage* out, int page) {
    if (!out) return false;
    if (page < 0 || page >= kReplayPageCount) {
        *out = ReplayPage{};
        return false;
    }
    *out = ReplayPages()[page];
    return true;
}

// Stops at ten, at the first empty name or at a name with no terminator in its 32 bytes, so the
// names it counts can be used as C strings.
int SlotPictureCount(const CgGallerySlot& slot) {
    int n = 0;
    while (n < 10 && slot.names[n][0] && std::memchr(slot.names[n], '\0', sizeof(slot.names[n]))) ++n;
    return n;
}

// Searches every page because the same picture can stand in several slots. EV001_00, for example,
// sets bits 2, 29, 56, 83 and 99, one for each page that shows it. A null, empty or unlisted name
// changes nothing.
void MarkPictureSeen(GameDatRecord& record, const char* name) {
    if (!name || !*name) return;
    const CgGalleryPage* pages = CgPages();
    for (int page = 0; page < kCgPageCount; ++page) {
        const CgGalleryPage& p = pages[page];
        for (int i = 0; i < p.count && i < 9; ++i) {
            const CgGallerySlot& slot = p.slots[i];
            const int n = SlotPictureCount(slot);
            for (int k = 0; k < n; ++k) {
                if (strcasecmp(slot.names[k], name) == 0) {
                    record.SetCgSeen(p.ids[i]);
                    // Leaves the name loop alone: one match is enough for this slot, but the
                    // search goes on with the next slot.
                    break;
                }
            }
        }
    }
}

// Slots are counted, not pictures: one picture seen marks its whole slot. Tab 0 has 9 + 9 + 2 = 20
// slots, so 7 seen give 35.
int CgCompletion(const GameDatRecord& record, int group) {
    if (group < 0 || group >= kCgGroupCount) return 0;
    const CgGalleryPage* pages = CgPages();
    int total = 0, seen = 0;
    for (int page = kCgGroups[group].first; page < kCgGroups[group].first + kCgGroups[group].count; ++page) {
        total += pages[page].count;
        // All nine ids are tested although total counts used slots; this agrees because
        // MarkPictureSeen sets bits of used slots only.
        for (int id : pages[page].ids) seen += record.IsCgSeen(id) ? 1 : 0;
    }
    // Rounding down means 100 needs every slot: 45 of the 46 slots of tab 6 give 97. The test on
    // total prevents a division by zero.
    return total > 0 ? seen * 100 / total : 0;
}

// Each replay tab has exactly one page, so the group number is used directly as the page number.
int ReplayCompletion(const GameDatRecord& record, int group) {
    if (group < 0 || group >= kReplayGroupCount) return 0;
    const ReplayPage& p = ReplayPages()[group];
    int seen = 0;
    for (int bit : p.bits) seen += bit != -1 && record.IsReplayUnlocked(bit) ? 1 : 0;
    return p.count > 0 ? seen * 100 / p.count : 0;
}

int CompletionGrade(int percent) {
    if (percent <= 0) return 0;
    if (percent >= 100) return 5;
    // Here percent is 1 to 99, so the result is 1 to 4: 24 gives 1, 25 gives 2 and 99 gives 4.
    return 1 + percent / 25;
}
