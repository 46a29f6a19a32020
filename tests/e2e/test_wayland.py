# SPDX-License-Identifier: GPL-3.0-or-later
"""The real program on a Wayland compositor: weston nested on a private X server (its x11
backend gives a seat, so windows are activated; the pixman renderer needs no GL), the
program with QT_QPA_PLATFORM=wayland and no X display to fall back on. Input goes
through weston's X window, output is read from screenshots of it; every key waits until
the program's Wayland log shows that the window it is for has the keyboard.

Checks the window's size, frame and app_id, the first results (by OCR, and pixel for
pixel against the same program on X11), one print job, and Quit."""

import os
import random
import re
import shutil
import string
import subprocess

import pytest

import shared_checks
from harness import RECORD_SIZE, SCREEN, TITLE, Reader, WaitTimeout, Weston, X, colours, ocr, wait_until

# An object in the Wayland library's log of the messages: "@21" after its interface's name
# in some releases, "#21" in later ones.
ANY_OBJECT = r"[@#]\d+"
BACKGROUND = (20, 300)  # a spot of bare gradient, left of every caption
# The left part of each result field's text, in the window's pixels, and what it reads.
RESULTS_ON_SCREEN = (("Quantité d'alcool", "92x14+251+395", "5"), ("Valeur calorique", "92x14+251+419", "35"),
                     ("Alcoolémie", "92x14+251+443", "0,101"))


def same(a, b):
    return subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True,
                          text=True).stderr.strip() == "0"


def changed_pixels(a, b):
    out = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True).stderr.strip()
    return int(float(out)) if re.fullmatch(r"[0-9.e+]+", out) else None


def colour_box(picture, colour):
    """The bounding box (w, h, x, y) of one exact colour in a picture; None when absent."""
    out = subprocess.run(["convert", picture, "-fill", "black", "+opaque", f"rgb({colour})", "-fill", "white",
                          "-opaque", f"rgb({colour})", "-format", "%@", "info:"], capture_output=True, text=True).stdout
    m = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", out.strip())
    return tuple(int(v) for v in m.groups()) if m and not out.startswith("0x0") else None


@pytest.fixture
def x11_reference(xserver, a11y_bus, launch, scratch, shots):
    """The record window as the same program draws it on X11, first results included, and
    the places of what the Wayland run clicks, in the window's pixels (a Wayland client
    does not know where its window is, so its accessible extents cannot say)."""
    program = launch(xserver, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}, log_name="x11.log")
    x = X(xserver)
    reader = Reader()
    record = reader.wait_frame(TITLE, 30)
    win = wait_until(lambda: x.window(program.pid, TITLE, RECORD_SIZE), "the X11 record window is mapped", 30)
    blood = reader.field(record, "Alcoolémie")
    wait_until(lambda: reader.text(blood) == shared_checks.FIRST_RESULTS["Alcoolémie"],
               "the X11 window shows its first results", 20)
    x.move(0, 0)
    a, b = os.path.join(scratch, "x11-a.png"), os.path.join(shots, "x11-reference.png")
    wait_until(lambda: x.shot(win["id"], a) and x.shot(win["id"], b) and same(a, b), "the X11 window settles", 20)
    places = {}
    for role, name in (("text", "Nom"), ("push button", "Imprimer")):
        cx, cy = reader.centre(reader.find(record, role, name))
        places[name] = (cx - win["x"], cy - win["y"])
    program.stop()
    x.close()
    return b, places


