// The game-over picture, shown when the player will not fight a lost
// battle again.
#include "DemoData.h"
#include "Placeholders.h"
#include "screens/GameOverStage.h"

DEMODATA_GENERATOR(GameOverPicture) {
    using namespace demodata;
    Picture p(800, 600, 0x00300808);
    p.FrameRect(20, 20, 760, 560, 0x00C04040);
    DrawLabel(p, 290, 270, 48, "GAME OVER", 0x00FFFFFF);
    sink.Add(game_over::kPicture, kData00, PACK_LZSS, EncodeBmp24(p));
    return true;
}
