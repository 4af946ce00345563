// The script commands the scenario owns: the rows of the command set paired
// with their bodies (CommandBodies.h), registered with the script host
// before it starts. The handlers are made from the rows (script/
// CommandHandler.h); the few written here read what the letters cannot say.
#include "adv/AdvCommands.h"

#include <strings.h>

#include "adv/AdvScene.h"
#include "adv/CommandBodies.h"
#include "script/CommandRegistry.h"
#include "stage/StageManager.h"

namespace {

using script::BodyRuns;
using script::CallArgInt;
using script::CallArgText;
using script::kSilentInReplay;

// Compares the whole signature without regard to case, so "quake$I" equals "Quake$i" but
// "Quake$is" does not. A null signature matches nothing, which sends QuakeHandler to its early
// return.
bool SignatureIs(const char* signature, const char* expected) {
    return signature && strcasecmp(signature, expected) == 0;
}

// A message passed silently by a replay still becomes the scene's, so the
// message restored at the checkpoint is the one marked read after its click.
int SysMess(int call) {
    // The getters take the call but no argument position, so the reads stay in the order of the
    // arguments: number first, then text. Both are done before the replay test, so the two
    // branches start from the same point.
    const int id = CallArgInt(call);
    const char* message = CallArgText(call);
    // Exactly one side is told of the message: BodyMess gets the id and text when the body runs,
    // otherwise the scene gets the id alone.
    if (BodyRuns(kSilentInReplay)) BodyMess(id, message);
    else SceneNoteSilentMessage(id);
    return 0;
}

// The sound effect of a quake is optional: the call's signature tells.
template <void (*Body)(int, const char*)>
int QuakeHandler(int call, const char* withText, const char* without) {
    // Body is a template argument, so each quake command gets its own instance of this one
    // routine. For "Quake$is" the number goes to amount and the text to se; for "Quake$i" amount
    // is read the same way and se is null.
    const char* signature = scriptlib::GetFuncName(call);
    const bool withSe = SignatureIs(signature, withText);
    // A signature of neither form returns before any argument is read, so the getters run only on
    // a call whose argument letters are known.
    if (!withSe && !SignatureIs(signature, without)) return 0;
    const int amount = CallArgInt(call);
    // The text may be asked for only when the signature has an 's'. A body passed to QuakeHandler
    // must therefore accept a null se, which stands for a quake without sound.
    const char* se = withSe ? CallArgText(call) : nullptr;
    // A silent replay skips just the body; the arguments have been read by then, as in SysMess.
    if (BodyRuns(kSilentInReplay)) Body(amount, se);
    return 0;
}
// The form with the text comes first. Swapping the two strings would ask for a text in the call
// that has none and drop it from the call that has one. The letters before the '$' must name this
// command, or both comparisons fail and the quake does nothing.
int SysQuake(int call) { return QuakeHandler<BodyQuake>(call, "Quake$is", "Quake$i"); }
int SysQuake2(int call) { return QuakeHandler<BodyQuake2>(call, "Quake2$is", "Quake2$i"); }

// The scroll ends by itself; the command is accepted and does nothing.
int SysScrollEnd(int) { return 0; }

// Turns the position of a choice into a compile-time constant, so that each CmdN row has a
// function of its own taking only the entry text. Positions count from zero while the command
// names count from one: Cmd1 passes 0 and Cmd9 passes 8 to BodyCmd.
template <int Index>
void BodyCmdAt(const char* entry) {
    BodyCmd(Index, entry);
}

// Three kinds of row are used. Row pairs a command name with a body that takes the arguments
// already unpacked. CustomRow names a handler that receives the raw call and reads the arguments
// itself, as SysMess and SysQuake do. SharedRow gives a command the body of another one, whose
// name stands second: PlaySeLoopStop runs BodyPlaySeStop, and CE_Seal11 and CE_Seal21 both run
// BodyCE_PowG03. A change to such a body therefore changes each command that shares it. Names and
// bodies are template arguments, so the table is built at compile time.
constexpr script::CommandBody kSceneCommands[] = {
    script::Row<"Talk", BodyTalk>(),
    script::CustomRow<"Mess", SysMess>(),
    script::Row<"MessOff", BodyMessOff>(),
    script::Row<"Hitret", BodyHitret>(),
    script::Row<"SelectClr", BodySelectClr>(),
    script::Row<"Select", BodySelect>(),
    script::Row<"Cmd1", BodyCmdAt<0>>(),
    script::Row<"Cmd2", BodyCmdAt<1>>(),
    script::Row<"Cmd3", BodyCmdAt<2>>(),
    script::Row<"Cmd4", BodyCmdAt<3>>(),
    script::Row<"Cmd5", BodyCmdAt<4>>(),
    script::Row<"Cmd6", BodyCmdAt<5>>(),
    script::Row<"Cmd7", BodyCmdAt<6>>(),
    script::Row<"Cmd8", BodyCmdAt<7>>(),
    script::Row<"Cmd9", BodyCmdAt<8>>(),
    script::Row<"Res", BodyRes>(),
    script::Row<"TalkFrame", BodyTalkFrame>(),
    script::Row<"Cg", BodyCg>(),
    script::Row<"CgOff", BodyCgOff>(),
    script::Row<"Char", BodyChar>(),
    script::Row<"CharTwin", BodyCharTwin>(),
    script::Row<"CharTripL", BodyCharTripL>(),
    script::Row<"CharTripC", BodyCharTripC>(),
    script::Row<"CharTripR", BodyCharTripR>(),
    script::Row<"CharL", BodyCharL>(),
    script::Row<"CharC", BodyCharC>(),
    script::Row<"CharR", BodyCharR>(),
    script::Row<"CharOff", BodyCharOff>(),
    script::Row<"CharLOff", BodyCharLOff>(),
    script::Row<"CharCOff", BodyCharCOff>(),
    script::Row<"CharROff", BodyCharROff>(),
    script::Row<"CharLocL", BodyCharLocL>(),
    script::Row<"CharLocC", BodyCharLocC>(),
    script::Row<"CharLocR", BodyCharLocR>(),
    script::Row<"CharLocLOff", BodyCharLocLOff>(),
    script::Row<"CharLocCOff", BodyCharLocCOff>(),
    script::Row<"CharLocROff", BodyCharLocROff>(),
    script::Row<"CharLocOff", BodyCharLocOff>(),
    script::Row<"CgChar", BodyCgChar>(),
    script::Row<"CgCharTwin", BodyCgCharTwin>(),
    script::Row<"CgCharTripL", BodyCgCharTripL>(),
    script::Row<"CgCharTripC", BodyCgCharTripC>(),
    script::Row<"CgCharTripR", BodyCgCharTripR>(),
    script::Row<"CgHsb", BodyCgHsb>(),
    script::Row<"CgCharHsb", BodyCgCharHsb>(),
    script::Row<"CgCharTwinHsb", BodyCgCharTwinHsb>(),
    script::Row<"CgApmask", BodyCgApmask>(),
    script::Row<"CgCharApmask", BodyCgCharApmask>(),
    script::Row<"CgCharTwinApmask", BodyCgCharTwinApmask>(),
    script::CustomRow<"Quake", SysQuake>(),
    script::CustomRow<"Quake2", SysQuake2>(),
    script::Row<"ScrollSet", BodyScrollSet>(),
    script::Row<"ScrollStart", BodyScrollStart>(),
    script::CustomRow<"ScrollEnd", SysScrollEnd>(),
    script::Row<"ColorSet", BodyColorSet>(),
    script::Row<"ClearDisp", BodyClearDisp>(),
    script::Row<"Clearend", BodyClearend>(),
    script::Row<"BlackOut", BodyBlackOut>(),
    script::Row<"WhiteOut", BodyWhiteOut>(),
    script::Row<"FadeOut", BodyFadeOut>(),
    script::Row<"FadeIn", BodyFadeIn>(),
    script::Row<"Flash", BodyFlash>(),
    script::Row<"ShutterClose", BodyShutterClose>(),
    script::Row<"ApmaskClose", BodyApmaskClose>(),
    script::Row<"CrossClose", BodyCrossClose>(),
    script::Row<"TmaskClose", BodyTmaskClose>(),
    script::Row<"PlayMovie", BodyPlayMovie>(),
    script::Row<"PlayBgm", BodyPlayBgm>(),
    script::Row<"PlaySe", BodyPlaySe>(),
    script::Row<"PlaySeStop", BodyPlaySeStop>(),
    script::Row<"PlaySeLoop", BodyPlaySeLoop>(),
    script::SharedRow<"PlaySeLoopStop", "PlaySeStop", BodyPlaySeStop>(),
    script::Row<"PlaySeWait", BodyPlaySeWait>(),
    script::Row<"Voice", BodyVoice>(),
    script::Row<"VoiceSys", BodyVoiceSys>(),
    script::Row<"VoiceSysWait", BodyVoiceSysWait>(),
    script::Row<"Wait", BodyWait>(),
    script::Row<"HitWait", BodyHitWait>(),
    script::Row<"TrainingSet", BodyTrainingSet>(),
    script::Row<"TrainingAction", BodyTrainingAction>(),
    script::Row<"TrainingBattle", BodyTrainingBattle>(),
    script::Row<"TrainingResult", BodyTrainingResult>(),
    script::Row<"MagicMaster", BodyMagicMaster>(),
    script::Row<"SpecialTrainingSet", BodySpecialTrainingSet>(),
    script::Row<"ItemSynthesis", BodyItemSynthesis>(),
    script::Row<"CharaSelect", BodyCharaSelect>(),
    script::Row<"BattlePre", BodyBattlePre>(),
    script::Row<"BattleMVP", BodyBattleMVP>(),
    script::Row<"TextTitle", BodyTextTitle>(),
    script::Row<"TextTitleOff", BodyTextTitleOff>(),
    script::Row<"CE_Luna01", BodyCE_Luna01>(),
    script::Row<"CE_Luna02", BodyCE_Luna02>(),
    script::Row<"CE_Luna03", BodyCE_Luna03>(),
    script::Row<"CE_Luna04", BodyCE_Luna04>(),
    script::Row<"CE_PowG01", BodyCE_PowG01>(),
    script::Row<"CE_PowG02", BodyCE_PowG02>(),
    script::Row<"CE_PowG03", BodyCE_PowG03>(),
    script::Row<"CE_PowG04", BodyCE_PowG04>(),
    script::SharedRow<"CE_Seal11", "CE_PowG03", BodyCE_PowG03>(),
    script::Row<"CE_Seal12", BodyCE_Seal12>(),
    script::SharedRow<"CE_Seal21", "CE_PowG03", BodyCE_PowG03>(),
    script::Row<"CE_Seal22", BodyCE_Seal22>(),
    script::Row<"Staffroll", BodyStaffroll>(),
    script::Row<"SetClearCount", BodySetClearCount>(),
};

// A second table of the same row type, registered right after kSceneCommands; no name stands in
// both. ExtraClearSave shares the body of GameClearSave, while ExtraClear and ExtraClearEnd have
// bodies of their own. There are no custom rows here, so these bodies receive their arguments
// unpacked.
constexpr script::CommandBody kGameStateCommands[] = {
    script::Row<"Change", BodyChange>(),
    script::Row<"Setflag0", BodySetflag0>(),
    script::Row<"Setflag1", BodySetflag1>(),
    script::Row<"Chkflag0", BodyChkflag0>(),
    script::Row<"Chkflag1", BodyChkflag1>(),
    script::Row<"Setreg", BodySetreg>(),
    script::Row<"Getreg", BodyGetreg>(),
    script::Row<"Ctrlreg", BodyCtrlreg>(),
    script::Row<"ChkregU", BodyChkregU>(),
    script::Row<"ChkregD", BodyChkregD>(),
    script::Row<"ChkregE", BodyChkregE>(),
    script::Row<"ChkregN", BodyChkregN>(),
    script::Row<"Mix", BodyMix>(),
    script::Row<"Random", BodyRandom>(),
    script::Row<"AutoSave", BodyAutoSave>(),
    script::Row<"SetReplay", BodySetReplay>(),
    script::Row<"ReplayEnd", BodyReplayEnd>(),
    script::Row<"GameClear", BodyGameClear>(),
    script::Row<"GameClearSave", BodyGameClearSave>(),
    script::Row<"GameClearEnd", BodyGameClearEnd>(),
    script::Row<"ExtraClear", BodyExtraClear>(),
    script::SharedRow<"ExtraClearSave", "GameClearSave", BodyGameClearSave>(),
    script::Row<"ExtraClearEnd", BodyExtraClearEnd>(),
    script::Row<"GetCharaParam", BodyGetCharaParam>(),
    script::Row<"SetCharaParam", BodySetCharaParam>(),
    script::Row<"RemovePants", BodyRemovePants>(),
    script::Row<"CtrlItem", BodyCtrlItem>(),
};

}  // namespace

// Connects the scenario to the code that calls it: both command tables go to the script side, then
// the callbacks for checkpoints and for the end of a replay. A new command in either table needs
// no change here, but a third table would need its own call.
void RegisterAdvCommands() {
    script::RegisterCommandBodies(kSceneCommands);
    script::RegisterCommandBodies(kGameStateCommands);
    // The pair is filled by position: the checkpoint function first, then the one that resets its
    // count.
    script::SetCheckpointHooks({SceneCheckpoint, SceneResetCheckpointCount});
    // The stage manager receives EndSilentReplay as a callback, so it can end a replay without
    // naming the scene's function.
    CStageManager::SetReplayEnder(EndSilentReplay);
}
