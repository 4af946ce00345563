// The two command tables and one handler per command. A handler reads
// exactly the command's arguments, in order (so that reading stays in step
// with the script whatever the body then does), asks the gate whether the
// body runs, calls it and, for a command with a result, sets the result.
#include <strings.h>

#include <cstring>

#include "script/CommandBodies.h"
#include "script/CommandGate.h"
#include "script/CommandSet.h"
#include "script/CommandTables.h"
#include "script/ScriptHost.h"
#include "script/ScriptLibrary.h"

namespace {

using script::BodyRuns;
using script::CountCheckpoint;
using script::kActsInReplay;
using script::kSilentInReplay;

// Handlers call this once per integer, so the order of these calls and those to ArgText has to
// follow the letters in the row's args string.
int ArgInt(int call) { return scriptlib::GetArgInt(call); }
// Never null: a missing export reads as an empty text.
const char* ArgText(int call) {
    // The only text a body can receive as null is the left-out sound of Quake and Quake2, which
    // does not come from here.
    const char* text = scriptlib::GetArgString(call);
    return text ? text : "";
}
// Compares the whole signature without regard to case. A null signature matches nothing, which
// also keeps null away from strcasecmp.
bool SignatureIs(const char* signature, const char* expected) {
    return signature && strcasecmp(signature, expected) == 0;
}

// The pattern most handlers follow. Arguments go into locals first because C++ leaves the
// evaluation order of function arguments open: with the reads written inside the BodyTalk call,
// mark could be read before namePlate. The reads also stand before the gate test, so a skipped
// body leaves no argument unread.
int SysTalk(int call) {
    const int namePlate = ArgInt(call);
    const int mark = ArgInt(call);
    // kSilentInReplay goes with a row whose flags lack kCmdActs, kActsInReplay with a row that has
    // it. The two are kept in agreement by hand, as the static_asserts near the end compare names
    // only.
    if (BodyRuns(kSilentInReplay)) BodyTalk(namePlate, mark);
    return 0;
}

// When the gate refuses, the message is still noted by its id, so the scene learns of the messages
// a silent replay passes over. The text is read either way but goes no further in that case.
int SysMess(int call) {
    const int id = ArgInt(call);
    const char* message = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyMess(id, message);
    else SceneNoteSilentMessage(id);
    return 0;
}

// Gated as acting, unlike Mess: a silent replay skips the message body but still calls this one.
int SysMessOff(int call) {
    if (BodyRuns(kActsInReplay)) BodyMessOff();
    return 0;
}

// Counts before asking the gate. If this very checkpoint ends the silent replay, the gate is asked
// after that has happened, so the body can run at the checkpoint where play resumes. With the two
// steps swapped, the gate would answer for the state before the count.
int SysHitret(int call) {
    CountCheckpoint();
    if (BodyRuns(kSilentInReplay)) BodyHitret();
    return 0;
}

// Acts in a silent replay although Select and Cmd1 to Cmd9 do not, so BodySelectClr is called even
// where the entries and the selection are skipped.
int SysSelectClr(int call) {
    const int list = ArgInt(call);
    if (BodyRuns(kActsInReplay)) BodySelectClr(list);
    return 0;
}

// The list number is read before the checkpoint is counted, so the argument is taken whatever the
// count sets going. The count then precedes the gate test as in SysHitret.
int SysSelect(int call) {
    const int list = ArgInt(call);
    CountCheckpoint();
    if (BodyRuns(kSilentInReplay)) BodySelect(list);
    return 0;
}

// Cmd1 to Cmd9 share one body and differ only in its index, the command's number minus one: Cmd1
// passes 0, Cmd2 passes 1. They are separate functions because a table row holds a plain function
// pointer with no room for an index.
int SysCmd1(int call) {
    const char* entry = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCmd(0, entry);
    return 0;
}

int SysCmd2(int call) {
    const char* entry = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCmd(1, entry);
    return 0;
}

int SysCmd3(int call) {
    const char* entry = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCmd(2, entry);
    return 0;
}

int SysCmd4(int call) {
    const char* entry = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCmd(3, entry);
    return 0;
}

int SysCmd5(int call) {
    const char* entry = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCmd(4, entry);
    return 0;
}

int SysCmd6(int call) {
    const char* entry = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCmd(5, entry);
    return 0;
}

int SysCmd7(int call) {
    const char* entry = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCmd(6, entry);
    return 0;
}

int SysCmd8(int call) {
    const char* entry = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCmd(7, entry);
    return 0;
}

// Passes the highest index, 8, so BodyCmd receives 0 to 8 from this group.
int SysCmd9(int call) {
    const char* entry = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCmd(8, entry);
    return 0;
}

// A result is due on each call, so SetRetInt is reached whether or not the gate agrees, with 0 in
// place of a refused body's answer. The other result commands use the same form. The script cannot
// tell this 0 from a body that returned 0.
int SysRes(int call) {
    scriptlib::SetRetInt(call, BodyRuns(kActsInReplay) ? BodyRes() : 0);
    return 0;
}

int SysTalkFrame(int call) {
    const int show = ArgInt(call);
    if (BodyRuns(kActsInReplay)) BodyTalkFrame(show);
    return 0;
}

// Cg and CgOff are both silent in a replay, so neither body is reached then.
int SysCg(int call) {
    const char* cg = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCg(cg);
    return 0;
}

int SysCgOff(int call) {
    if (BodyRuns(kSilentInReplay)) BodyCgOff();
    return 0;
}

int SysChar(int call) {
    const char* c = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyChar(c);
    return 0;
}

// Both arguments have the same type, so swapping the two reads would still compile and would
// exchange what BodyCharTwin receives.
int SysCharTwin(int call) {
    const char* l = ArgText(call);
    const char* r = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCharTwin(l, r);
    return 0;
}

// The three CharTrip handlers read the same texts in the same order, l, c, r, and differ only in
// the body they call. The command's suffix does not change which text comes first.
int SysCharTripL(int call) {
    const char* l = ArgText(call);
    const char* c = ArgText(call);
    const char* r = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCharTripL(l, c, r);
    return 0;
}

int SysCharTripC(int call) {
    const char* l = ArgText(call);
    const char* c = ArgText(call);
    const char* r = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCharTripC(l, c, r);
    return 0;
}

int SysCharTripR(int call) {
    const char* l = ArgText(call);
    const char* c = ArgText(call);
    const char* r = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCharTripR(l, c, r);
    return 0;
}

// CharL, CharC and CharR each hand one text to a body of their own; which of the three is meant
// lies in the function called, not in an argument.
int SysCharL(int call) {
    const char* name = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCharL(name);
    return 0;
}

int SysCharC(int call) {
    const char* name = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCharC(name);
    return 0;
}

int SysCharR(int call) {
    const char* name = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCharR(name);
    return 0;
}

// Calls a body of its own and not the three Off handlers that follow, so a change in one of those
// handlers does not reach CharOff.
int SysCharOff(int call) {
    if (BodyRuns(kSilentInReplay)) BodyCharOff();
    return 0;
}

int SysCharLOff(int call) {
    if (BodyRuns(kSilentInReplay)) BodyCharLOff();
    return 0;
}

int SysCharCOff(int call) {
    if (BodyRuns(kSilentInReplay)) BodyCharCOff();
    return 0;
}

int SysCharROff(int call) {
    if (BodyRuns(kSilentInReplay)) BodyCharROff();
    return 0;
}

// The integer is passed on as read, zero and negative values included.
int SysCharLocL(int call) {
    const int x = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyCharLocL(x);
    return 0;
}

int SysCharLocC(int call) {
    const int x = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyCharLocC(x);
    return 0;
}

int SysCharLocR(int call) {
    const int x = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyCharLocR(x);
    return 0;
}

int SysCharLocLOff(int call) {
    if (BodyRuns(kSilentInReplay)) BodyCharLocLOff();
    return 0;
}

int SysCharLocCOff(int call) {
    if (BodyRuns(kSilentInReplay)) BodyCharLocCOff();
    return 0;
}

int SysCharLocROff(int call) {
    if (BodyRuns(kSilentInReplay)) BodyCharLocROff();
    return 0;
}

int SysCharLocOff(int call) {
    if (BodyRuns(kSilentInReplay)) BodyCharLocOff();
    return 0;
}

// The combined commands read cg first and then the texts of the matching Char command: CgCharTwin
// reads cg, l, r where CharTwin reads l, r. One gate answer covers the whole call, so the body
// gets all of its texts or is not called.
int SysCgChar(int call) {
    const char* cg = ArgText(call);
    const char* c = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCgChar(cg, c);
    return 0;
}

int SysCgCharTwin(int call) {
    const char* cg = ArgText(call);
    const char* l = ArgText(call);
    const char* r = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCgCharTwin(cg, l, r);
    return 0;
}

// Four texts, ssss in the row. The compiler cannot catch a swapped pair among them, so the order
// cg, l, c, r has to be kept by hand, here and in the two handlers below.
int SysCgCharTripL(int call) {
    const char* cg = ArgText(call);
    const char* l = ArgText(call);
    const char* c = ArgText(call);
    const char* r = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCgCharTripL(cg, l, c, r);
    return 0;
}

int SysCgCharTripC(int call) {
    const char* cg = ArgText(call);
    const char* l = ArgText(call);
    const char* c = ArgText(call);
    const char* r = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCgCharTripC(cg, l, c, r);
    return 0;
}

int SysCgCharTripR(int call) {
    const char* cg = ArgText(call);
    const char* l = ArgText(call);
    const char* c = ArgText(call);
    const char* r = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCgCharTripR(cg, l, c, r);
    return 0;
}

// The text comes before the integers (sii), as in the other Hsb commands.
int SysCgHsb(int call) {
    const char* cg = ArgText(call);
    const int hue = ArgInt(call);
    const int sat = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyCgHsb(cg, hue, sat);
    return 0;
}

int SysCgCharHsb(int call) {
    const char* cg = ArgText(call);
    const char* c = ArgText(call);
    const int hue = ArgInt(call);
    const int sat = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyCgCharHsb(cg, c, hue, sat);
    return 0;
}

// The row is sssii, so three texts have to be taken before hue. Leaving one out would shift every
// read after it.
int SysCgCharTwinHsb(int call) {
    const char* cg = ArgText(call);
    const char* l = ArgText(call);
    const char* r = ArgText(call);
    const int hue = ArgInt(call);
    const int sat = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyCgCharTwinHsb(cg, l, r, hue, sat);
    return 0;
}

// In the Apmask commands the integer comes first, ahead of the texts (is, iss, isss), the reverse
// of the Hsb commands. Code copied from one family to the other needs its reads reordered.
int SysCgApmask(int call) {
    const int mask = ArgInt(call);
    const char* cg = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCgApmask(mask, cg);
    return 0;
}

int SysCgCharApmask(int call) {
    const int mask = ArgInt(call);
    const char* cg = ArgText(call);
    const char* c = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCgCharApmask(mask, cg, c);
    return 0;
}

int SysCgCharTwinApmask(int call) {
    const int mask = ArgInt(call);
    const char* cg = ArgText(call);
    const char* l = ArgText(call);
    const char* r = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCgCharTwinApmask(mask, cg, l, r);
    return 0;
}

// The signature is the command name, a dollar sign and one letter per argument given. Quake$is
// reads both arguments; Quake$i reads the amount and passes a null sound. Null therefore means the
// sound was left out, while a sound that was given but reads as null arrives as an empty text.
int SysQuake(int call) {
    // The sound effect is optional: the call's signature tells.
    const char* signature = scriptlib::GetFuncName(call);
    const bool withSe = SignatureIs(signature, "Quake$is");
    // Has to stand before the first read: a signature of another form does not say which arguments
    // are there to take. The body and the gate are left alone too.
    if (!withSe && !SignatureIs(signature, "Quake$i")) return 0;
    const int amount = ArgInt(call);
    const char* se = withSe ? ArgText(call) : nullptr;
    if (BodyRuns(kSilentInReplay)) BodyQuake(amount, se);
    return 0;
}

// Same steps as SysQuake with its own pair of signatures. The whole string is compared, so
// Quake2$i does not match Quake$i, and either handler would return early on the other's calls.
int SysQuake2(int call) {
    // The sound effect is optional: the call's signature tells.
    const char* signature = scriptlib::GetFuncName(call);
    const bool withSe = SignatureIs(signature, "Quake2$is");
    if (!withSe && !SignatureIs(signature, "Quake2$i")) return 0;
    const int amount = ArgInt(call);
    const char* se = withSe ? ArgText(call) : nullptr;
    if (BodyRuns(kSilentInReplay)) BodyQuake2(amount, se);
    return 0;
}

// A mixed row, isii: the text sits second, between the direction and the two sizes.
int SysScrollSet(int call) {
    const int direction = ArgInt(call);
    const char* cg = ArgText(call);
    const int width = ArgInt(call);
    const int height = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyScrollSet(direction, cg, width, height);
    return 0;
}

int SysScrollStart(int call) {
    const int target = ArgInt(call);
    const int msPerStep = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyScrollStart(target, msPerStep);
    return 0;
}

// The row has no arguments, so nothing is read, and there is no body to gate. The function gives
// the ScrollEnd row a handler, which keeps the command callable and the table aligned with the
// command set.
int SysScrollEnd(int call) {
    return 0;
}

// The colour arrives as a single integer and is passed on whole; FadeOut and Flash treat their
// first argument the same way.
int SysColorSet(int call) {
    const int rgb = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyColorSet(rgb);
    return 0;
}

int SysClearDisp(int call) {
    if (BodyRuns(kSilentInReplay)) BodyClearDisp();
    return 0;
}

int SysClearend(int call) {
    if (BodyRuns(kSilentInReplay)) BodyClearend();
    return 0;
}

int SysBlackOut(int call) {
    if (BodyRuns(kSilentInReplay)) BodyBlackOut();
    return 0;
}

int SysWhiteOut(int call) {
    if (BodyRuns(kSilentInReplay)) BodyWhiteOut();
    return 0;
}

// FadeIn takes only the step time, while here the colour has to be read first for msPerStep to get
// the second value.
int SysFadeOut(int call) {
    const int rgb = ArgInt(call);
    const int msPerStep = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyFadeOut(rgb, msPerStep);
    return 0;
}

int SysFadeIn(int call) {
    const int msPerStep = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyFadeIn(msPerStep);
    return 0;
}

int SysFlash(int call) {
    const int rgb = ArgInt(call);
    const int count = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyFlash(rgb, count);
    return 0;
}

int SysShutterClose(int call) {
    if (BodyRuns(kSilentInReplay)) BodyShutterClose();
    return 0;
}

// Of the four closing effects in this group only this one has an argument; ShutterClose,
// CrossClose and TmaskClose read nothing.
int SysApmaskClose(int call) {
    const int mask = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyApmaskClose(mask);
    return 0;
}

int SysCrossClose(int call) {
    if (BodyRuns(kSilentInReplay)) BodyCrossClose();
    return 0;
}

int SysTmaskClose(int call) {
    if (BodyRuns(kSilentInReplay)) BodyTmaskClose();
    return 0;
}

// The name is taken even when the movie is skipped in a silent replay.
int SysPlayMovie(int call) {
    const char* name = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyPlayMovie(name);
    return 0;
}

int SysPlayBgm(int call) {
    const char* name = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyPlayBgm(name);
    return 0;
}

int SysPlaySe(int call) {
    const char* name = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyPlaySe(name);
    return 0;
}

// Serves two rows, PlaySeStop and PlaySeLoopStop, so both names have the same effect and a change
// here reaches both commands.
int SysPlaySeStop(int call) {
    if (BodyRuns(kSilentInReplay)) BodyPlaySeStop();
    return 0;
}

int SysPlaySeLoop(int call) {
    const char* name = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyPlaySeLoop(name);
    return 0;
}

// Any waiting is left to the body, so a refused gate skips it together with the sound.
// VoiceSysWait works the same way.
int SysPlaySeWait(int call) {
    const char* name = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyPlaySeWait(name);
    return 0;
}

int SysVoice(int call) {
    const char* name = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyVoice(name);
    return 0;
}

int SysVoiceSys(int call) {
    const char* name = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyVoiceSys(name);
    return 0;
}

int SysVoiceSysWait(int call) {
    const char* name = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyVoiceSysWait(name);
    return 0;
}

// Being silent in a replay lets the replay pass over the script's pauses without calling the body
// that makes them.
int SysWait(int call) {
    const int ms = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyWait(ms);
    return 0;
}

// Counts no checkpoint, unlike Hitret, and its row has no kCmdCheckpoint. Adding a count here
// would shift the number of each checkpoint that follows.
int SysHitWait(int call) {
    const int ms = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyHitWait(ms);
    return 0;
}

// Read, count, gate, in that order, as in SysSelect. The next three training handlers count
// nothing.
int SysTrainingSet(int call) {
    const int param = ArgInt(call);
    CountCheckpoint();
    if (BodyRuns(kSilentInReplay)) BodyTrainingSet(param);
    return 0;
}

int SysTrainingAction(int call) {
    const int param = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyTrainingAction(param);
    return 0;
}

int SysTrainingBattle(int call) {
    const int param = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyTrainingBattle(param);
    return 0;
}

int SysTrainingResult(int call) {
    if (BodyRuns(kSilentInReplay)) BodyTrainingResult();
    return 0;
}

int SysMagicMaster(int call) {
    if (BodyRuns(kSilentInReplay)) BodyMagicMaster();
    return 0;
}

// Has no argument but does count. The count stands outside the gate, so it is made during a silent
// replay as well, which is how a replay can reach its end.
int SysSpecialTrainingSet(int call) {
    CountCheckpoint();
    if (BodyRuns(kSilentInReplay)) BodySpecialTrainingSet();
    return 0;
}

int SysItemSynthesis(int call) {
    if (BodyRuns(kSilentInReplay)) BodyItemSynthesis();
    return 0;
}

int SysCharaSelect(int call) {
    if (BodyRuns(kSilentInReplay)) BodyCharaSelect();
    return 0;
}

int SysBattleOpen(int call) {
    if (BodyRuns(kSilentInReplay)) BodyBattleOpen();
    return 0;
}

int SysBattleClose(int call) {
    if (BodyRuns(kSilentInReplay)) BodyBattleClose();
    return 0;
}

int SysBattleSetMap(int call) {
    const int a = ArgInt(call);
    const int b = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyBattleSetMap(a, b);
    return 0;
}

int SysBattleSetFriend(int call) {
    if (BodyRuns(kSilentInReplay)) BodyBattleSetFriend();
    return 0;
}

int SysBattleSetEnemy(int call) {
    const int table = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyBattleSetEnemy(table);
    return 0;
}

// The value is read to stay in step and still handed to the body, under the name ignored.
int SysBattleRefresh(int call) {
    const int ignored = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyBattleRefresh(ignored);
    return 0;
}

// The first integer has to be taken for the second read to yield param. The checkpoint is counted
// here and not in SysBattleStart, so BattlePre followed by BattleStart adds one to the count, not
// two.
int SysBattlePre(int call) {
    const int ignored = ArgInt(call);
    const int param = ArgInt(call);
    CountCheckpoint();
    if (BodyRuns(kSilentInReplay)) BodyBattlePre(ignored, param);
    return 0;
}

int SysBattleStart(int call) {
    const int a = ArgInt(call);
    const int b = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyBattleStart(a, b);
    return 0;
}

int SysBattleEnd(int call) {
    if (BodyRuns(kSilentInReplay)) BodyBattleEnd();
    return 0;
}

int SysBattleMVP(int call) {
    if (BodyRuns(kSilentInReplay)) BodyBattleMVP();
    return 0;
}

// Five integers, iiiii in the row. Side, column and row lead, the same order in which the
// BattleCall commands give a position, and the id comes after them.
int SysBattleSetChara(int call) {
    const int side = ArgInt(call);
    const int column = ArgInt(call);
    const int row = ArgInt(call);
    const int id = ArgInt(call);
    const int animationSet = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyBattleSetChara(side, column, row, id, animationSet);
    return 0;
}

// Goes by id alone; the position given to BattleSetChara is not repeated.
int SysBattleRemoveChara(int call) {
    const int id = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyBattleRemoveChara(id);
    return 0;
}

// Ten integers: the side, then nine cell values in script order. One statement per read fixes that
// order, and all ten are taken even when the body is skipped.
int SysBattleSetDamage(int call) {
    const int side = ArgInt(call);
    const int cell0 = ArgInt(call);
    const int cell1 = ArgInt(call);
    const int cell2 = ArgInt(call);
    const int cell3 = ArgInt(call);
    const int cell4 = ArgInt(call);
    const int cell5 = ArgInt(call);
    const int cell6 = ArgInt(call);
    const int cell7 = ArgInt(call);
    const int cell8 = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyBattleSetDamage(side, cell0, cell1, cell2, cell3, cell4, cell5, cell6, cell7, cell8);
    return 0;
}

// Seven integers: side, column and row of the actor, the same three for the target, then n. With
// the arguments 0, 1, 2, 1, 0, 2, 5 the actor is at side 0, column 1, row 2, the target at side 1,
// column 0, row 2, and n is 5.
int SysBattleCallMagic(int call) {
    const int actorSide = ArgInt(call);
    const int actorColumn = ArgInt(call);
    const int actorRow = ArgInt(call);
    const int targetSide = ArgInt(call);
    const int targetColumn = ArgInt(call);
    const int targetRow = ArgInt(call);
    const int n = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyBattleCallMagic(actorSide, actorColumn, actorRow, targetSide, targetColumn, targetRow, n);
    return 0;
}

// Two acting positions come before the target, so the target starts at the seventh integer and not
// at the fourth as in SysBattleCallMagic: 3 + 3 + 3 + 1 makes the row's ten.
int SysBattleCallCombi(int call) {
    const int firstSide = ArgInt(call);
    const int firstColumn = ArgInt(call);
    const int firstRow = ArgInt(call);
    const int secondSide = ArgInt(call);
    const int secondColumn = ArgInt(call);
    const int secondRow = ArgInt(call);
    const int targetSide = ArgInt(call);
    const int targetColumn = ArgInt(call);
    const int targetRow = ArgInt(call);
    const int n = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyBattleCallCombi(firstSide, firstColumn, firstRow, secondSide, secondColumn, secondRow, targetSide, targetColumn, targetRow, n);
    return 0;
}

// Reads the same seven integers as SysBattleCallMagic and differs only in the body.
// SysBattleCallMonster repeats the layout once more; each has its own row, so a change in one does
// not carry over.
int SysBattleCallSkill(int call) {
    const int actorSide = ArgInt(call);
    const int actorColumn = ArgInt(call);
    const int actorRow = ArgInt(call);
    const int targetSide = ArgInt(call);
    const int targetColumn = ArgInt(call);
    const int targetRow = ArgInt(call);
    const int n = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyBattleCallSkill(actorSide, actorColumn, actorRow, targetSide, targetColumn, targetRow, n);
    return 0;
}

int SysBattleCallMonster(int call) {
    const int actorSide = ArgInt(call);
    const int actorColumn = ArgInt(call);
    const int actorRow = ArgInt(call);
    const int targetSide = ArgInt(call);
    const int targetColumn = ArgInt(call);
    const int targetRow = ArgInt(call);
    const int n = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyBattleCallMonster(actorSide, actorColumn, actorRow, targetSide, targetColumn, targetRow, n);
    return 0;
}

// The row iisis puts the texts third and fifth. Counted from zero these are arguments 2 and 4, the
// numbers under which kTextLimits lists them, with 127 bytes for the face and 255 for the title.
int SysTextTitle(int call) {
    const int x = ArgInt(call);
    const int y = ArgInt(call);
    const char* face = ArgText(call);
    const int size = ArgInt(call);
    const char* title = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyTextTitle(x, y, face, size, title);
    return 0;
}

// Both TextTitleOff rows of the table point here.
int SysTextTitleOff(int call) {
    if (BodyRuns(kSilentInReplay)) BodyTextTitleOff();
    return 0;
}

int SysCE_Luna01(int call) {
    const int f = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyCE_Luna01(f);
    return 0;
}

// By kTextLimits the voice name may be up to 1559 bytes long, well over the default 255, so a
// 256-byte buffer would not hold the longest one. The same limit applies to the other voice texts
// of the CE commands.
int SysCE_Luna02(int call) {
    const int kind = ArgInt(call);
    const char* voice = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCE_Luna02(kind, voice);
    return 0;
}

int SysCE_Luna03(int call) {
    const char* voice = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCE_Luna03(voice);
    return 0;
}

int SysCE_Luna04(int call) {
    const char* voice = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCE_Luna04(voice);
    return 0;
}

int SysCE_PowG01(int call) {
    if (BodyRuns(kSilentInReplay)) BodyCE_PowG01();
    return 0;
}

int SysCE_PowG02(int call) {
    const int kind = ArgInt(call);
    const char* voice = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCE_PowG02(kind, voice);
    return 0;
}

// Also serves CE_Seal11 and CE_Seal21, whose rows have the same single text. All three names end
// in BodyCE_PowG03, so a change here or in that body changes all of them.
int SysCE_PowG03(int call) {
    const char* voice = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCE_PowG03(voice);
    return 0;
}

int SysCE_PowG04(int call) {
    const int f = ArgInt(call);
    const char* voice = ArgText(call);
    if (BodyRuns(kSilentInReplay)) BodyCE_PowG04(f, voice);
    return 0;
}

// CE_Seal12 and CE_Seal22 each have a body of their own, unlike CE_Seal11 and CE_Seal21, which
// share a handler.
int SysCE_Seal12(int call) {
    if (BodyRuns(kSilentInReplay)) BodyCE_Seal12();
    return 0;
}

int SysCE_Seal22(int call) {
    if (BodyRuns(kSilentInReplay)) BodyCE_Seal22();
    return 0;
}

int SysCE_Cleanup(int call) {
    const int steps = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyCE_Cleanup(steps);
    return 0;
}

int SysStaffroll(int call) {
    const int param = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyStaffroll(param);
    return 0;
}

// Silent in a replay, so running past this command again silently does not set the count a second
// time.
int SysSetClearCount(int call) {
    const int n = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodySetClearCount(n);
    return 0;
}

// Gated as acting, so a silent replay also hands the function name to BodyChange and does not run
// on past the command without it.
int SysChange(int call) {
    const char* function = ArgText(call);
    if (BodyRuns(kActsInReplay)) BodyChange(function);
    return 0;
}

// Setting is silent in a replay while Chkflag0 still acts, so the checks made there see the flags
// without these sets being applied again. Setreg and Getreg are split in the same way.
int SysSetflag0(int call) {
    const int n = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodySetflag0(n);
    return 0;
}

int SysSetflag1(int call) {
    const int n = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodySetflag1(n);
    return 0;
}

// Were this silent in a replay, each check would answer 0 there, and a script that branches on the
// flag could take another path than it did in normal play. The same holds for the register checks
// below.
int SysChkflag0(int call) {
    const int n = ArgInt(call);
    scriptlib::SetRetInt(call, BodyRuns(kActsInReplay) ? BodyChkflag0(n) : 0);
    return 0;
}

int SysChkflag1(int call) {
    const int n = ArgInt(call);
    scriptlib::SetRetInt(call, BodyRuns(kActsInReplay) ? BodyChkflag1(n) : 0);
    return 0;
}

int SysSetreg(int call) {
    const int n = ArgInt(call);
    const int v = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodySetreg(n, v);
    return 0;
}

// The register number is read before the gate is asked, so the argument is taken even when the
// answer is the fixed 0.
int SysGetreg(int call) {
    const int n = ArgInt(call);
    scriptlib::SetRetInt(call, BodyRuns(kActsInReplay) ? BodyGetreg(n) : 0);
    return 0;
}

int SysCtrlreg(int call) {
    const int n = ArgInt(call);
    const int d = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyCtrlreg(n, d);
    return 0;
}

// The four Chkreg handlers share the ii layout and the result form; the comparison itself lies in
// the body each one calls.
int SysChkregU(int call) {
    const int n = ArgInt(call);
    const int v = ArgInt(call);
    scriptlib::SetRetInt(call, BodyRuns(kActsInReplay) ? BodyChkregU(n, v) : 0);
    return 0;
}

int SysChkregD(int call) {
    const int n = ArgInt(call);
    const int v = ArgInt(call);
    scriptlib::SetRetInt(call, BodyRuns(kActsInReplay) ? BodyChkregD(n, v) : 0);
    return 0;
}

int SysChkregE(int call) {
    const int n = ArgInt(call);
    const int v = ArgInt(call);
    scriptlib::SetRetInt(call, BodyRuns(kActsInReplay) ? BodyChkregE(n, v) : 0);
    return 0;
}

int SysChkregN(int call) {
    const int n = ArgInt(call);
    const int v = ArgInt(call);
    scriptlib::SetRetInt(call, BodyRuns(kActsInReplay) ? BodyChkregN(n, v) : 0);
    return 0;
}

// Its row has no kCmdResult, so nothing is set as a result for the script.
int SysMix(int call) {
    const int n = ArgInt(call);
    const int m = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyMix(n, m);
    return 0;
}

// The bounds are passed on in script order without being compared here. The body acts in a silent
// replay too, so a replay asks it for a value and does not get a fixed 0.
int SysRandom(int call) {
    const int lo = ArgInt(call);
    const int hi = ArgInt(call);
    scriptlib::SetRetInt(call, BodyRuns(kActsInReplay) ? BodyRandom(lo, hi) : 0);
    return 0;
}

// CountCheckpoint comes first and runs on each call. A nonzero answer means this checkpoint ended
// the silent replay, and the && then skips both the gate and the save, which is what
// kCmdQuietAtRestore in the row stands for. On 0 the gate decides. SysHitret, by contrast, drops
// the answer and may run its body at that same checkpoint.
int SysAutoSave(int call) {
    // A checkpoint that ends the replay leaves the rest undone.
    if (!CountCheckpoint() && BodyRuns(kSilentInReplay)) BodyAutoSave();
    return 0;
}

// Silent in a replay, whereas ReplayEnd acts: inside a silent replay this body is passed over but
// the ending one is called.
int SysSetReplay(int call) {
    const int n = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodySetReplay(n);
    return 0;
}

int SysReplayEnd(int call) {
    if (BodyRuns(kActsInReplay)) BodyReplayEnd();
    return 0;
}

// The GameClear and ExtraClear commands, with their Save and End forms, all act in a silent
// replay, so reaching one there still calls its body.
int SysGameClear(int call) {
    if (BodyRuns(kActsInReplay)) BodyGameClear();
    return 0;
}

// Serves GameClearSave and ExtraClearSave alike, so both return what BodyGameClearSave returns.
// The plain and End forms have separate bodies for the two cases.
int SysGameClearSave(int call) {
    scriptlib::SetRetInt(call, BodyRuns(kActsInReplay) ? BodyGameClearSave() : 0);
    return 0;
}

int SysGameClearEnd(int call) {
    if (BodyRuns(kActsInReplay)) BodyGameClearEnd();
    return 0;
}

int SysExtraClear(int call) {
    if (BodyRuns(kActsInReplay)) BodyExtraClear();
    return 0;
}

int SysExtraClearEnd(int call) {
    if (BodyRuns(kActsInReplay)) BodyExtraClearEnd();
    return 0;
}

// Reading a parameter acts in a silent replay while SetCharaParam does not, the same split as
// between the flag checks and sets.
int SysGetCharaParam(int call) {
    const int character = ArgInt(call);
    const int kind = ArgInt(call);
    scriptlib::SetRetInt(call, BodyRuns(kActsInReplay) ? BodyGetCharaParam(character, kind) : 0);
    return 0;
}

// Silent in a replay, so delta is not handed to the body again for a stretch of script that
// already ran. CtrlItem treats its own delta the same way.
int SysSetCharaParam(int call) {
    const int character = ArgInt(call);
    const int kind = ArgInt(call);
    const int delta = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodySetCharaParam(character, kind, delta);
    return 0;
}

int SysRemovePants(int call) {
    const int character = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyRemovePants(character);
    return 0;
}

int SysCtrlItem(int call) {
    const int item = ArgInt(call);
    const int delta = ArgInt(call);
    if (BodyRuns(kSilentInReplay)) BodyCtrlItem(item, delta);
    return 0;
}

// Pairs a script name with its handler. The handler uses the call both to read arguments and to
// set a result. Its own int return is 0 in each handler here; a value for the script goes through
// SetRetInt instead.
struct SyscallEntry {
    const char* name;
    int (*handler)(int call);
};

// Row i must carry the same name as row i of kAdvCommands, so a new command goes into both at the
// same place. PlaySeLoopStop, CE_Seal11 and CE_Seal21 borrow another row's handler, and
// TextTitleOff appears twice because the command set lists it twice.
constexpr SyscallEntry kAdvSyscalls[] = {
    {"Talk", SysTalk},
    {"Mess", SysMess},
    {"MessOff", SysMessOff},
    {"Hitret", SysHitret},
    {"SelectClr", SysSelectClr},
    {"Select", SysSelect},
    {"Cmd1", SysCmd1},
    {"Cmd2", SysCmd2},
    {"Cmd3", SysCmd3},
    {"Cmd4", SysCmd4},
    {"Cmd5", SysCmd5},
    {"Cmd6", SysCmd6},
    {"Cmd7", SysCmd7},
    {"Cmd8", SysCmd8},
    {"Cmd9", SysCmd9},
    {"Res", SysRes},
    {"TalkFrame", SysTalkFrame},
    {"Cg", SysCg},
    {"CgOff", SysCgOff},
    {"Char", SysChar},
    {"CharTwin", SysCharTwin},
    {"CharTripL", SysCharTripL},
    {"CharTripC", SysCharTripC},
    {"CharTripR", SysCharTripR},
    {"CharL", SysCharL},
    {"CharC", SysCharC},
    {"CharR", SysCharR},
    {"CharOff", SysCharOff},
    {"CharLOff", SysCharLOff},
    {"CharCOff", SysCharCOff},
    {"CharROff", SysCharROff},
    {"CharLocL", SysCharLocL},
    {"CharLocC", SysCharLocC},
    {"CharLocR", SysCharLocR},
    {"CharLocLOff", SysCharLocLOff},
    {"CharLocCOff", SysCharLocCOff},
    {"CharLocROff", SysCharLocROff},
    {"CharLocOff", SysCharLocOff},
    {"CgChar", SysCgChar},
    {"CgCharTwin", SysCgCharTwin},
    {"CgCharTripL", SysCgCharTripL},
    {"CgCharTripC", SysCgCharTripC},
    {"CgCharTripR", SysCgCharTripR},
    {"CgHsb", SysCgHsb},
    {"CgCharHsb", SysCgCharHsb},
    {"CgCharTwinHsb", SysCgCharTwinHsb},
    {"CgApmask", SysCgApmask},
    {"CgCharApmask", SysCgCharApmask},
    {"CgCharTwinApmask", SysCgCharTwinApmask},
    {"Quake", SysQuake},
    {"Quake2", SysQuake2},
    {"ScrollSet", SysScrollSet},
    {"ScrollStart", SysScrollStart},
    {"ScrollEnd", SysScrollEnd},
    {"ColorSet", SysColorSet},
    {"ClearDisp", SysClearDisp},
    {"Clearend", SysClearend},
    {"BlackOut", SysBlackOut},
    {"WhiteOut", SysWhiteOut},
    {"FadeOut", SysFadeOut},
    {"FadeIn", SysFadeIn},
    {"Flash", SysFlash},
    {"ShutterClose", SysShutterClose},
    {"ApmaskClose", SysApmaskClose},
    {"CrossClose", SysCrossClose},
    {"TmaskClose", SysTmaskClose},
    {"PlayMovie", SysPlayMovie},
    {"PlayBgm", SysPlayBgm},
    {"PlaySe", SysPlaySe},
    {"PlaySeStop", SysPlaySeStop},
    {"PlaySeLoop", SysPlaySeLoop},
    {"PlaySeLoopStop", SysPlaySeStop},
    {"PlaySeWait", SysPlaySeWait},
    {"Voice", SysVoice},
    {"VoiceSys", SysVoiceSys},
    {"VoiceSysWait", SysVoiceSysWait},
    {"Wait", SysWait},
    {"HitWait", SysHitWait},
    {"TrainingSet", SysTrainingSet},
    {"TrainingAction", SysTrainingAction},
    {"TrainingBattle", SysTrainingBattle},
    {"TrainingResult", SysTrainingResult},
    {"MagicMaster", SysMagicMaster},
    {"SpecialTrainingSet", SysSpecialTrainingSet},
    {"ItemSynthesis", SysItemSynthesis},
    {"CharaSelect", SysCharaSelect},
    {"BattleOpen", SysBattleOpen},
    {"BattleClose", SysBattleClose},
    {"BattleSetMap", SysBattleSetMap},
    {"BattleSetFriend", SysBattleSetFriend},
    {"BattleSetEnemy", SysBattleSetEnemy},
    {"BattleRefresh", SysBattleRefresh},
    {"BattlePre", SysBattlePre},
    {"BattleStart", SysBattleStart},
    {"BattleEnd", SysBattleEnd},
    {"BattleMVP", SysBattleMVP},
    {"BattleSetChara", SysBattleSetChara},
    {"BattleRemoveChara", SysBattleRemoveChara},
    {"BattleSetDamage", SysBattleSetDamage},
    {"BattleCallMagic", SysBattleCallMagic},
    {"BattleCallCombi", SysBattleCallCombi},
    {"BattleCallSkill", SysBattleCallSkill},
    {"BattleCallMonster", SysBattleCallMonster},
    {"TextTitle", SysTextTitle},
    {"TextTitleOff", SysTextTitleOff},
    {"TextTitleOff", SysTextTitleOff},
    {"CE_Luna01", SysCE_Luna01},
    {"CE_Luna02", SysCE_Luna02},
    {"CE_Luna03", SysCE_Luna03},
    {"CE_Luna04", SysCE_Luna04},
    {"CE_PowG01", SysCE_PowG01},
    {"CE_PowG02", SysCE_PowG02},
    {"CE_PowG03", SysCE_PowG03},
    {"CE_PowG04", SysCE_PowG04},
    {"CE_Seal11", SysCE_PowG03},
    {"CE_Seal12", SysCE_Seal12},
    {"CE_Seal21", SysCE_PowG03},
    {"CE_Seal22", SysCE_Seal22},
    {"CE_Cleanup", SysCE_Cleanup},
    {"Staffroll", SysStaffroll},
    {"SetClearCount", SysSetClearCount},
};

// Kept in step with kGameCommands in the same way. Here only ExtraClearSave borrows another row's
// handler.
constexpr SyscallEntry kGameSyscalls[] = {
    {"Change", SysChange},
    {"Setflag0", SysSetflag0},
    {"Setflag1", SysSetflag1},
    {"Chkflag0", SysChkflag0},
    {"Chkflag1", SysChkflag1},
    {"Setreg", SysSetreg},
    {"Getreg", SysGetreg},
    {"Ctrlreg", SysCtrlreg},
    {"ChkregU", SysChkregU},
    {"ChkregD", SysChkregD},
    {"ChkregE", SysChkregE},
    {"ChkregN", SysChkregN},
    {"Mix", SysMix},
    {"Random", SysRandom},
    {"AutoSave", SysAutoSave},
    {"SetReplay", SysSetReplay},
    {"ReplayEnd", SysReplayEnd},
    {"GameClear", SysGameClear},
    {"GameClearSave", SysGameClearSave},
    {"GameClearEnd", SysGameClearEnd},
    {"ExtraClear", SysExtraClear},
    {"ExtraClearSave", SysGameClearSave},
    {"ExtraClearEnd", SysExtraClearEnd},
    {"GetCharaParam", SysGetCharaParam},
    {"SetCharaParam", SysSetCharaParam},
    {"RemovePants", SysRemovePants},
    {"CtrlItem", SysCtrlItem},
};

// Works in constant expressions, where std::strcmp cannot be relied on. The loop stops at the
// first difference or at the end of a, and the last test is true only if both texts ended
// together. Char against CharL stops with a terminator against L and gives false. If b ends first,
// its terminator differs from the letter in a, so the loop does not run past it.
constexpr bool SameName(const char* a, const char* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

template <size_t N, size_t M>
constexpr bool MatchesCommandSet(const SyscallEntry (&entries)[N], const script::CommandSpec (&specs)[M]) {
    // Tested first, so that one index can serve both arrays in the loop.
    if (N != M) return false;
    for (size_t i = 0; i < N; ++i) {
        // Names are compared, arguments and flags are not: a handler that reads two integers for a
        // row marked i would still pass. The reads have to be matched to the row by hand.
        if (!SameName(entries[i].name, specs[i].name)) return false;
    }
    return true;
}

// Turns a missing, extra or misplaced row into a build error.
static_assert(MatchesCommandSet(kAdvSyscalls, script::kAdvCommands), "ADV table out of step with the command set");
static_assert(MatchesCommandSet(kGameSyscalls, script::kGameCommands), "game table out of step with the command set");

}  // namespace

// Goes in table order, which the assertion ties to the command set's order. TextTitleOff is
// registered twice, with the same handler.
void RegisterAdvSyscalls() {
    for (const SyscallEntry& e : kAdvSyscalls) g_scriptHost.RegisterSyscall(e.name, e.handler);
}

// Covers the game table only; the full command set needs both registration functions to be called.
void RegisterGameSyscalls() {
    for (const SyscallEntry& e : kGameSyscalls) g_scriptHost.RegisterSyscall(e.name, e.handler);
}

namespace script {

// Searches the ADV table and then the game table for an exact, case-sensitive match and returns
// the first hit. TextTitleOff stops at its earlier row, which makes no difference as both hold one
// handler. The name must not be null, since strcmp reads it. An unknown name gives null, which the
// caller has to test before calling.
int (*HandlerOf(const char* name))(int call) {
    for (const SyscallEntry& e : kAdvSyscalls) {
        if (std::strcmp(e.name, name) == 0) return e.handler;
    }
    for (const SyscallEntry& e : kGameSyscalls) {
        if (std::strcmp(e.name, name) == 0) return e.handler;
    }
    return nullptr;
}

}  // namespace script
