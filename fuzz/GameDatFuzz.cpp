// game.dat: any bytes as the persistent record, a load, the queries the
// game makes of it, and a save.
#include <cstdint>

#include "FuzzFolder.h"
#include "adv/AdvScene.h"
#include "adv/GameDatRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ProgramFolder();
    const std::string path = CAdvScene::GameDatPath();
    fuzz::WriteFile(path, data, size);
    static GameDatRecord record;
    record.Load(path);
    for (int64_t n :
         {int64_t{-1}, int64_t{0}, int64_t{31}, int64_t{255}, int64_t{819199}, int64_t{819200}, int64_t{1} << 40}) {
        record.IsMessageRead(n);
        record.IsReplayUnlocked(n);
        record.IsCgSeen(n);
        record.IsBgmHeard(n);
    }
    record.IsOpeningSeen("op");
    record.MarkOpeningSeen("OP");
    record.Save(path);
    return 0;
}
