// The bodies of the choice commands: "SelectClr" and "Cmd1".."Cmd9" fill a
// list, "Select" offers it (the choice stage), "Res" gives the pick.
#include <cstring>
#include <string>

#include "adv/AdvScene.h"
#include "adv/ChoiceGeometry.h"
#include "adv/ChoiceStage.h"
#include "adv/CommandBodies.h"
#include "base/DebugTrace.h"
#include "game/GameSystem.h"
#include "gfx/TextHelpers.h"
#include "stage/StageManager.h"

namespace {

constexpr int kLists = 3;

bool ValidList(int list, const char* command) {
    if (list >= 0 && list < kLists) return true;
    DebugTrace("%s // no choice list %d\n", command, list);
    return false;
}

}  // namespace

std::string ChoiceEntryText(const char* entry) {
    // The offer joins the entries with commas and skips empty pieces, so an
    // entry may hold neither: a comma becomes the full-width one and an
    // empty entry a space, keeping every entry at its own index.
    static const char kWideComma[] = "，";
    std::string out;
    for (size_t i = 0; entry && entry[i] && out.size() + 2 < static_cast<size_t>(kMessageBytes);) {
        const unsigned char c = static_cast<unsigned char>(entry[i]);
        if (IsLeadByte(c) && entry[i + 1]) {
            out.append(entry + i, 2);
            i += 2;
        } else if (IsLeadByte(c)) {
            break;  // half a character at the end
        } else if (c == ',') {
            out += kWideComma;
            ++i;
        } else {
            out += static_cast<char>(c);
            ++i;
        }
    }
    if (out.empty()) out.push_back(' ');
    return out;
}

void BodySelectClr(int list) {
    if (!ValidList(list, "SelectClr")) return;
    CAdvScene& s = g_advScene;
    s.currentList = list;
    if (!g_game.loadReplay) s.lists[list].clear();
}

void BodyCmd(int, const char* entry) {
    CAdvScene& s = g_advScene;
    if (!ValidList(s.currentList, "Cmd")) return;
    std::vector<std::string>& list = s.lists[s.currentList];
    if (static_cast<int>(list.size()) >= choice_strip::kMaxEntries) {
        DebugTrace("Cmd // choice list %d is full (%d entries)\n", s.currentList, choice_strip::kMaxEntries);
        return;
    }
    list.push_back(ChoiceEntryText(entry));
}

void BodySelect(int list) {
    if (!ValidList(list, "Select")) return;
    CAdvScene& s = g_advScene;
    s.currentList = list;
    s.results[list] = -1;
    if (s.lists[list].empty()) {
        // Nothing to pick from: the offer would wait for ever.
        DebugTrace("Select // choice list %d is empty\n", list);
        return;
    }
    std::string block;
    for (const std::string& e : s.lists[list]) {
        block += e;
        block += ',';
    }
    g_stageManager.SetStage(kStageChoice, STAGE_PUSH, 0,
                            AllocStageData(kStageDataText, block.c_str(), block.size() + 1));
}

int BodyRes() {
    const CAdvScene& s = g_advScene;
    if (!ValidList(s.currentList, "Res")) return 0;
    return s.results[s.currentList] + 1;
}
