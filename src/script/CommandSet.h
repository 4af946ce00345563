// The script command set as data: every command's name, its arguments and
// how its body takes part in a silent replay, in registration order. The
// game registers these names with the interpreter (CommandTables.cpp pairs
// each row with its handler, checked at compile time), and the scenario
// compiler's checker reads the same rows to check every call a script makes.
//
// This header holds plain data only, so that tools can include it.
#pragma once

#include <cstddef>

namespace script {

enum CommandFlags : int {
    kCmdResult = 1,        // sets an integer result
    kCmdActs = 2,          // its body runs during a silent replay too
    kCmdCheckpoint = 4,    // counts a checkpoint first
    kCmdOptionalText = 8,  // a last text argument may be left out
    kCmdQuietAtRestore = 16,  // its body does nothing when its checkpoint ended a silent replay
};

struct CommandSpec {
    const char* name;
    const char* args;  // one letter per argument: 'i' integer, 's' text
    int flags;
};

inline constexpr CommandSpec kAdvCommands[] = {
    {"Talk", "ii", 0},
    {"Mess", "is", 0},
    {"MessOff", "", kCmdActs},
    {"Hitret", "", kCmdCheckpoint},
    {"SelectClr", "i", kCmdActs},
    {"Select", "i", kCmdCheckpoint},
    {"Cmd1", "s", 0},
    {"Cmd2", "s", 0},
    {"Cmd3", "s", 0},
    {"Cmd4", "s", 0},
    {"Cmd5", "s", 0},
    {"Cmd6", "s", 0},
    {"Cmd7", "s", 0},
    {"Cmd8", "s", 0},
    {"Cmd9", "s", 0},
    {"Res", "", kCmdResult | kCmdActs},
    {"TalkFrame", "i", kCmdActs},
    {"Cg", "s", 0},
    {"CgOff", "", 0},
    {"Char", "s", 0},
    {"CharTwin", "ss", 0},
    {"CharTripL", "sss", 0},
    {"CharTripC", "sss", 0},
    {"CharTripR", "sss", 0},
    {"CharL", "s", 0},
    {"CharC", "s", 0},
    {"CharR", "s", 0},
    {"CharOff", "", 0},
    {"CharLOff", "", 0},
    {"CharCOff", "", 0},
    {"CharROff", "", 0},
    {"CharLocL", "i", 0},
    {"CharLocC", "i", 0},
    {"CharLocR", "i", 0},
    {"CharLocLOff", "", 0},
    {"CharLocCOff", "", 0},
    {"CharLocROff", "", 0},
    {"CharLocOff", "", 0},
    {"CgChar", "ss", 0},
    {"CgCharTwin", "sss", 0},
    {"CgCharTripL", "ssss", 0},
    {"CgCharTripC", "ssss", 0},
    {"CgCharTripR", "ssss", 0},
    {"CgHsb", "sii", 0},
    {"CgCharHsb", "ssii", 0},
    {"CgCharTwinHsb", "sssii", 0},
    {"CgApmask", "is", 0},
    {"CgCharApmask", "iss", 0},
    {"CgCharTwinApmask", "isss", 0},
    {"Quake", "is", kCmdOptionalText},
    {"Quake2", "is", kCmdOptionalText},
    {"ScrollSet", "isii", 0},
    {"ScrollStart", "ii", 0},
    {"ScrollEnd", "", 0},
    {"ColorSet", "i", 0},
    {"ClearDisp", "", 0},
    {"Clearend", "", 0},
    {"BlackOut", "", 0},
    {"WhiteOut", "", 0},
    {"FadeOut", "ii", 0},
    {"FadeIn", "i", 0},
    {"Flash", "ii", 0},
    {"ShutterClose", "", 0},
    {"ApmaskClose", "i", 0},
    {"CrossClose", "", 0},
    {"TmaskClose", "", 0},
    {"PlayMovie", "s", 0},
    {"PlayBgm", "s", 0},
    {"PlaySe", "s", 0},
    {"PlaySeStop", "", 0},
    {"PlaySeLoop", "s", 0},
    {"PlaySeLoopStop", "", 0},
    {"PlaySeWait", "s", 0},
    {"Voice", "s", 0},
    {"VoiceSys", "s", 0},
    {"VoiceSysWait", "s", 0},
    {"Wait", "i", 0},
    {"HitWait", "i", 0},
    {"TrainingSet", "i", kCmdCheckpoint},
    {"TrainingAction", "i", 0},
    {"TrainingBattle", "i", 0},
    {"TrainingResult", "", 0},
    {"MagicMaster", "", 0},
    {"SpecialTrainingSet", "", kCmdCheckpoint},
    {"ItemSynthesis", "", 0},
    {"CharaSelect", "", 0},
    {"BattleOpen", "", 0},
    {"BattleClose", "", 0},
    {"BattleSetMap", "ii", 0},
    {"BattleSetFriend", "", 0},
    {"BattleSetEnemy", "i", 0},
    {"BattleRefresh", "i", 0},
    {"BattlePre", "ii", kCmdCheckpoint},
    {"BattleStart", "ii", 0},
    {"BattleEnd", "", 0},
    {"BattleMVP", "", 0},
    {"BattleSetChara", "iiiii", 0},
    {"BattleRemoveChara", "i", 0},
    {"BattleSetDamage", "iiiiiiiiii", 0},
    {"BattleCallMagic", "iiiiiii", 0},
    {"BattleCallCombi", "iiiiiiiiii", 0},
    {"BattleCallSkill", "iiiiiii", 0},
    {"BattleCallMonster", "iiiiiii", 0},
    {"TextTitle", "iisis", 0},
    {"TextTitleOff", "", 0},
    {"TextTitleOff", "", 0},
    {"CE_Luna01", "i", 0},
    {"CE_Luna02", "is", 0},
    {"CE_Luna03", "s", 0},
    {"CE_Luna04", "s", 0},
    {"CE_PowG01", "", 0},
    {"CE_PowG02", "is", 0},
    {"CE_PowG03", "s", 0},
    {"CE_PowG04", "is", 0},
    {"CE_Seal11", "s", 0},
    {"CE_Seal12", "", 0},
    {"CE_Seal21", "s", 0},
    {"CE_Seal22", "", 0},
    {"CE_Cleanup", "i", 0},
    {"Staffroll", "i", 0},
    {"SetClearCount", "i", 0},
};

inline constexpr CommandSpec kGameCommands[] = {
    {"Change", "s", kCmdActs},
    {"Setflag0", "i", 0},
    {"Setflag1", "i", 0},
    {"Chkflag0", "i", kCmdResult | kCmdActs},
    {"Chkflag1", "i", kCmdResult | kCmdActs},
    {"Setreg", "ii", 0},
    {"Getreg", "i", kCmdResult | kCmdActs},
    {"Ctrlreg", "ii", 0},
    {"ChkregU", "ii", kCmdResult | kCmdActs},
    {"ChkregD", "ii", kCmdResult | kCmdActs},
    {"ChkregE", "ii", kCmdResult | kCmdActs},
    {"ChkregN", "ii", kCmdResult | kCmdActs},
    {"Mix", "ii", 0},
    {"Random", "ii", kCmdResult | kCmdActs},
    {"AutoSave", "", kCmdCheckpoint | kCmdQuietAtRestore},
    {"SetReplay", "i", 0},
    {"ReplayEnd", "", kCmdActs},
    {"GameClear", "", kCmdActs},
    {"GameClearSave", "", kCmdResult | kCmdActs},
    {"GameClearEnd", "", kCmdActs},
    {"ExtraClear", "", kCmdActs},
    {"ExtraClearSave", "", kCmdResult | kCmdActs},
    {"ExtraClearEnd", "", kCmdActs},
    {"GetCharaParam", "ii", kCmdResult | kCmdActs},
    {"SetCharaParam", "iii", 0},
    {"RemovePants", "i", 0},
    {"CtrlItem", "ii", 0},
};

inline constexpr size_t kAdvCommandCount = sizeof(kAdvCommands) / sizeof(kAdvCommands[0]);
inline constexpr size_t kGameCommandCount = sizeof(kGameCommands) / sizeof(kGameCommands[0]);
static_assert(kAdvCommandCount == 121 && kGameCommandCount == 27);

// Longest text a command argument may carry, in bytes before the terminator:
// the width of the fields the game keeps it in (256 bytes) unless a row below
// says otherwise. Rows with glyphs > 0 are shown in a text label, which lays
// out at most that many glyphs.
struct TextLimit {
    const char* command;
    int argument;  // 0-based
    int maxBytes;
    int maxGlyphs;  // 0: not shown as a label
};

inline constexpr int kDefaultTextLimit = 255;

// The table is laid out by hand.
// clang-format off
inline constexpr TextLimit kTextLimits[] = {
    {"Mess", 1, 255, 100},
    {"TextTitle", 2, 127, 0},  // the face name: a 128-byte field of the save
    {"TextTitle", 4, 255, 100},
    {"Cmd1", 0, 255, 100}, {"Cmd2", 0, 255, 100}, {"Cmd3", 0, 255, 100},
    {"Cmd4", 0, 255, 100}, {"Cmd5", 0, 255, 100}, {"Cmd6", 0, 255, 100},
    {"Cmd7", 0, 255, 100}, {"Cmd8", 0, 255, 100}, {"Cmd9", 0, 255, 100},
    // The voice name of a special cut-in goes into a 1560-byte block.
    {"CE_Luna02", 1, 1559, 0}, {"CE_Luna03", 0, 1559, 0}, {"CE_Luna04", 0, 1559, 0},
    {"CE_PowG02", 1, 1559, 0}, {"CE_PowG03", 0, 1559, 0}, {"CE_PowG04", 1, 1559, 0},
    {"CE_Seal11", 0, 1559, 0}, {"CE_Seal21", 0, 1559, 0},
};
// clang-format on

// Script functions the game itself starts by name: a new game, and a game
// resumed after the extra chapter was cleared.
inline constexpr const char* kGameEntryPoints[] = {"fS0000010", "fSX11A000"};

}  // namespace script
