// The ending's pictures and credits, named as the ending's timetable wants
// them, and its music.
#include <set>
#include <string>

#include "DemoData.h"
#include "OggWriter.h"
#include "Placeholders.h"
#include "screens/EndingStage.h"

DEMODATA_GENERATOR(EndingPictures) {
    using namespace demodata;
    // A name that several picture sets share gives one picture, and the set's sorted order decides
    // which tint each name gets.
    std::set<std::string> names;
    for (const auto& set : ending::kPictureSets)
        for (const char* name : set) names.insert(name);
    int i = 0;
    for (const std::string& name : names) {
        // Each step adds 8 to red, 4 to green and 2 to blue, starting over after 16 names. The
        // last step, 15, gives 0x00986C5E, so no channel carries into the next.
        Picture p(800, 600, 0x00203040 + 0x00080402 * static_cast<uint32_t>(i++ % 16));
        p.FrameRect(20, 20, 760, 560, 0x00FFFFFF);
        DrawLabel(p, 40, 40, 32, name, 0x00FFFFFF);
        sink.Add(ending::PicturePath(name.c_str()), kData01, PACK_LZSS, EncodeBmp24(p));
    }
    // Credits are numbered from 1, so the last one is kCredits itself.
    for (int k = 1; k <= ending::kCredits; ++k) {
        Picture p(800, 600, 0);
        DrawLabel(p, 300, 270, 40, "STAFF " + std::to_string(k), 0x00C0C0C0);
        sink.Add(ending::CreditPath(k), kData01, PACK_LZSS, EncodeBmp24(p));
    }
    const auto music = SynthesizeNotes({261.63, 329.63, 392.00, 329.63}, 2.0, 2, 44100);
    sink.Add(std::string("data\\audio\\bgm\\") + ending::kMusic + ".ogg", kData01, PACK_PLAIN,
             EncodeOggVorbis(music, 2, 44100, 0.3f, 40));
    return true;
}
