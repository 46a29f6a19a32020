# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program on desktops other than the one its layout was drawn on: a dark GTK
theme and a dark Fusion palette (the fields on screen, the sheet on a print server of the
run's own),
a high-density screen smaller than the window, two monitors on one X screen, and a tiling
window manager that fills the screen. Each run has X servers of its own; places come from
the program (accessible extents, its X windows), what is drawn from screenshots."""

import os
import random
import re
import string
import subprocess

import pytest

import servers
import shared_checks
from harness import RECORD_SIZE, TITLE, A11yBus, Reader, X, wait_until

ABOUT_TITLE = " A propos"
# The layout's background: 256 bands from maroon to orange.
START, END = (128, 0, 0), (230, 115, 0)


def round_div(a, b):
    """a / b to the nearest integer, halves away from zero (b > 0)."""
    magnitude = (abs(a) * 2 + b) // (2 * b)
    return -magnitude if a < 0 else magnitude


GRADIENT = {",".join(str(s + round_div(i * (e - s), 255)) for s, e in zip(START, END)) for i in range(256)}


def contrast(a, b):
    """The ratio of the relative luminances of two colours, 1 to 21."""
    def luminance(rgb):
        def linear(c):
            c /= 255.0
            return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
        r, g, b = (linear(c) for c in rgb)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def unique_colours(picture, box):
    """The distinct colours of a box (x, y, w, h) of a picture, as 'R,G,B' strings."""
    x, y, w, h = box
    out = subprocess.run(["convert", picture, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8",
                          "-unique-colors", "-colorspace", "sRGB", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    found = []
    for line in out.splitlines()[1:]:
        value = line.split(":", 1)[1].split(")")[0].strip(" (")
        found.append(",".join(v.split(".")[0] for v in value.split(",")[:3]))
    return found


def named(x, pid, name):
    return next((w for w in x.windows_at_any_depth(pid) if w["name"] == name), None)


@pytest.fixture
def desktop(scratch, launch):
    """desktop(size, setup=None, env=None): a private X server of that size (setup(display)
    runs before the program starts), its accessibility bus, and the program on it."""
    made = []

    def start(size, setup=None, env=None):
        server = servers.Xvfb(scratch, size)
        made.append(server)
        if setup is not None:
            setup(server.display)
        bus = A11yBus(scratch, server)
        made.append(bus)
        program = launch(server, dict({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}, **(env or {})))
        made.append(program)
        x = X(server)
        made.append(x)
        reader = Reader()
        record = reader.wait_frame(TITLE, 30)
        win = wait_until(lambda: named(x, program.pid, TITLE), "the record window is mapped", 30)
        return program, x, reader, record, win
    yield start
    # The program ends before its servers.
    for thing in reversed(made):
        (thing.close if isinstance(thing, X) else thing.stop)()


def run_x(display, *args):
    return subprocess.run(list(args), env=dict(os.environ, DISPLAY=display), check=True, capture_output=True,
                          text=True).stdout


def word_darkness(check, pdf, word, scratch):
    """The best contrast with the paper of the ink where the sheet prints the word."""
    boxes = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True, check=True).stdout
    found = re.search(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">' + re.escape(word)
                      + "</word>", boxes)
    if not check(f"the sheet prints {word!r}", found is not None):
        return 0.0
    # At 72 dpi a pixel is a point, as in the word's box.
    page = os.path.join(scratch, "sheet")
    subprocess.run(["pdftoppm", "-r", "72", "-png", "-singlefile", pdf, page], check=True)
    x0, y0, x1, y1 = (float(v) for v in found.groups())
    box = (int(x0), int(y0), max(1, int(x1 - x0)), max(1, int(y1 - y0)))
    colours = [tuple(int(c) for c in rgb.split(",")) for rgb in unique_colours(page + ".png", box)]
    return max(contrast(c, (255, 255, 255)) for c in colours)


def commonest_colour(picture):
    """The colour of the most pixels of a picture, as (R, G, B)."""
    out = subprocess.run(["convert", picture, "-depth", "8", "-format", "%c", "histogram:info:-"],
                         capture_output=True, text=True, check=True).stdout
    counted = [(int(n), tuple(int(v) for v in rgb.split(",")[:3]))
               for n, rgb in re.findall(r"^\s*(\d+):\s*\(\s*([\d.,\s]+)\)", out, re.M)]
    return max(counted)[1]


def dark_desktop(desktop, print_server, scratch, check, env):
    """On a dark desktop: the fields' texts read on their fixed white and yellow grounds,
    the program's own dialogs are dark (the theme did reach the program) and the sheet
    prints black."""
    program, x, reader, record, win = desktop(servers.SCREEN, env=dict(env, CUPS_SERVER=print_server.socket))
    shot = os.path.join(scratch, "dark.png")
    for name, ground in (("Nom", (255, 255, 255)), ("Quantité d'alcool", (255, 255, 128))):
        fx, fy, fw, fh = reader.extents(reader.field(record, name))
        inside = (fx - win["x"] + 3, fy - win["y"] + 3, fw - 6, fh - 6)

        def best_contrast():
            x.shot(win["id"], shot)
            colours = [tuple(int(c) for c in rgb.split(",")) for rgb in unique_colours(shot, inside)]
            return max(contrast(c, ground) for c in colours)
        try:
            wait_until(lambda: best_contrast() >= 4.5, f"the text of {name!r} reads on its ground", 10)
            check(f"{name}: text reads on its ground", True)
        except AssertionError:
            check(f"{name}: text reads on its ground", False, f"best contrast {best_contrast():.2f}")

    # The sheet on paper: its texts black, whatever the screen's theme.
    surname = "SOMBRE" + "".join(random.choice(string.ascii_uppercase) for _ in range(6))
    reader.set_text(reader.field(record, "Nom"), surname)
    wait_until(lambda: reader.text(reader.field(record, "Nom")) == surname, "the surname is typed", 5)
    x.click(*reader.centre(reader.find(record, "push button", "Imprimer")))
    question = wait_until(lambda: named(x, program.pid, "Confirmation"), "the print question appears", 10)
    asked = os.path.join(scratch, "dark-question.png")
    x.shot(question["id"], asked)
    ground = commonest_colour(asked)
    check("the question box is drawn in the dark theme", contrast(ground, (255, 255, 255)) >= 4.5, f"ground {ground}")
    x.focus(question["id"])
    x.key("Return")
    sheet = wait_until(lambda: shared_checks.find_sheet(print_server.pdf_dir, surname),
                       f"a PDF holding {surname!r} in the print server's folder", 60)
    darkness = word_darkness(check, sheet, surname, scratch)
    check("the surname prints black on the sheet", darkness >= 15, f"best contrast {darkness:.2f}")


def test_dark_theme(desktop, print_server, scratch, check):
    """GTK's dark theme, through Qt's GTK platform theme."""
    dark_desktop(desktop, print_server, scratch, check,
                 {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark",
                  # GTK, loaded by the theme, would register the process on the
                  # accessibility bus a second time, as an application of no window.
                  "NO_AT_BRIDGE": "1"})


def test_dark_palette(desktop, print_server, scratch, check):
    """Qt's Fusion style with a dark palette, as a desktop set with qt6ct gives it."""
    config = os.path.join(scratch, "config")
    os.makedirs(os.path.join(config, "qt6ct"), exist_ok=True)
    with open(os.path.join(config, "qt6ct", "qt6ct.conf"), "w") as f:
        f.write("[Appearance]\ncustom_palette=true\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\n"
                "style=Fusion\nstandard_dialogs=default\n")
    dark_desktop(desktop, print_server, scratch, check,
                 {"QT_QPA_PLATFORMTHEME": "qt6ct", "XDG_CONFIG_HOME": config})


def test_larger_than_the_screen(desktop, check):
    # 192 dpi doubles the window: 1584 x 1132 on a screen 1000 pixels high.
    screen = (1600, 1000)
    program, x, reader, record, win = desktop(
        screen, setup=lambda display: run_x(display, "xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                                            "RESOURCE_MANAGER", "Xft.dpi:\t192"))
    check.equal("size at 192 dpi", (RECORD_SIZE[0] * 2, RECORD_SIZE[1] * 2), (win["width"], win["height"]))
    check.equal("centred across, top edge on the screen", ((screen[0] - win["width"]) // 2, 0), (win["x"], win["y"]))
    # The accessible extents are in the program's own pixels, the screen's are twice as fine.
    ratio = win["width"] / RECORD_SIZE[0]
    rx, ry, _, _ = reader.extents(record)
    for caption in ("Nouveau", "Calculer", "Imprimer", "A propos", "Aide", "Quitter"):
        px, py, pw, ph = reader.extents(reader.find(record, "push button", caption))
        left, top = win["x"] + (px - rx) * ratio, win["y"] + (py - ry) * ratio
        right, bottom = left + pw * ratio, top + ph * ratio
        check(f"the {caption} picture is on the screen",
              left >= 0 and top >= 0 and right <= screen[0] and bottom <= screen[1], f"{left},{top} to {right},{bottom}")


def test_two_monitors(desktop, check):
    def two_monitors(display):
        # The left monitor is the primary one and holds the screen's output.
        run_x(display, "xrandr", "--setmonitor", "*left", "1600/423x1080/286+0+0", "screen")
        run_x(display, "xrandr", "--setmonitor", "right", "1600/423x1080/286+1600+0", "none")
        wait_until(lambda: "Monitors: 2" in run_x(display, "xrandr", "--listmonitors"), "two monitors", 5)
    program, x, reader, record, win = desktop((3200, 1080), setup=two_monitors)
    right = (1600, 0, 1600, 1080)

    def on_right(w):
        cx, cy = w["x"] + w["width"] // 2, w["y"] + w["height"] // 2
        return right[0] <= cx < right[0] + right[2] and right[1] <= cy < right[1] + right[3]
    # The record window moved onto the right monitor, as a person would drag it there.
    x.run("xdotool", "windowmove", str(win["id"]), "2004", "257")
    wait_until(lambda: reader.extents(record)[0] >= 1600, "the program sees its window on the right monitor", 10)

    def reader_click(caption):
        x.click(*reader.centre(reader.find(record, "push button", caption)))
    reader_click("A propos")
    about = wait_until(lambda: named(x, program.pid, ABOUT_TITLE), "the About window opens", 10)
    check("About window on the record window's monitor", on_right(about), str(about))
    x.click(about["x"] + 20, about["y"] + 20, 3)
    wait_until(lambda: named(x, program.pid, ABOUT_TITLE) is None, "a right-click closes the About window", 10)

    reader_click("Quitter")
    question = wait_until(lambda: named(x, program.pid, "Confirmation"), "the Quit question opens", 10)
    check("question on the record window's monitor", on_right(question), str(question))
    x.focus(question["id"])
    x.key("Escape")
    wait_until(lambda: named(x, program.pid, "Confirmation") is None, "Escape answers the question", 10)

    # Characters the keys give, in an order that is no number.
    reader.set_text(reader.field(record, "Poids"), "7-0")
    reader_click("Calculer")
    box = wait_until(lambda: next((w for w in x.windows_at_any_depth(program.pid) if w["name"] == TITLE
                                   and w["id"] != win["id"]), None), "the error report opens", 10)
    check("error report on the record window's monitor", on_right(box), str(box))
    check("the program still runs", program.alive())


def test_tiling(desktop, scratch, check):
    managers = []

    def tiler(display):
        managers.append(servers.TilingWindowManager(scratch, display))
    try:
        program, x, reader, record, win = desktop(servers.SCREEN, setup=tiler)
        hints = x.run("xprop", "-id", str(win["id"]), "WM_NORMAL_HINTS")
        size = f"{RECORD_SIZE[0]} by {RECORD_SIZE[1]}"
        check("fixed size asked for", f"minimum size: {size}" in hints and f"maximum size: {size}" in hints,
              hints.strip())
        win = wait_until(lambda: next((w for w in [named(x, program.pid, TITLE)] if w and w["width"] > RECORD_SIZE[0]),
                                      None), "i3 tiles the record window over the screen", 10)
        shot = os.path.join(scratch, "tiled.png")
        beside = (RECORD_SIZE[0], 0, win["width"] - RECORD_SIZE[0], RECORD_SIZE[1])
        below = (0, RECORD_SIZE[1], win["width"], win["height"] - RECORD_SIZE[1])
        orange = ",".join(map(str, END))

        def beyond():
            x.shot(win["id"], shot)
            return (sorted(set(unique_colours(shot, beside)) - GRADIENT),
                    sorted(set(unique_colours(shot, below)) - {orange}))
        try:
            wait_until(lambda: beyond() == ([], []), "only the background beyond the layout", 10)
            check("only the background beyond the layout", True)
        except AssertionError:
            check("only the background beyond the layout", False, "other colours (beside, below): %s" % (beyond(),))
    finally:
        for manager in managers:
            manager.stop()
