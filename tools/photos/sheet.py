"""The contact sheet docs/pictures.png (the nine pictures as the show shows
them: 6-bit palette, centred in the 320-pixel screen width, at 2x, in the
order the report shows them) and docs/pictures.md with each picture's
quantisation error against its full-colour original. A picture whose original
is not in FULL_DIR (rendered in an earlier session) keeps its row from the
page as it was.

    sheet.py PICTURES_DIR FULL_DIR DOCS_DIR
"""
import glob
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from sizes import SUBJECTS

SHOW_ORDER = (5, 3, 6, 0, 1, 4, 8, 7, 2)
SCALE = 2
CELL_W, CELL_H, LABEL = 320 * SCALE, 168 * SCALE, 30
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def srgb_to_lab(rgb):
    c = rgb / 255.0
    linear = np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    m = np.array([[0.4124, 0.3576, 0.1805], [0.2126, 0.7152, 0.0722],
                  [0.0193, 0.1192, 0.9505]])
    xyz = linear @ m.T / np.array([0.95047, 1.0, 1.08883])
    f = np.where(xyz > (6 / 29) ** 3, np.cbrt(xyz), xyz / (3 * (6 / 29) ** 2) + 4 / 29)
    return np.stack([116 * f[..., 1] - 16, 500 * (f[..., 0] - f[..., 1]),
                     200 * (f[..., 1] - f[..., 2])], axis=-1)


def errors(shown, full):
    a, b = shown.astype(np.float64), full.astype(np.float64)
    mse = ((a - b) ** 2).mean()
    psnr = 10 * np.log10(255.0 ** 2 / mse)
    delta_e = np.linalg.norm(srgb_to_lab(a) - srgb_to_lab(b), axis=-1)
    return psnr, delta_e.mean(), np.percentile(delta_e, 95)


def main(pictures_dir, full_dir, docs_dir):
    font = ImageFont.truetype(FONT, 18) if os.path.exists(FONT) else ImageFont.load_default()
    sheet = Image.new("RGB", (3 * CELL_W + 4 * 8, 3 * (CELL_H + LABEL) + 4 * 8), (24, 24, 24))
    draw = ImageDraw.Draw(sheet)
    rows = []
    for slot, n in enumerate(SHOW_ORDER):
        path = glob.glob(os.path.join(pictures_dir, f"{n}-*.png"))[0]
        picture = Image.open(path)
        shown = picture.convert("RGB")
        x = 8 + (slot % 3) * (CELL_W + 8)
        y = 8 + (slot // 3) * (CELL_H + LABEL + 8)
        draw.rectangle((x, y, x + CELL_W - 1, y + CELL_H - 1), fill=(0, 0, 0))
        left = (320 - picture.width) // 2 * SCALE
        sheet.paste(shown.resize((picture.width * SCALE, 168 * SCALE), Image.NEAREST),
                    (x + left, y))
        draw.text((x + 4, y + CELL_H + 5), f"{n}  {SUBJECTS[n].replace('-', ' ')}",
                  fill=(230, 230, 230), font=font)
        full = os.path.join(full_dir, f"{n}.png")
        if os.path.exists(full):
            psnr, mean_e, p95 = errors(np.asarray(shown), np.asarray(Image.open(full).convert("RGB")))
            colours = len(set(np.asarray(picture).ravel().tolist()))
            rows.append((n, picture.width, colours, psnr, mean_e, p95, os.path.getsize(path)))
    sheet.save(os.path.join(docs_dir, "pictures.png"), optimize=True)
    if rows:
        write_report(os.path.join(docs_dir, "pictures.md"), rows)


def earlier_rows(path):
    """The measured rows of the page as it is, by picture number."""
    rows = {}
    if os.path.exists(path):
        for line in open(path):
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) == 8 and cells[0].isdigit():
                rows[int(cells[0])] = (int(cells[0]), int(cells[2]), int(cells[3]),
                                       float(cells[4]), float(cells[5]), float(cells[6]),
                                       int(cells[7].replace(",", "")))
    return rows


def write_report(path, rows):
    measured = {row[0] for row in rows}
    rows = rows + [row for n, row in earlier_rows(path).items() if n not in measured]
    lines = [
        "# The report's photographs",
        "",
        "![The nine pictures in the order the report shows them](pictures.png)",
        "",
        "`pictures.png` shows the nine pictures of `assets/pictures/` as the show shows them:",
        "each in its own 6-bit palette (the PNG palette, which stores every DAC value v as",
        "v x 255 / 63 rounded), centred in the 320-pixel screen width, doubled, in the order the",
        "report asks for them (5, 3, 6, 0, 1, 4, 8, 7, 2). `tools/photos` renders them",
        "(see its README); `make -C tools/photos sheet` redraws this page.",
        "",
        "## Quantisation error",
        "",
        "Each picture against its full-colour original: the finished render (lens, vignette,",
        "tone, reduction to the show's size, grain) as 8-bit sRGB, before pngquant reduced it to",
        "248 colours of 6-bit DAC values with Floyd-Steinberg dithering. The quantised picture is",
        "read through its palette as the show's screenshots show it. PSNR is over the R, G and B",
        "values (0..255); deltaE is CIE76 (Euclidean distance in CIELAB, D65 white) per pixel,",
        "its mean and its 95th percentile. A deltaE near 2 is at the edge of what the eye tells",
        "apart in flat areas; dithering spreads the error as fine noise, which the grain hides.",
        "",
        "| picture | subject | width | colours used | PSNR (dB) | mean deltaE | 95 % deltaE | PNG bytes |",
        "|---|---|---|---|---|---|---|---|",
    ]
    total = 0
    for n, width, colours, psnr, mean_e, p95, size in sorted(rows):
        total += size
        lines.append(f"| {n} | {SUBJECTS[n]} | {width} | {colours} | {psnr:.1f} | {mean_e:.2f} | "
                     f"{p95:.2f} | {size:,} |")
    lines += ["", f"The nine sources hold {total:,} bytes in all.", ""]
    with open(path, "w") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main(*sys.argv[1:4])
