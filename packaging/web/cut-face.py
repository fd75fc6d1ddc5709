"""Cuts the page's face to the characters code page 932 encodes, the only ones the game can
show, keeping the rest of the face as it is (hinting, layout tables, names), so that the
page's text is drawn exactly as with the whole face, and writes it as WOFF2, the web's
compressed form of the same tables (a quarter smaller than the TrueType file sent
gzip-compressed), which the page's FreeType reads:
    python3 cut-face.py FONT CP932_TABLE OUT.woff2
CP932_TABLE is the Cp932Table.inc that make-cp932-table writes from the build machine's
iconv: every code point it decodes a code to or encodes is kept. Needs fontTools with
Brotli (Debian's python3-fonttools and python3-brotli)."""
import re
import sys

from fontTools import subset


VERTICAL = {'vert', 'vrt2', 'valt', 'vkrn', 'vpal', 'vhal', 'vkna', 'vjmo'}


def rows(text, table):
    """The numbers of the C array `table` in the generated file, row by row."""
    start = text.index(table)
    body = text[text.index('{', start) + 1:text.index('};', start)]
    return [[int(n) for n in row.split(',')] for row in re.findall(r'\{([\d,]+)\}', body)] or \
           [[int(n)] for n in re.findall(r'\d+', body)]


def main():
    font, table, out = sys.argv[1:]
    with open(table, encoding='ascii') as f:
        text = f.read()
    none = 0xFFFF
    codes = {r[0] for r in rows(text, 'kCp932Single[') if r[0] != none}
    codes |= {r[2] for r in rows(text, 'kCp932Double[')}
    codes |= {r[0] for r in rows(text, 'kCp932Encode[')}
    # Code page 932 holds some 7,900 characters: far fewer means the table was not read.
    if len(codes) < 7000:
        sys.exit(f'cut-face: only {len(codes)} characters in {table}')
    options = subset.Options()
    # The text is laid out in lines, never in columns: the glyphs only vertical text uses
    # (the 'vert' forms) are left out; every other layout feature is kept.
    options.layout_features = [f for f in options.layout_features if f not in VERTICAL]
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.name_legacy = True
    options.legacy_cmap = True
    options.notdef_glyph = True
    options.notdef_outline = True
    options.drop_tables = []
    options.flavor = 'woff2'
    face = subset.load_font(font, options)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=sorted(codes))
    cutter.subset(face)
    subset.save_font(face, out, options)


main()
