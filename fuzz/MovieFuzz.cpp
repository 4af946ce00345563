// The movie player on untrusted files: any bytes as a movie file, opened and
// played on the manual clock for a few seconds (with a seek and a stop), the
// sound into the headless mixer. Nothing may crash or read outside a buffer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "TempFolder.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/MoviePlayer.h"

namespace {

struct CountingSink : platform::MovieFrameSink {
    uint32_t sum = 0;
    void OnMovieFrame(const uint32_t* pixels, int width, int height) override {
        // Touch the first and the last pixel, so a short frame is caught.
        sum += pixels[0] + pixels[static_cast<size_t>(width) * height - 1];
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const std::string folder = fuzz::MakeTempFolder("v2fuzzmovie");
        platform::UseManualClock(true);
        platform::OpenAudioDevice(platform::AudioOutputKind::Headless);
        return folder + "/m.mpg";
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    CountingSink sink;
    auto movie = platform::Movie::Open(path, nullptr, &sink);
    if (!movie) return 0;
    movie->Run();
    int code = 0;
    for (int ms = 0; ms < 3000 && !movie->TakeEvent(&code); ms += 40) platform::AdvanceManualClock(40);
    movie->Seek(movie->PositionMs() / 2);
    platform::AdvanceManualClock(40);
    movie->Stop();
    return 0;
}
