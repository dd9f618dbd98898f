"""Bitmap fonts in the AngelCode text format, rendered from a TrueType file with Pillow: white
glyphs with coverage as alpha (labels tint them), one page per font, and the font's kerning pairs
between the glyphs it carries."""
import numpy as np
from PIL import Image, ImageDraw, ImageFont, features

from atlas import pack

# Every text the game shows in a bitmap font is ASCII, except the tips' curly quotes and apostrophe.
CHARS = [chr(c) for c in range(32, 127)] + ["\u2018", "\u2019", "\u201C", "\u201D", "\u2026"]


def kerning_pairs(ttf_path, size_px):
    """-> [(first, second, amount in pixels)] for every pair of the carried glyphs the font moves.

    Pillow's basic layout ignores the font's pair adjustments, so a pair is measured with the text
    shaper (ligatures off, so a pair stays two glyphs): its advance less the two single advances is
    what the font adds or takes between them. Pairs that round to no whole pixel are left out."""
    if not features.check("raqm"):
        raise SystemExit("kerning needs Pillow's text shaper (libraqm0, a dependency of python3-pil)")
    shaper = ImageFont.truetype(ttf_path, size_px, layout_engine=ImageFont.Layout.RAQM)
    plain = ["-liga", "-clig", "-dlig", "-calt"]
    single = {c: shaper.getlength(c, features=plain) for c in CHARS}
    pairs = []
    for a in CHARS:
        for b in CHARS:
            k = int(round(shaper.getlength(a + b, features=plain) - single[a] - single[b]))
            if k:
                pairs.append((a, b, k))
    return pairs


def build(ttf_path, face, size_px, page_name):
    """-> (page RGBA array, .fnt text)."""
    font = ImageFont.truetype(ttf_path, size_px, layout_engine=ImageFont.Layout.BASIC)
    ascent, descent = font.getmetrics()
    glyphs, sizes = {}, {}
    for ch in CHARS:
        x0, y0, x1, y1 = font.getbbox(ch)
        w, h = max(0, x1 - x0), max(0, y1 - y0)
        if w and h:
            img = Image.new("L", (w, h), 0)
            ImageDraw.Draw(img).text((-x0, -y0), ch, font=font, fill=255)
            glyphs[ch] = (np.asarray(img), x0, y0)
            sizes[ch] = (w, h)
        else:
            glyphs[ch] = (None, 0, 0)
    tw, th, places = pack({ord(c): s for c, s in sizes.items()} or {32: (1, 1)})
    page = np.zeros((th, tw, 4), dtype=np.uint8)
    page[:, :, 0:3] = 255
    lines = [f'info face="{face}" size={size_px} bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2',
             f"common lineHeight={ascent + descent} base={ascent} scaleW={tw} scaleH={th} pages=1 packed=0",
             f'page id=0 file="{page_name}"', f"chars count={len(CHARS)}"]
    for ch in CHARS:
        mask, x0, y0 = glyphs[ch]
        adv = int(round(font.getlength(ch)))
        if mask is None:
            x, y, w, h = 0, 0, 0, 0
        else:
            x, y = places[ord(ch)]
            h, w = mask.shape
            page[y : y + h, x : x + w, 3] = mask
        lines.append(f"char id={ord(ch)} x={x} y={y} width={w} height={h} xoffset={x0} yoffset={y0} "
                     f"xadvance={adv} page=0 chnl=15")
    kerns = []
    for a, b, k in kerning_pairs(ttf_path, size_px):
        kerns.append(f"kerning first={ord(a)} second={ord(b)} amount={k}")
    lines.append(f"kernings count={len(kerns)}")
    lines += kerns
    return page, "\n".join(lines) + "\n"
