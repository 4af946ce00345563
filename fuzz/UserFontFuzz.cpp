// The user-defined character font: any bytes as "TOLVE.TTE" in the program
// folder, registered as the game does at every start (FreeType reads it),
// then texts with user-defined characters measured and drawn through it,
// and the registration undone as at exit.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "gfx/EudcFont.h"
#include "platform/KeyValueStore.h"
#include "platform/Sjis.h"
#include "platform/TextRasterizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const std::string folder = fuzz::ProgramFolder();
        platform::SetKeyValueStorePath(folder + "/registry");
        return folder + "/TOLVE.TTE";
    }();
    fuzz::WriteFile(path, data, size);
    CEudcFont registrar;
    registrar.Load();
    registrar.Register(path.c_str());

    // Lead bytes 0xF0..0xF9 are the user-defined range of code page 932.
    static const char* const kTexts[] = {"\xF0\x40\xF0\x41\xF0\x9F", "A\xF0\x40\x42\x82\xA0\xF9\xFC", "\xF5\x80"};
    std::vector<uint32_t> pixels(200 * 80);
    const platform::TextSurface surface{pixels.data(), 200, 80, 200};
    for (int height : {12, 24, 61}) {
        platform::FontRequest request;
        request.height = height;
        request.faceSjis = platform::Utf8ToSjis("ＭＳ ゴシック");  // this file's literals are UTF-8
        platform::Font* font = platform::CreateTextFont(request);
        if (!font) continue;
        for (const char* text : kTexts) {
            platform::GetTextExtent(font, text);
            platform::DrawText(font, surface, 2, 2, text, 0xFFFFFF, RECT{0, 0, 200, 80});
        }
        platform::DeleteTextFont(font);
    }
    registrar.Unload();
    return 0;
}
