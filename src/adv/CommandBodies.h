// The bodies of the scenario's script commands: what each command does once
// its handler (made from its row, AdvCommands.cpp) has read its arguments. A
// handler calls its body only when the body is to run (script/CommandGate.h:
// not during a silent replay unless the command acts then too). Texts are
// valid only during the call: a body copies what it keeps.
#pragma once

// The checkpoint counter of the ADV scene, which the script side reaches
// through the hooks AdvCommands.cpp registers. SceneCheckpoint counts one
// and returns 1 when that ended a silent replay.
int SceneCheckpoint();
void SceneResetCheckpointCount();
// A message passed silently by a replay: its id becomes the scene's, so the
// message restored at the checkpoint is the one marked read after its click.
void SceneNoteSilentMessage(int id);

// The message window, the speaker and the message text.
void BodyTalk(int namePlate, int mark);
void BodyMess(int id, const char* message);
void BodyMessOff();
void BodyHitret();
void BodyTalkFrame(int show);

// Pictures, characters, effects, title text, the scene's sounds, waits and movies.
void BodyCg(const char* cg);
void BodyCgOff();
void BodyChar(const char* c);
void BodyCharTwin(const char* l, const char* r);
void BodyCharTripL(const char* l, const char* c, const char* r);
void BodyCharTripC(const char* l, const char* c, const char* r);
void BodyCharTripR(const char* l, const char* c, const char* r);
void BodyCharL(const char* name);
void BodyCharC(const char* name);
void BodyCharR(const char* name);
void BodyCharOff();
void BodyCharLOff();
void BodyCharCOff();
void BodyCharROff();
void BodyCharLocL(int x);
void BodyCharLocC(int x);
void BodyCharLocR(int x);
void BodyCharLocLOff();
void BodyCharLocCOff();
void BodyCharLocROff();
void BodyCharLocOff();
void BodyCgChar(const char* cg, const char* c);
void BodyCgCharTwin(const char* cg, const char* l, const char* r);
void BodyCgCharTripL(const char* cg, const char* l, const char* c, const char* r);
void BodyCgCharTripC(const char* cg, const char* l, const char* c, const char* r);
void BodyCgCharTripR(const char* cg, const char* l, const char* c, const char* r);
void BodyCgHsb(const char* cg, int hue, int sat);
void BodyCgCharHsb(const char* cg, const char* c, int hue, int sat);
void BodyCgCharTwinHsb(const char* cg, const char* l, const char* r, int hue, int sat);
void BodyCgApmask(int mask, const char* cg);
void BodyCgCharApmask(int mask, const char* cg, const char* c);
void BodyCgCharTwinApmask(int mask, const char* cg, const char* l, const char* r);
void BodyQuake(int amount, const char* se);
void BodyQuake2(int amount, const char* se);
void BodyScrollSet(int direction, const char* cg, int width, int height);
void BodyScrollStart(int target, int msPerStep);
void BodyColorSet(int rgb);
void BodyClearDisp();
void BodyClearend();
void BodyBlackOut();
void BodyWhiteOut();
void BodyFadeOut(int rgb, int msPerStep);
void BodyFadeIn(int msPerStep);
void BodyFlash(int rgb, int count);
void BodyShutterClose();
void BodyApmaskClose(int mask);
void BodyCrossClose();
void BodyTmaskClose();
void BodyPlayMovie(const char* name);
void BodyPlayBgm(const char* name);
void BodyPlaySe(const char* name);
void BodyPlaySeStop();
void BodyPlaySeLoop(const char* name);
void BodyPlaySeWait(const char* name);
void BodyVoice(const char* name);
void BodyVoiceSys(const char* name);
void BodyVoiceSysWait(const char* name);
void BodyWait(int ms);
void BodyHitWait(int ms);
void BodyTextTitle(int x, int y, const char* face, int size, const char* title);
void BodyTextTitleOff();

// Choice lists.
// Runs during a silent replay too: it then only makes the list current.
void BodySelectClr(int list);
void BodySelect(int list);
void BodyCmd(int index, const char* entry);
int BodyRes();

// Checkpoints.
void BodyAutoSave();

// Game state (flags, registers, characters, items, clears, replays), the script
// function switch and the stage launches of training, battles, cut-ins and the ending.
void BodyTrainingSet(int param);
void BodyTrainingAction(int param);
void BodyTrainingBattle(int param);
void BodyTrainingResult();
void BodyMagicMaster();
void BodySpecialTrainingSet();
void BodyItemSynthesis();
void BodyCharaSelect();
void BodyBattlePre(int ignored, int param);
void BodyBattleMVP();
void BodyCE_Luna01(int f);
void BodyCE_Luna02(int kind, const char* voice);
void BodyCE_Luna03(const char* voice);
void BodyCE_Luna04(const char* voice);
void BodyCE_PowG01();
void BodyCE_PowG02(int kind, const char* voice);
void BodyCE_PowG03(const char* voice);
void BodyCE_PowG04(int f, const char* voice);
void BodyCE_Seal12();
void BodyCE_Seal22();
void BodyStaffroll(int param);
void BodySetClearCount(int n);
void BodyChange(const char* function);
void BodySetflag0(int n);
void BodySetflag1(int n);
int BodyChkflag0(int n);
int BodyChkflag1(int n);
void BodySetreg(int n, int v);
int BodyGetreg(int n);
void BodyCtrlreg(int n, int d);
int BodyChkregU(int n, int v);
int BodyChkregD(int n, int v);
int BodyChkregE(int n, int v);
int BodyChkregN(int n, int v);
void BodyMix(int n, int m);
int BodyRandom(int lo, int hi);
void BodySetReplay(int n);
void BodyReplayEnd();
void BodyGameClear();
int BodyGameClearSave();
void BodyGameClearEnd();
void BodyExtraClear();
void BodyExtraClearEnd();
int BodyGetCharaParam(int character, int kind);
void BodySetCharaParam(int character, int kind, int delta);
void BodyRemovePants(int character);
void BodyCtrlItem(int item, int delta);
