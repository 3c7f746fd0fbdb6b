#!/usr/bin/python3
# Makes LettrivexTestVariable.ttf, the variable font of the shaping tests: one
# glyph, "I", a bar whose stem and advance grow along the weight axis (wght
# 100 to 900, 400 at first) and narrow along the width axis (wdth 50 to 100,
# 100 at first). Needs python3-fonttools; the font is kept in the
# repository, so the tests do not.
#   /usr/bin/python3 tests/data/fonts/make-variable-font.py tests/data/fonts/LettrivexTestVariable.ttf
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables.TupleVariation import TupleVariation

STEM = 200  # the stem at the default weight, in font units
ADVANCE = 400


def bar(width):
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 700))
    pen.lineTo((100 + width, 700))
    pen.lineTo((100 + width, 0))
    pen.closePath()
    return pen.glyph()


def empty():
    return TTGlyphPen(None).glyph()


fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder([".notdef", "space", "I"])
fb.setupCharacterMap({0x20: "space", 0x49: "I"})
fb.setupGlyf({".notdef": empty(), "space": empty(), "I": bar(STEM)})
fb.setupHorizontalMetrics({".notdef": (500, 0), "space": (250, 0), "I": (ADVANCE, 100)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Lettrivex Test Variable", "styleName": "Regular"})
fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.setupFvar([("wght", 100, 400, 900, "Weight"), ("wdth", 50, 100, 100, "Width")], [])
# The bar's right edge and the advance (the second phantom point) move:
# +300 at the heaviest weight, -150 at the lightest, -100 at the narrowest width.
points = 4 + 4  # the bar's corners, then the phantom points


def moves(dx):
    deltas = [(0, 0)] * points
    for i in (2, 3, 5):
        deltas[i] = (dx, 0)
    return deltas


fb.setupGvar({
    "I": [
        TupleVariation({"wght": (0, 1, 1)}, moves(300)),
        TupleVariation({"wght": (-1, -1, 0)}, moves(-150)),
        TupleVariation({"wdth": (-1, -1, 0)}, moves(-100)),
    ]
})
fb.save(sys.argv[1])
