// One ImGui window per dialog, with its template's caption, labels and
// layout. Each draws nothing while its dialog is closed.
#pragma once

#include <string>

#include "devtools/DialogWidgets.h"
#include "save/CharacterParamDialog.h"
#include "save/FlagEditDialog.h"
#include "save/RegisterEditDialog.h"

namespace devtools {

void DrawCharacterParamDialog(CCharacterParamDialog& dialog, const ViewPlace& place);
void DrawFlagEditDialog(CFlagEditDialog& dialog, const ViewPlace& place);
void DrawRegisterEditDialog(CRegisterEditDialog& dialog, const ViewPlace& place);
// The two templates without behaviour: drawn, and nothing in them acts.
// `abbreviations` are the trainees' abbreviations (UTF-8) for the rows of
// the special settings.
void DrawScenarioSelectTemplate(const ViewPlace& place);
void DrawSpecialSettingsTemplate(const ViewPlace& place, const std::string (&abbreviations)[kTraineeCount]);

// Every non-ASCII character the views draw themselves (UTF-8).
const char* ViewGlyphs();

}  // namespace devtools
