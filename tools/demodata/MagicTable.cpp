/*
 * Reads the demo's magic table from its CSV source, converts it to Shift-JIS before parsing, and
 * fills up with generated rows so that callers get exactly the number they ask for.
 */
#include "MagicTable.h"

#include <sstream>

#include "battle/BattleRequests.h"
#include "platform/Sjis.h"

namespace demodata {

std::vector<MagicRow> MagicRows(const DemoContext& context, size_t count) {
    std::vector<MagicRow> rows;
    std::vector<uint8_t> bytes;
    if (ReadSource(context.demoFolder / "tables" / "magicdata.csv", &bytes)) {
        std::stringstream lines(platform::Utf8ToSjis(std::string(bytes.begin(), bytes.end())));
        std::string line;
        std::getline(lines, line);  // the header
        // Blank lines take no row number, so a row's index is its place among the filled lines.
        while (std::getline(lines, line) && rows.size() < count)
            if (!line.empty() && line != "\r") rows.push_back(CGameData::ParseMagic(line));
    }
    // This also covers an unreadable file; row 7 is parsed from "7,魔法07,0,1".
    for (size_t n = rows.size(); n < count; ++n)
        rows.push_back(CGameData::ParseMagic(std::to_string(n) + ",魔法" + std::string(n < 10 ? "0" : "") +
                                             std::to_string(n) + ",0,1"));
    return rows;
}

std::string AimedAt(const MagicRow& row) {
    return row.v[MV_OFFENSIVE] == 1 ? "敵にかける" : "味方にかける";
}

}  // namespace demodata
