#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Whether a window's 32 x 32 icon, as X holds it (xprop -notype 32c _NET_WM_ICON), is the
program's icon picture (raw RGBA bytes of the 32 x 32 PNG, from ImageMagick).

    icon_matches.py XPROP_OUTPUT PICTURE.rgba

Exit code 0 when at least 95 % of the pixels agree (alpha within 16; colour within 32
where the pixel is not nearly transparent), 1 otherwise; the share is printed."""
import sys


def window_icons(text):
    values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
    icons, i = {}, 0
    while i + 2 <= len(values):
        w, h = values[i], values[i + 1]
        icons[(w, h)] = values[i + 2:i + 2 + w * h]
        i += 2 + w * h
    return icons


def main():
    with open(sys.argv[1]) as f:
        icons = window_icons(f.read())
    with open(sys.argv[2], "rb") as f:
        picture = f.read()
    icon = icons.get((32, 32))
    if icon is None or len(picture) != 32 * 32 * 4:
        print("no 32 x 32 icon" if icon is None else "the picture is not 32 x 32")
        return 1
    agree = 0
    for n, argb in enumerate(icon):
        a, r, g, b = argb >> 24 & 255, argb >> 16 & 255, argb >> 8 & 255, argb & 255
        pr, pg, pb, pa = picture[4 * n:4 * n + 4]
        if abs(a - pa) > 16:
            continue
        if a > 32 and max(abs(r - pr), abs(g - pg), abs(b - pb)) > 32:
            continue
        agree += 1
    share = agree / len(icon)
    print(f"{share:.1%} of the pixels agree")
    return 0 if share >= 0.95 else 1


if __name__ == "__main__":
    sys.exit(main())