class Screen:
    """weston's screen and input, and the program's Wayland log."""

    def __init__(self, weston, program, scratch):
        self.weston, self.program, self.scratch = weston, program, scratch
        self.x = weston.x
        self.origin = next(w for w in self.x.windows() if w["id"] == weston.window)
        self.win = None
        self.record_surface = None

    def shot(self, path):
        self.x.shot(self.weston.window, path)
        return path

    def settled(self):
        """A screenshot once two in a row are the same."""
        a, b = os.path.join(self.scratch, "settle-a.png"), os.path.join(self.scratch, "settle-b.png")
        return wait_until(lambda: self.shot(a) and self.shot(b) and same(a, b) and b,
                          "the compositor's screen settles", 10)

    def find_record_window(self):
        """The record window: the whole top row maroon, the whole bottom row orange."""
        picture = self.shot(os.path.join(self.scratch, "screen.png"))
        top, bottom = colour_box(picture, "128,0,0"), colour_box(picture, "230,115,0")
        if not top or not bottom:
            return None
        w, _, wx, wy = top
        h = bottom[3] + bottom[1] - wy
        return (wx, wy, w, h) if w >= RECORD_SIZE[0] and h >= RECORD_SIZE[1] else None

    def click(self, dx, dy, button=1):
        wx, wy, _, _ = self.win
        self.x.click(self.origin["x"] + wx + dx, self.origin["y"] + wy + dy, button)

    def key(self, *keys):
        self.x.key("--clearmodifiers", *keys)

    def keyboard_owner(self):
        """The surface that has the keyboard, from the program's log; None after a leave."""
        owner = None
        with open(self.program.log_path, errors="replace") as f:
            for line in f:
                m = re.search(rf"wl_keyboard{ANY_OBJECT}\.(enter|leave)\(\d+, (?:wl_surface[@#](\d+)|nil)", line)
                if m:
                    owner = m.group(2) if m.group(1) == "enter" else None
        return owner

    def app_ids(self):
        with open(self.program.log_path, errors="replace") as f:
            return sorted(set(re.findall(rf'xdg_toplevel{ANY_OBJECT}\.set_app_id\("([^"]*)"\)', f.read())))


def test_wayland(x11_reference, xserver, scratch, shots, launch, print_server, check):
    weston = Weston(scratch, xserver)
    try:
        run_on_weston(x11_reference, weston, scratch, shots, launch, print_server, check)
    finally:
        weston.stop()


