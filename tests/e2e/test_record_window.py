# SPDX-License-Identifier: GPL-3.0-or-later
"""The record window on a real X server, without a window manager: its size, place and
frame, the first results on show, the gradient, a weight typed with real keys (no
estimate while typing), Calculer, and Quitter answered Oui with exit code 0. Places come
from the program (accessible extents); what is drawn is read from screenshots."""

import os
import subprocess

import pytest

from harness import RECORD_SIZE, SCREEN, TITLE, Reader, X, colours, wait_until


def crop(picture, box, out):
    x, y, w, h = box
    subprocess.run(["convert", picture, "-crop", f"{w}x{h}+{x}+{y}", "+repage", out], check=True)
    return out


def differ(a, b):
    return subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True,
                          text=True).stderr.strip() != "0"


@pytest.fixture
def window(xserver, a11y_bus, launch):
    program = launch(xserver, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "LC_ALL": None})
    x = X(xserver)
    reader = Reader()
    record = reader.wait_frame(TITLE, 30)
    win = wait_until(lambda: x.window(program.pid, TITLE), "the record window is mapped", 30)
    yield program, x, reader, record, win
    x.close()


def test_record_window(window, shots, scratch, check):
    program, x, reader, record, win = window
    check.equal("size", RECORD_SIZE, (win["width"], win["height"]))
    centred = ((SCREEN[0] - RECORD_SIZE[0]) // 2, (SCREEN[1] - RECORD_SIZE[1]) // 2)
    check.equal("centred", centred, (win["x"], win["y"]))
    hints = x.run("xprop", "-id", str(win["id"]), "_MOTIF_WM_HINTS")
    values = [int(v, 0) for v in hints.split("=")[-1].replace(" ", "").split(",")] if "=" in hints else []
    check("undecorated (Motif hints: decorations given and none)",
          len(values) >= 3 and values[0] & 2 and values[2] == 0, hints.strip())

    def box_of(name):
        """The field's place in the window's own pixels."""
        fx, fy, fw, fh = reader.extents(reader.field(record, name))
        return fx - win["x"], fy - win["y"], fw, fh

    level_box, weight_box = box_of("Alcoolémie"), box_of("Poids")
    shot = os.path.join(shots, "record_window.png")
    x.focus(win["id"])

    def level_drawn():
        x.shot(win["id"], shot)
        lx, ly, lw, lh = level_box
        return len(colours(shot, f"{lw}x{lh}+{lx}+{ly}")) > 1
    try:
        wait_until(level_drawn, "the results on show at start-up", 20)
        check("results on show at start-up", True)
    except AssertionError as error:
        check("results on show at start-up", False, str(error))
    check.equal("gradient top row", ["128,0,0"], colours(shot, "1x1+5+0"))
    check.equal("gradient bottom row", ["230,115,0"], colours(shot, f"1x1+5+{RECORD_SIZE[1] - 1}"))
    weight_before = crop(shot, weight_box, os.path.join(scratch, "weight_before.png"))
    level_before = crop(shot, level_box, os.path.join(scratch, "level_before.png"))

    # The weight typed with real keys, where the field is.
    x.click(*reader.centre(reader.field(record, "Poids")))
    x.key("--clearmodifiers", "ctrl+a", "BackSpace")
    x.type("35", 50)
    typed = os.path.join(scratch, "typed.png")

    def weight_typed():
        x.shot(win["id"], typed)
        return differ(weight_before, crop(typed, weight_box, os.path.join(scratch, "weight_after.png")))
    try:
        wait_until(weight_typed, "the weight field shows the typed text", 20)
        check("weight typed", True)
    except AssertionError as error:
        check("weight typed", False, str(error))
    check("no estimate while typing",
          not differ(level_before, crop(typed, level_box, os.path.join(scratch, "level_typed.png"))))

    x.click(*reader.centre(reader.find(record, "push button", "Calculer")))
    calculated = os.path.join(shots, "record_window_calculated.png")

    def level_changed():
        x.shot(win["id"], calculated)
        return differ(level_before, crop(calculated, level_box, os.path.join(scratch, "level_after.png")))
    try:
        wait_until(level_changed, "Calculer changes the blood alcohol level", 20)
        check("Calculer changed the level", True)
    except AssertionError as error:
        check("Calculer changed the level", False, str(error))

    x.click(*reader.centre(reader.find(record, "push button", "Quitter")))
    question = wait_until(lambda: x.window(program.pid, "Confirmation"), "the Quit question appears", 20)
    # Without a window manager the dialog has the keyboard once it is given the focus.
    x.focus(question["id"])
    def dialog_has_keyboard():
        dialog = reader.frame("Confirmation")
        return dialog is not None and any(reader.focused(n) for n in reader.tree(dialog))
    wait_until(dialog_has_keyboard, "a button of the question dialog has the keyboard", 10)
    x.shot(question["id"], os.path.join(shots, "quit_question.png"))
    x.key("Return")
    check.equal("exit code", 0, program.wait_exit(20, "the program ends after Oui"))
