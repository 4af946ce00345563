// The magic and pair-attack lists' pictures, drawn from their geometry: the
// magic rows (four looks each, named after the magic table's rows), the
// magic info panel (one cell per magic with the side it aims at, the MP
// cost left to the game) and
// the five pair-attack rows.
#include <string>
#include <vector>

#include "AtlasDrawing.h"
#include "DemoData.h"
#include "MagicTable.h"
#include "battle/BattleSelectGeometry.h"

namespace {

namespace bs = battle_select;
using namespace demodata;

constexpr uint32_t kInfoFill = 0x00283048;

void AddSheet(DemoSink& sink, const char* bmpPath, const Picture& p, const Mask& m) {
    std::string base(bmpPath);
    base.resize(base.size() - 4);
    sink.Add(bmpPath, kData00, PACK_LZSS, EncodeBmp24(p));
    sink.Add(base + ".wm2", kData00, PACK_LZSS, EncodeWm2(m));
}

}  // namespace

DEMODATA_GENERATOR(BattleSelectPictures) {
    const std::vector<MagicRow> magic = MagicRows(context, bs::kPairs + 60);
    std::vector<std::string> names;
    for (const MagicRow& row : magic) names.emplace_back(row.Name());

    Picture rows(bs::kMagicSheetWidth, bs::kMagicSheetHeight, 0);
    Mask rowMask(bs::kMagicSheetWidth, bs::kMagicSheetHeight, 0);
    for (int e = 0; e < bs::kMagicKinds; ++e)
        Looks(rows, rowMask, bs::MagicRowSource(e), names[static_cast<size_t>(e)]);
    AddSheet(sink, bs::kMagicSheet, rows, rowMask);

    // Each info cell names its magic and the side it aims at; the cost goes
    // right of "MP".
    const RECT& info = bs::kMagicInfoPiece;
    Picture panel(W(info), H(info), 0);
    Mask panelMask(W(info), H(info), 0);
    for (int e = 0; e < bs::kMagicKinds; ++e) {
        const int cell = bs::MagicInfoCell(e), columns = W(info) / bs::kMagicInfoCellWidth;
        const int x = cell % columns * bs::kMagicInfoCellWidth, y = cell / columns * bs::kMagicInfoCellHeight;
        DrawPanel(panel, &panelMask, x, y, bs::kMagicInfoCellWidth, bs::kMagicInfoCellHeight, kInfoFill, "");
        DrawLabel(panel, x + 10, y + 8, 20, names[static_cast<size_t>(e)], 0x00FFFFFF, &panelMask);
        DrawLabel(panel, x + 10, y + 34, 14, AimedAt(magic[static_cast<size_t>(e)]), 0x00FFE080, &panelMask);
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