def run_on_weston(x11_reference, weston, scratch, shots, launch, cups, check):
    reference, places = x11_reference
    env = dict(weston.client_env(), WAYLAND_DEBUG="client", CUPS_SERVER=cups.socket)
    program = launch(None, env, log_name="wayland.log")
    screen = Screen(weston, program, scratch)
    try:
        screen.win = wait_until(screen.find_record_window, "the record window on the compositor's screen", 30)
    except WaitTimeout:
        pytest.fail("no record window on the compositor's screen; program log:\n" + program.log(40))
    assert program.alive(), program.log(40)
    wx, wy, ww, wh = screen.win
    print(f"the compositor placed the record window at +{wx}+{wy}")
    check.equal("window size on Wayland", RECORD_SIZE, (ww, wh))
    check.equal("the record window's app_id", ["sobrimex"], screen.app_ids())
    # weston activates the new window: the keyboard's first owner is the record window.
    screen.record_surface = wait_until(screen.keyboard_owner, "the record window has the keyboard", 20)

    # The pointer out of the way: a corner of the screen the window does not cover.
    for cx, cy in ((4, 4), (SCREEN[0] - 40, 4), (4, SCREEN[1] - 40), (SCREEN[0] - 40, SCREEN[1] - 40)):
        if cx + 40 < wx or cx > wx + ww or cy + 40 < wy or cy > wy + wh:
            screen.x.move(screen.origin["x"] + cx, screen.origin["y"] + cy)
            break
    start = screen.settled()
    shutil.copy(start, os.path.join(shots, "wayland-01-start.png"))
    window = os.path.join(shots, "wayland-window.png")
    subprocess.run(["convert", start, "-crop", f"{RECORD_SIZE[0]}x{RECORD_SIZE[1]}+{wx}+{wy}", "+repage", window],
                   check=True)

    # No frame of any kind around the frameless window: the rows and columns just
    # outside it are the compositor's background.
    outside = set()
    if wy > 0:
        outside.update(colours(start, f"{ww}x1+{wx}+{wy - 1}"))
    if wx > 0:
        outside.update(colours(start, f"1x{wh}+{wx - 1}+{wy}"))
    if wy + wh < SCREEN[1]:
        outside.update(colours(start, f"{ww}x1+{wx}+{wy + wh}"))
    if wx + ww < SCREEN[0]:
        outside.update(colours(start, f"1x{wh}+{wx + ww}+{wy}"))
    check.equal("colours just outside the record window (no title bar, no border)", [Weston.BACKGROUND],
                sorted(outside))

    # The first results, read from the screen, and the whole window pixel for pixel as
    # the same program draws it on X11.
    for field, crop, expected in RESULTS_ON_SCREEN:
        check.equal(f"{field} on Wayland", expected, "".join(ocr(window, crop, mode=7, scale=400).split()))
    check.equal("pixels that differ from the window on X11", 0, changed_pixels(reference, window))

    # X input reaches weston through its window.
    screen.x.focus(weston.window)

    def answer(key, shot, before, done, what):
        """Once a question dialog has the keyboard and is drawn, KEY once, then done()."""
        try:
            wait_until(lambda: screen.keyboard_owner() not in (None, screen.record_surface),
                       f"a question dialog has the keyboard ({shot})", 20)
        except WaitTimeout as error:
            check(f"a question dialog takes the keyboard ({shot})", False, str(error))
            return
        now = os.path.join(scratch, "now.png")
        try:
            wait_until(lambda: (changed_pixels(before, screen.shot(now)) or 0) > 20000,
                       f"the question dialog is on the screen ({shot})", 10)
            shutil.copy(now, os.path.join(shots, shot + ".png"))
        except WaitTimeout as error:
            check(f"the question dialog is on the screen ({shot})", False, str(error))
        screen.key(key)
        try:
            wait_until(done, what, 20)
        except WaitTimeout as error:
            check(what, False, str(error))

    # --- One print job through the run's own print server.
    typed = "wayland" + "".join(random.choice(string.ascii_lowercase) for _ in range(6))
    surname = typed.upper()
    screen.click(*places["Nom"])
    screen.key("ctrl+a")
    screen.x.type(typed, 40)
    # The screen before the question, to tell the dialog by: the caret of the field blinks,
    # so the screen never settles, but it changes a few pixels only.
    before = screen.shot(os.path.join(scratch, "before-question.png"))
    screen.click(*places["Imprimer"])
    answer("Return", "wayland-02-print-question", before, lambda: screen.keyboard_owner() == screen.record_surface,
           "after Oui to the print question the keyboard is back on the record window")
    try:
        sheet = wait_until(lambda: shared_checks.find_sheet(cups.pdf_dir, surname),
                           f"a PDF holding {surname!r} in the print server's folder", 60)
    except WaitTimeout as error:
        check("printed sheet", False, str(error))
        sheet = None
    if sheet:
        check("printed sheet", True, sheet)
        shutil.copy(sheet, os.path.join(shots, "wayland-03-sheet.pdf"))
        text = shared_checks.sheet_text(sheet)
        for expected in (surname, "0,101", "Alcoolémie"):
            check(f"sheet shows {expected!r}", expected in text)
        shared_checks.print_job(check, cups, "PDF", sheet)

    # --- Quit: a right-click on the background, then Oui.
    wait_until(lambda: screen.keyboard_owner() == screen.record_surface, "the keyboard is on the record window", 10)
    before = screen.shot(os.path.join(scratch, "before-question.png"))
    screen.click(*BACKGROUND, 3)
    answer("Return", "wayland-04-quit-question", before, lambda: not program.alive(), "the program ends after Oui")
    if program.alive():
        # Where each of its threads waits, for the report.
        if shutil.which("gdb"):
            print(subprocess.run(["gdb", "-p", str(program.pid), "-batch", "-ex", "thread apply all bt"],
                                 capture_output=True, text=True).stdout)
        check("the program ends after Oui", False)
    else:
        check.equal("exit code after Oui", 0, program.process.returncode)
