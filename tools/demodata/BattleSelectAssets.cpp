// The magic and pair-attack lists' pictures, drawn from their geometry: the
// magic rows (four looks each, named after the magic table's rows), the
// magic info panel (one cell per magic, the MP cost left to the game) and
// the five pair-attack rows.
#include <sstream>
#include <string>
#include <vector>

#include "AtlasDrawing.h"
#include "DemoData.h"
#include "archive/GameData.h"
#include "battle/BattleSelectGeometry.h"
#include "platform/Sjis.h"

namespace {

namespace bs = battle_select;
using namespace demodata;

constexpr uint32_t kInfoFill = 0x00283048;

// The magic table's names by row (Shift-JIS), "魔法NN" where a row is missing.
std::vector<std::string> MagicNames(const DemoContext& context, size_t count) {
    std::vector<std::string> names;
    std::vector<uint8_t> bytes;
    if (ReadSource(context.demoFolder / "tables" / "magicdata.csv", &bytes)) {
        std::stringstream lines(platform::Utf8ToSjis(std::string(bytes.begin(), bytes.end())));
        std::string line;
        std::getline(lines, line);  // the header
        while (std::getline(lines, line) && names.size() < count)
            if (!line.empty() && line != "\r") names.emplace_back(CGameData::ParseMagic(line).Name());
    }
    for (size_t n = names.size(); n < count; ++n)
        names.push_back("魔法" + std::string(n < 10 ? "0" : "") + std::to_string(n));
    return names;
}

void AddSheet(DemoSink& sink, const char* bmpPath, const Picture& p, const Mask& m) {
    std::string base(bmpPath);
    base.resize(base.size() - 4);
    sink.Add(bmpPath, kData00, PACK_LZSS, EncodeBmp24(p));
    sink.Add(base + ".wm2", kData00, PACK_LZSS, EncodeWm2(m));
}

}  // namespace

DEMODATA_GENERATOR(BattleSelectPictures) {
    const std::vector<std::string> names = MagicNames(context, bs::kPairs + 60);

    Picture rows(bs::kMagicSheetWidth, bs::kMagicSheetHeight, 0);
    Mask rowMask(bs::kMagicSheetWidth, bs::kMagicSheetHeight, 0);
    for (int e = 0; e < bs::kMagicKinds; ++e)
        Looks(rows, rowMask, bs::MagicRowSource(e), names[static_cast<size_t>(e)]);
    AddSheet(sink, bs::kMagicSheet, rows, rowMask);

    // Each info cell names its magic; the cost goes right of "MP".
    const RECT& info = bs::kMagicInfoPiece;
    Picture panel(W(info), H(info), 0);
    Mask panelMask(W(info), H(info), 0);
    for (int e = 0; e < bs::kMagicKinds; ++e) {
        const int cell = bs::MagicInfoCell(e), columns = W(info) / bs::kMagicInfoCellWidth;
        const int x = cell % columns * bs::kMagicInfoCellWidth, y = cell / columns * bs::kMagicInfoCellHeight;
        DrawPanel(panel, &panelMask, x, y, bs::kMagicInfoCellWidth, bs::kMagicInfoCellHeight, kInfoFill, "");
        DrawLabel(panel, x + 10, y + 8, 20, names[static_cast<size_t>(e)], 0x00FFFFFF, &panelMask);
        DrawLabel(panel, x + bs::kMagicCostAt.x - 26, y + bs::kMagicCostAt.y - 2, 14, "MP", 0x00A0C0FF, &panelMask);
    }
    AddSheet(sink, bs::kMagicInfoSheet, panel, panelMask);

    Picture pairs(bs::kPairSheetWidth, bs::kPairSheetHeight, 0);
    Mask pairMask(bs::kPairSheetWidth, bs::kPairSheetHeight, 0);
    for (int j = 0; j < bs::kPairs; ++j)
        Looks(pairs, pairMask, bs::PairRowSource(j), names[static_cast<size_t>(50 + j)]);
    AddSheet(sink, bs::kPairSheet, pairs, pairMask);
    return true;
}
