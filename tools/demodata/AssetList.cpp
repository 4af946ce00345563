// The source files of demo/ listed in demo/assets.txt, one a line:
//
//     <source under demo/> <stored path> <archive> <method> [sjis]
//
// "sjis" converts a UTF-8 source (the tables, the scenario) to Shift-JIS,
// the game's text encoding.
#include <sstream>

#include "DemoData.h"
#include "platform/Sjis.h"
#include "tools/mkpak/MkPak.h"

DEMODATA_GENERATOR(AssetList) {
    std::vector<uint8_t> list;
    if (!demodata::ReadSource(context.demoFolder / "assets.txt", &list)) {
        sink.Fail("cannot read assets.txt");
        return false;
    }
    std::stringstream lines(std::string(list.begin(), list.end()));
    std::string line;
    int number = 0;
    bool ok = true;
    while (std::getline(lines, line)) {
        ++number;
        std::stringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;) words.push_back(w);
        if (words.empty() || words[0][0] == '#') continue;
        uint32_t method = 0;
        const bool sjis = words.size() == 5 && words[4] == "sjis";
        if ((words.size() != 4 && !sjis) || !mkpak::ParseMethod(words[3], &method)) {
            sink.Fail("assets.txt line " + std::to_string(number) +
                      ": expected <source> <stored path> <archive> <method> [sjis]");
            ok = false;
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!demodata::ReadSource(context.demoFolder / words[0], &bytes)) {
            sink.Fail("assets.txt line " + std::to_string(number) + ": cannot read " + words[0]);
            ok = false;
            continue;
        }
        if (sjis) {
            std::string converted = platform::Utf8ToSjis(std::string(bytes.begin(), bytes.end()));
            bytes.assign(converted.begin(), converted.end());
        }
        sink.Add(words[1], words[2], method, std::move(bytes));
    }
    return ok;
}
