// The pictures of a party unit's turn, drawn from the command geometry: the
// command strip (move, undo and the six rows in their four looks), the
// sheet of pair-attack panels, unit panels and help cells, one item icon
// per row of the item table, and the menus' small digits.
#include <sstream>

#include "AtlasDrawing.h"
#include "DemoData.h"
#include "battle/CommandGeometry.h"
#include "battle/PairAttackRules.h"
#include "platform/Sjis.h"

namespace {

using namespace demodata;

// The strip's pictures from the top: move, undo (the first row), then
// magic, special, pair attack, item and end.
constexpr const char* kStripLabels[kCommandRows + 1] = {"移動", "取消", "魔法", "特技", "連携", "道具", "終了"};
static_assert(kUndoPictureY == CommandRowY(0) && kMovePictureY + kCommandRowH == kUndoPictureY);

constexpr const char* kHelpTexts[kHelpCells] = {
    "移動：ユニットを動かす", "取消：移動を元に戻す", "魔法：魔法を唱える", "連携：隣の仲間と攻撃", "",
    "終了：ターンを終える",   "表示：味方と敵の切替",
};

void DrawStrip(DemoSink& sink) {
    Picture p(kCommandStripW, kCommandStripH, 0);
    Mask m(kCommandStripW, kCommandStripH, 0);
    for (int n = 0; n <= kCommandRows; ++n)
        Looks(p, m, RECT{0, kCommandRowH * n, kCommandRowW, kCommandRowH * (n + 1)}, kStripLabels[n]);
    const std::string base = kCommandStrip;
    sink.Add(base + ".bmp", kData01, PACK_LZSS, EncodeBmp24(p));
    sink.Add(base + ".wm2", kData01, PACK_LZSS, EncodeWm2(m));
}

// A panel with its name and the "MP" label before the place of its cost.
void CostPanel(Picture& p, Mask& m, int y, uint32_t fill, const std::string& name) {
    DrawPanel(p, &m, 0, y, kInfoPanelW, kInfoPanelH, fill, name);
    DrawLabel(p, kPanelCostAt.x - 30, y + kPanelCostAt.y, kMenuDigitH, "MP", 0x00FFFFFF);
}

void DrawInfoSheet(DemoSink& sink) {
    Picture p(kCommandSheetW, kCommandSheetH, 0);
    Mask m(kCommandSheetW, kCommandSheetH, 0);
    for (int j = 0; j < kPairPanels; ++j)
        CostPanel(p, m, kPairPanelY + kInfoPanelH * j, 0x00503060,
                  "連携技 " + std::to_string(j) + " (相棒 " + std::to_string(kPairAttackRules[j].partnerId) + ")");
    for (int id = 0; id < kUnitPanels; ++id)
        CostPanel(p, m, kUnitPanelY + kInfoPanelH * id, 0x00604030, "特技 (キャラ " + std::to_string(id) + ")");
    for (int c = 0; c < kHelpCells; ++c)
        DrawPanel(p, &m, 0, kHelpY + kHelpCellH * c, kHelpW, kHelpCellH, 0x00203048, kHelpTexts[c]);
    const std::string base = kCommandSheet;
    sink.Add(base + ".bmp", kData01, PACK_LZSS, EncodeBmp24(p));
    sink.Add(base + ".wm2", kData01, PACK_LZSS, EncodeWm2(m));
}

// The names of the item table's rows (its first field, after the header).
bool ItemNames(const DemoContext& context, std::vector<std::string>* names) {
    std::vector<uint8_t> bytes;
    if (!ReadSource(context.demoFolder / "tables" / "itemdata.csv", &bytes)) return false;
    std::stringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        names->push_back(platform::Utf8ToSjis(line.substr(0, line.find(','))));
    }
    return !names->empty();
}

void DrawItemIcons(const std::vector<std::string>& names, DemoSink& sink) {
    constexpr int kColumns = 10;
    const int count = static_cast<int>(names.size());
    const int rows = (count + kColumns - 1) / kColumns;
    Picture sheet(kItemIconW * kColumns, kItemIconH * rows, 0);
    Mask m(sheet.width, sheet.height, 0);
    for (int n = 0; n < count; ++n)
        DrawPanel(sheet, &m, (n % kColumns) * kItemIconW, (n / kColumns) * kItemIconH, kItemIconW, kItemIconH,
                  0x00305030, "道具：" + names[static_cast<size_t>(n)]);
    ApplyAlpha(sheet, m);
    sink.Add(kItemIcons, kData01, PACK_LZSS, EncodeTil(sheet, kItemIconW, kItemIconH));
}

void DrawMenuDigits(DemoSink& sink) {
    Picture p(kMenuDigitW * 10, kMenuDigitH, 0);
    Mask m(p.width, p.height, 0);
    Digits(p, m, RECT{0, 0, p.width, p.height}, kMenuDigitW, kMenuDigitH, 0x00FFFFFF);
    const std::string base = kMenuDigits;
    sink.Add(base + ".bmp", kData00, PACK_LZSS, EncodeBmp24(p));
    sink.Add(base + ".wm2", kData00, PACK_LZSS, EncodeWm2(m));
}

}  // namespace

DEMODATA_GENERATOR(BattleCommandPictures) {
    DrawStrip(sink);
    DrawInfoSheet(sink);
    DrawMenuDigits(sink);
    std::vector<std::string> names;
    if (!ItemNames(context, &names)) {
        sink.Fail("cannot read the item names of tables/itemdata.csv");
        return false;
    }
    DrawItemIcons(names, sink);
    return true;
}
