// The settings screen's atlas, drawn from its geometry table: the panel with
// the rows' names and the slider tracks, the caption, the help box and its
// fourteen help lines, the buttons, radios, check boxes, test buttons and
// the slider knob, each with its four looks. The test sounds are the
// players' own demo sounds (OggWriter.cpp).
#include <string>

#include "DemoData.h"
#include "Placeholders.h"
#include "screens/ConfigGeometry.h"

namespace demodata {
namespace {

namespace cs = config_screen;

constexpr uint32_t kLooks[4] = {0x00304870, 0x004A70A8, 0x00203050, 0x00404040};
constexpr const char* kMarks[4] = {"", " +", " *", " -"};

// Four looks of a control side by side over `source`.
void DrawLooks(Picture& sheet, Mask& mask, const RECT& source, const std::string& name, uint32_t tint = 0) {
    const int w = (source.right - source.left) / 4, h = source.bottom - source.top;
    for (int s = 0; s < 4; ++s)
        DrawPanel(sheet, &mask, source.left + s * w, source.top, w, h, kLooks[s] + tint, name + kMarks[s]);
}

// The sheet point of a screen point on the panel.
int PanelX(int screenX) { return screenX - cs::kPanel.position.x + cs::kPanel.source.left; }
int PanelY(int screenY) { return screenY - cs::kPanel.position.y + cs::kPanel.source.top; }

void DrawPanelPicture(Picture& sheet, Mask& mask) {
    const RECT& p = cs::kPanel.source;
    sheet.FillRect(p.left, p.top, p.right - p.left, p.bottom - p.top, 0x00182438);
    sheet.FrameRect(p.left, p.top, p.right - p.left, p.bottom - p.top, 0x00FFFFFF);
    mask.FillRect(p.left, p.top, p.right - p.left, p.bottom - p.top, 220);
    static const char* kRows[cs::kRadioPairs] = {"画面モード", "メッセージ", "オートモード",
                                                 "スキップ",   "画面効果",   "アニメーション"};
    for (int pair = 0; pair < cs::kRadioPairs; ++pair)
        DrawLabel(sheet, PanelX(80), PanelY(cs::kRadioRows[pair] + 2), 16, kRows[pair], 0x00FFFFFF);
    DrawLabel(sheet, PanelX(100), PanelY(cs::TrackRect(0).top + 2), 14, "文字速度", 0x00C0D0FF);
    static const char* kSounds[cs::kChecks] = {"音楽", "効果音", "音声"};
    for (int c = 0; c < cs::kChecks; ++c)
        DrawLabel(sheet, PanelX(80), PanelY(cs::CheckPosition(c).y + 8), 16, kSounds[c], 0x00FFFFFF);
    // The slider tracks: a groove with a tick at every value.
    for (int s = 0; s < cs::kSliders; ++s) {
        const RECT t = cs::TrackRect(s);
        const int mid = PanelY((t.top + t.bottom) / 2);
        sheet.FillRect(PanelX(t.left), mid - 2, t.right - t.left, 4, 0x00607090);
        for (int v = 0; v <= cs::kSliderMax; ++v)
            sheet.FillRect(PanelX(t.left + cs::kSliderStep * v), mid + 4, 1, v % 5 == 0 ? 5 : 3, 0x00A0B0D0);
    }
}

void DrawHelp(Picture& sheet, Mask& mask) {
    static const char* kLines[cs::kHelpCells] = {
        "フルスクリーンとウィンドウを切り替えます",
        "メッセージの表示のしかたを選びます",
        "オートモードと文字の速さを設定します",
        "既読メッセージのスキップを設定します",
        "画面切り替えの効果を設定します",
        "戦闘と訓練のアニメーションを設定します",
        "",
        "音楽の音量を設定します",
        "効果音の音量を設定します",
        "音声の音量を設定します",
        "タイトル画面に戻ります",
        "ゲームを終了します",
        "ゲームに戻ります",
        "項目にカーソルを合わせると説明が出ます",
    };
    const RECT& h = cs::kHelp.source;
    for (int i = 0; i < cs::kHelpCells; ++i) {
        const int y = h.top + i * cs::kHelpCellHeight;
        sheet.FillRect(h.left, y, cs::kHelpCellWidth, cs::kHelpCellHeight, 0x00101828);
        sheet.FrameRect(h.left, y, cs::kHelpCellWidth, cs::kHelpCellHeight, 0x00708090);
        mask.FillRect(h.left, y, cs::kHelpCellWidth, cs::kHelpCellHeight, 235);
        DrawLabel(sheet, h.left + 6, y + 8, 12, kLines[i], 0x00FFFFFF);
        DrawLabel(sheet, h.left + 6, y + 50, 10, "help " + std::to_string(i), 0x00808890);
    }
}

}  // namespace
}  // namespace demodata

DEMODATA_GENERATOR(ConfigPictures) {
    using namespace demodata;
    Picture sheet(cs::kSheetWidth, cs::kSheetHeight, 0);
    Mask mask(cs::kSheetWidth, cs::kSheetHeight, 0);
    DrawPanelPicture(sheet, mask);
    DrawHelp(sheet, mask);
    const RECT& c = cs::kCaption.source;
    DrawPanel(sheet, &mask, c.left, c.top, c.right - c.left, c.bottom - c.top, 0x00283C60, "CONFIG");
    const RECT& sp = cs::kSoundPanel.source;
    DrawPanel(sheet, &mask, sp.left, sp.top, sp.right - sp.left, sp.bottom - sp.top, 0x00202C40, "");

    static const char* kButtons[cs::kButtons] = {"TITLE", "EXIT", "BACK"};
    for (int b = 0; b < cs::kButtons; ++b) DrawLooks(sheet, mask, cs::ButtonSource(b), kButtons[b]);
    // The first two pairs have their own pictures; the others share ON / OFF.
    static const char* kRadios[6] = {"FULL", "WINDOW", "TYPED", "AT ONCE", "ON", "OFF"};
    for (int r = 0; r < 6; ++r) DrawLooks(sheet, mask, cs::RadioSource(r), kRadios[r]);
    DrawLooks(sheet, mask, cs::kCheckedSource, "[x]", 0x00100800);
    DrawLooks(sheet, mask, cs::kUncheckedSource, "[ ]");
    DrawLooks(sheet, mask, cs::kTestSource, ">");
    DrawLooks(sheet, mask, cs::kKnobSource, "", 0x00402000);

    sink.Add(cs::kSheet, kData01, PACK_LZSS, EncodeBmp24(sheet));
    sink.Add(cs::kPlane, kData01, PACK_LZSS, EncodeWm2(mask));
    return true;
}
