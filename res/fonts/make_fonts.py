#!/usr/bin/python3
"""Builds the fonts the program and its tests use.

  make_fonts.py test  <out.ttf>   a layout test font with exact metrics:
      units per em 1000, win ascent 800, win descent 200 (so a cell height
      of 20 pixels is an em of 20 with ascent 16 and descent 4); every
      glyph is a box filling its whole cell: 500 units wide for ASCII,
      1000 for the Japanese characters it carries.
  make_fonts.py eudc  <out.tte>   the game's user-defined-character font:
      a few symbols in the private-use area from U+E000 (Shift-JIS F040).
  make_fonts.py check-eudc <kept.tte>   fails unless <kept.tte> holds the
      bytes "eudc" writes (the game's font is kept in the tree, so that a
      build only to play needs no font tools).
"""
import os
import sys
import tempfile

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

# 2024-01-01 in the font format's seconds since 1904.
kFontDate = 3786912000


def box(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    return pen.glyph()


def polygon(points):
    pen = TTGlyphPen(None)
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


def build(family, glyphs, cmap, ascent, descent, out):
    order = [".notdef"] + [g for g in glyphs if g != ".notdef"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({name: glyphs[name][0] for name in order})
    fb.setupHorizontalMetrics({name: (glyphs[name][1], 0) for name in order})
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(usWinAscent=ascent, usWinDescent=descent, sTypoAscender=ascent,
                sTypoDescender=-descent, sTypoLineGap=0, xAvgCharWidth=500,
                usWeightClass=400)
    fb.setupPost()
    # Fixed dates, so that the same script always writes the same bytes (the
    # game's font is kept in the tree and checked against this script).
    fb.updateHead(created=kFontDate, modified=kFontDate)
    fb.font.recalcTimestamp = False
    fb.save(out)


def test_font(out):
    glyphs = {".notdef": (box(0, -200, 500, 800), 500), "space": (empty(), 500)}
    cmap = {0x20: "space"}
    for c in range(0x21, 0x7F):
        name = "a%02x" % c
        glyphs[name] = (box(0, -200, 500, 800), 500)
        cmap[c] = name
    for ch in "、。」』「『あいうえおかきくけこアイウエオ漢字水火木金土日月":
        name = "u%04x" % ord(ch)
        glyphs[name] = (box(0, -200, 1000, 800), 1000)
        cmap[ord(ch)] = name
    build("V2Test", glyphs, cmap, 800, 200, out)


def eudc_font(out):
    shapes = [
        # heart
        polygon([(500, 40), (100, 420), (120, 700), (300, 780), (500, 640),
                 (700, 780), (880, 700), (900, 420)]),
        # star
        polygon([(500, 840), (600, 540), (920, 540), (660, 350), (760, 40),
                 (500, 230), (240, 40), (340, 350), (80, 540), (400, 540)]),
        # diamond
        polygon([(500, 860), (880, 420), (500, -20), (120, 420)]),
        # octagon
        polygon([(330, 820), (670, 820), (900, 590), (900, 250), (670, 20),
                 (330, 20), (100, 250), (100, 590)]),
        # note
        polygon([(560, 820), (620, 820), (620, 200), (420, 40), (240, 120),
                 (300, 280), (560, 260)]),
    ]
    glyphs = {".notdef": (box(100, 0, 900, 800), 1000)}
    cmap = {}
    for i, g in enumerate(shapes):
        name = "eudc%d" % i
        glyphs[name] = (g, 1000)
        cmap[0xE000 + i] = name
    build("TOLVE EUDC", glyphs, cmap, 880, 120, out)


def check_eudc(kept):
    with tempfile.TemporaryDirectory() as folder:
        made = os.path.join(folder, "made.tte")
        eudc_font(made)
        with open(made, "rb") as a, open(kept, "rb") as b:
            if a.read() != b.read():
                sys.exit("%s differs from what make_fonts.py eudc writes: write it again" % kept)


if __name__ == "__main__":
    kind, out = sys.argv[1], sys.argv[2]
    {"test": test_font, "eudc": eudc_font, "check-eudc": check_eudc}[kind](out)
