/*
 * Joins three editing dialogs on the game's save data and two templates in one tool window. Open
 * refreshes the dialogs, gathers the text the window needs glyphs for and registers Draw as the
 * window's callback, which then draws the five views at fixed places.
 */
#include "devtools/DeveloperTools.h"

#include "devtools/DialogViews.h"
#include "devtools/DialogWidgets.h"
#include "game/GameSystem.h"
#include "platform/ToolWindow.h"

namespace {

using devtools::ViewPlace;

// The views leave gaps and margins of 8: across, 1084 + 248 + 8 = 1340, and down, 346 + 386 + 8 =
// 740. A changed place needs its neighbours and these totals adjusted.
constexpr int kWidth = 1340;
constexpr int kHeight = 740;
constexpr ViewPlace kCharacterPlace{8, 8, 440, 724};
constexpr ViewPlace kFlagPlace{456, 8, 620, 330};
constexpr ViewPlace kRegisterPlace{456, 346, 620, 386};
constexpr ViewPlace kScenarioPlace{1084, 8, 248, 180};
constexpr ViewPlace kSpecialPlace{1084, 196, 248, 536};

// The first character of a name (Shift-JIS: one or two bytes).
std::string FirstCharacter(const char* name) {
    const unsigned char lead = static_cast<unsigned char>(name[0]);
    const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    // An empty name gives an empty string, and a lead byte with nothing after it is taken alone,
    // so the terminator is never copied.
    return std::string(name, doubleByte && name[1] ? 2 : (lead ? 1 : 0));
}

}  // namespace

CDeveloperTools::CDeveloperTools()
    : characters(g_game.saveData), flags(g_game.saveData, g_game.loadReplay), registers(g_game.saveData) {}

// The window's callback holds this object's pointer, so the window must close before the object
// goes.
CDeveloperTools::~CDeveloperTools() { Close(); }

bool CDeveloperTools::Open() {
    // Passing the current character and pages back in refreshes the values without changing what
    // is selected.
    characters.Open(characters.character());
    flags.Open(flags.page());
    registers.Open(registers.page());
    std::string glyphs = devtools::ViewGlyphs();
    for (const std::string& name : characters.Entries(CCharacterParamDialog::kCharacterList))
        glyphs += devtools::Utf8(name);
    for (int t = 0; t < kTraineeCount; ++t)
        abbreviations_[t] = devtools::Utf8(FirstCharacter(g_game.saveData.characters[t].name));
    // A window already open shows the refreshed members at its next draw, but keeps the glyph text
    // it was opened with.
    if (platform::IsToolWindowOpen()) return true;
    platform::ToolWindowSpec spec;
    spec.titleUtf8 = devtools::U8(u8"開発ツール");
    spec.width = kWidth;
    spec.height = kHeight;
    spec.glyphTextUtf8 = glyphs;
    spec.draw = [this] { Draw(); };
    return platform::OpenToolWindow(std::move(spec));
}

void CDeveloperTools::Close() { platform::CloseToolWindow(); }

void CDeveloperTools::Draw() {
    devtools::DrawCharacterParamDialog(characters, kCharacterPlace);
    devtools::DrawFlagEditDialog(flags, kFlagPlace);
    devtools::DrawRegisterEditDialog(registers, kRegisterPlace);
    devtools::DrawScenarioSelectTemplate(kScenarioPlace);
    devtools::DrawSpecialSettingsTemplate(kSpecialPlace, abbreviations_);
}
