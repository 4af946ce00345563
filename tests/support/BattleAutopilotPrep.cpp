// The autopilot's preparation when it explores: on the magic tab every
// member carries magic whose effect was not on top yet (as many effects as
// the members' learned magic reach, six slots each), on the items tab each
// member holds an item whose skill was not seen (a pair attack's: not
// called from an item), and one holds "Win" when
// there is nothing new left to give.
#include <algorithm>
#include <functional>
#include <vector>

#include "battle/Battle.h"
#include "battle/CommandStage.h"
#include "game/GameSystem.h"
#include "stage/PartyScreen.h"
#include "stage/PartyScreenGeometry.h"
#include "stage/StageManager.h"
#include "support/BattleAutopilot.h"
#include "training/SetItemStage.h"
#include "training/SetMagicStage.h"

namespace testing_support {

namespace {

constexpr int kKinds = 24;
constexpr int kMembers = party_screen::kMembers;

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The magic ids the member can slot: her learned kinds, an upgraded one
// as its upgrade.
std::vector<int> LearnedMagic(int c) {
    const CharacterRecord& r = g_game.saveData.characters[c];
    std::vector<int> out;
    for (int k = 0; k < kKinds; ++k)
        if (r.learnedMask & (1u << k)) out.push_back((r.upgradedMask & (1u << k)) ? k + kKinds : k);
    return out;
}

bool HoldsWin(int c) {
    return g_game.tables.ItemHasEffect(g_game.saveData.characters[c].equippedItem, ItemEffectIndex("Win"));
}

}  // namespace

// The plan: effects not seen, each to a member who has learned a magic
// that plays it, at most six per member, the rarest first with augmenting
// paths, so that as many effects as can be are carried.
static void PlanSlots(const std::function<bool(int)>& seen, int (&plan)[16][6]) {
    struct Option {
        int member, magic;
    };
    std::vector<std::vector<Option>> options(160);
    for (int c = 0; c < kMembers; ++c) {
        if (!IsBattleMember(c)) continue;
        for (int id : LearnedMagic(c)) {
            const int stage = BattleAutopilot::SkillStage(id);
            if (stage >= 0 && !seen(stage)) options[static_cast<size_t>(stage)].push_back({c, id});
        }
    }
    std::vector<int> stages;
    for (int s = 0; s < 160; ++s)
        if (!options[static_cast<size_t>(s)].empty()) stages.push_back(s);
    std::stable_sort(stages.begin(), stages.end(),
                     [&](int a, int b) { return options[size_t(a)].size() < options[size_t(b)].size(); });
    std::vector<Option> chosen(160, Option{-1, -1});
    std::function<bool(int, std::vector<bool>&)> place = [&](int stage, std::vector<bool>& tried) {
        for (const Option& o : options[size_t(stage)]) {
            if (tried[size_t(o.member)]) continue;
            tried[size_t(o.member)] = true;
            std::vector<int> held;
            for (int s = 0; s < 160; ++s)
                if (chosen[size_t(s)].member == o.member) held.push_back(s);
            if (held.size() < 6) {
                chosen[size_t(stage)] = o;
                return true;
            }
            for (int s : held) {
                const Option keep = chosen[size_t(s)];
                chosen[size_t(s)] = Option{-1, -1};
                chosen[size_t(stage)] = o;
                if (place(s, tried)) return true;
                chosen[size_t(stage)] = Option{-1, -1};
                chosen[size_t(s)] = keep;
            }
        }
        return false;
    };
    for (int s : stages) {
        std::vector<bool> tried(kMembers, false);
        place(s, tried);
    }
    for (auto& row : plan) std::fill(std::begin(row), std::end(row), -1);
    int count[16]{};
    for (const Option& o : chosen)
        if (o.member >= 0) plan[o.member][count[o.member]++] = o.magic;
}

bool BattleAutopilot::PlanMagic() {
    auto* screen = dynamic_cast<CSetMagicStage*>(g_stageManager.GetTopStage());
    if (!screen || screen->leaving.Waiting() || screen->screen.slide.Running()) return false;
    if (!planned_) {
        PlanSlots([this](int stage) { return Seen(stage); }, plannedSlots_);
        planned_ = true;
        prepFirstMember_ = -1;
        prepWrapped_ = false;
        std::fill(std::begin(itemPlanned_), std::end(itemPlanned_), 0);
    }
    const int m = screen->member;
    if (prepFirstMember_ < 0) prepFirstMember_ = m;
    else if (prepWrapped_ && m == prepFirstMember_) {
        // Every member carries her plan: on to the items.
        prepFirstMember_ = -1;
        prepWrapped_ = false;
        Click(Centre(screen->screen.tabs[2].rect));
        return true;
    }
    const int(&plan)[6] = plannedSlots_[m];
    auto planned = [&](int id) { return std::find(std::begin(plan), std::end(plan), id) != std::end(plan); };
    const CharacterRecord& r = g_game.saveData.characters[m];
    if (plan[0] >= 0) {
        for (int k = 0; k < kMagicSlotCount; ++k) {
            if (r.magicSlots[k] >= 0 && !planned(r.magicSlots[k]) && screen->slots[k].enabled) {
                Click(Centre(screen->slots[k].rect));
                return true;
            }
        }
        for (int id : plan) {
            if (id < 0 || std::find(std::begin(r.magicSlots), std::end(r.magicSlots), id) != std::end(r.magicSlots))
                continue;
            const auto& entries = screen->list.entries;
            const auto at = std::find(entries.begin(), entries.end(), id);
            if (at == entries.end()) continue;
            const int index = static_cast<int>(at - entries.begin());
            const int row = index - screen->list.scroll;
            if (row >= 0 && row < screen->list.visible) Click(Centre(screen->rows.button[row].rect));
            else Click(Centre(screen->screen.scrollArrows[row < 0 ? 0 : 1].rect));
            return true;
        }
    }
    prepWrapped_ = true;
    Click(Centre(screen->screen.arrows[1].rect));
    return true;
}

bool BattleAutopilot::PlanItems() {
    auto* screen = dynamic_cast<CSetItemStage*>(g_stageManager.GetTopStage());
    if (!screen || screen->leaving.Waiting() || screen->screen.slide.Running()) return false;
    const int m = screen->member;
    if (prepFirstMember_ < 0) prepFirstMember_ = m;
    else if (prepWrapped_ && m == prepFirstMember_) {
        prepFirstMember_ = -1;
        prepWrapped_ = false;
        planned_ = false;
        Click(Centre(screen->screen.ok.rect));  // the start
        return true;
    }
    auto stageOf = [](int item) { return SkillStage(ItemSkillRow(item)); };
    auto useful = [&](int item) { return stageOf(item) >= 0 && !ItemSkillSeen(item) && !itemPlanned_[stageOf(item)]; };
    bool winHeld = false;
    for (int c = 0; c < kMembers; ++c) winHeld = winHeld || (IsBattleMember(c) && HoldsWin(c));
    const int held = g_game.saveData.characters[m].equippedItem;
    // The row to take: the first useful item, else "Win" when no member
    // holds it.
    int pick = -1;
    const auto& entries = screen->list.entries;
    for (size_t i = 0; i < entries.size() && pick < 0; ++i)
        if (useful(entries[i])) pick = static_cast<int>(i);
    for (size_t i = 0; i < entries.size() && pick < 0 && !winHeld; ++i)
        if (g_game.tables.ItemHasEffect(entries[i], ItemEffectIndex("Win"))) pick = static_cast<int>(i);
    const bool keep = held >= 0 && (HoldsWin(m) || (stageOf(held) >= 0 && !ItemSkillSeen(held)));
    if (held >= 0 && keep) {
        if (stageOf(held) >= 0) itemPlanned_[stageOf(held)] = 1;
    } else if (held >= 0 && pick >= 0) {
        Click(Centre(screen->held.rect));  // taken off
        return true;
    } else if (held < 0 && pick >= 0) {
        const int row = pick - screen->list.scroll;
        if (row >= 0 && row < screen->list.visible) {
            if (stageOf(entries[size_t(pick)]) >= 0) itemPlanned_[stageOf(entries[size_t(pick)])] = 1;
            Click(Centre(screen->rows.button[row].rect));
        } else {
            Click(Centre(screen->screen.scrollArrows[row < 0 ? 0 : 1].rect));
        }
        return true;
    }
    prepWrapped_ = true;
    Click(Centre(screen->screen.arrows[1].rect));
    return true;
}

}  // namespace testing_support
