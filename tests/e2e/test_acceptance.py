# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end acceptance of the real program on a private X server without a window
manager, driven as a person would: real clicks and keys where the program places its
fields and pictures (their accessible extents), the fields read as a screen reader reads
them, screenshots where looks are checked, and a print server of the run's own."""

import os
import shutil
import subprocess

import pytest
from Xlib import X as XConst
from Xlib.ext import xtest

import shared_checks
from harness import Reader, RecordSession, WaitTimeout, X, first_drawing, ocr, wait_until
from shared_checks import BACKGROUND


# One program for the module: each test below takes it where the one before left it.
@pytest.fixture(scope="module")
def session(module_xserver, module_a11y_bus, module_print_server, module_launch, module_scratch, module_shots):
    xserver, print_server, launch, scratch, shots = (module_xserver, module_print_server, module_launch,
                                                     module_scratch, module_shots)
    # A stand-in help viewer: records each start's arguments, one bracketed list a line.
    bin_dir = os.path.join(scratch, "bin")
    os.makedirs(bin_dir, exist_ok=True)
    calls = os.path.join(scratch, "help-calls")
    open(calls, "w").close()
    with open(os.path.join(bin_dir, "xchm"), "w") as f:
        f.write(f"""#!/bin/sh
{{ printf 'xchm'; for a in "$@"; do printf ' [%s]' "$a"; done; printf '\\n'; }} >>"{calls}"
""")
    os.chmod(os.path.join(bin_dir, "xchm"), 0o755)
    for old in os.listdir(shots):
        if old.endswith((".png", ".pdf")):
            os.remove(os.path.join(shots, old))
    # A working folder that holds a help file: the Aide picture opens it by its bare name.
    folder = os.path.join(scratch, "work")
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, "sobrimex.chm"), "w").close()
    program = launch(xserver, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "CUPS_SERVER": print_server.socket},
                     cwd=folder)
    x = X(xserver)
    yield RecordSession(program, x, Reader(), print_server, shots, calls)
    x.close()


@pytest.fixture
def expect(session, check):
    return session.expecter(check)


# Of the record as typed: the surname typed, which the printed sheet is found by.
typed = {}


def test_window_opens_centred_without_a_title_bar_with_its_first_results(session, check, expect):
    s, x = session, session.x
    # The results are written when it first takes the focus.
    expect("Alcoolémie", "0,101317122593718", 10)
    start = s.shot("01-start")
    shared_checks.record_geometry(check, x, s.win["id"])
    parent = x.display.create_resource_object("window", s.win["id"]).query_tree().parent.id
    check.equal("parent is the root window", x.root.id, parent)
    # No title bar: no decorations asked for (Motif hints: decorations valid, and none).
    hints = x.run("xprop", "-id", str(s.win["id"]), "_MOTIF_WM_HINTS")
    values = [int(v, 0) for v in hints.split("=")[-1].replace(" ", "").split(",")] if "=" in hints else []
    check("no decorations asked for", len(values) >= 3 and values[0] & 2 and values[2] == 0, hints.strip())
    shared_checks.background_gradient(check, start)
    shared_checks.first_results(check, expect, s.program.exam_dates())


def test_right_click_on_a_field_opens_its_edit_menu(session, check):
    s, x = session, session.x
    # Never the quit question; Escape closes it.
    for name in ("Nom", "Quantité d'alcool", "Valeur calorique", "Alcoolémie", "Date de l'examen", "Poids",
                 "Volume ingéré"):
        before = {w["id"] for w in x.windows(s.program.pid)}
        s.click_field(name, 3)
        try:
            menu = wait_until(lambda: [w for w in x.windows(s.program.pid) if w["id"] not in before],
                              f"{name}: a right-click opens a window", 5)[0]
        except WaitTimeout as error:
            check(f"{name}: a right-click opens its edit menu", False, str(error))
            continue
        check(f"{name}: a right-click opens its edit menu, not the quit question", menu["name"] != "Confirmation",
              menu["name"])
        x.key("Escape")
        try:
            wait_until(lambda: not x.viewable(menu["id"]), f"{name}: Escape closes the edit menu", 5)
            check(f"{name}: Escape closed the edit menu", True)
        except WaitTimeout as error:
            check(f"{name}: Escape closed the edit menu", False, str(error))


def test_typed_record_is_calculated(session, check, expect):
    s = session
    # A weight, Féminin, Calculer: typed as a person would.
    s.type_record()
    shared_checks.typed_record_results(check, expect)
    s.shot("03-calculated")
    typed["surname"] = s.type_surname(expect)


def test_print_sends_the_sheet_to_the_print_queue(session, check):
    s = session
    surname = typed.get("surname")
    assert surname, "no surname was typed"

    # Through the run's own print queue; the print support is loaded by the first print.
    def print_support_mapped():
        with open(f"/proc/{s.program.pid}/maps") as maps:
            return "libQt6PrintSupport" in maps.read()
    check("no print support before the first print", not print_support_mapped())
    sheet = s.print_record(check, surname)
    if sheet:
        check("print support loaded by the print", print_support_mapped())
        shutil.copy(sheet, os.path.join(s.shots, "06-sheet.pdf"))
        shared_checks.typed_record_sheet(check, sheet, surname, s.program.exam_dates())
        shared_checks.print_job(check, s.cups, "PDF", sheet)


def test_new_empties_the_record_and_leaves_the_caret_in_the_surname(session, check, expect):
    s, x, reader = session, session.x, session.reader
    # A typed letter lands in the surname field, now empty.
    s.click(s.picture("Nouveau"))
    s.focus()
    x.type("z")
    expect("Nom", "Z")
    expect("Quantité d'alcool", "0,00")
    expect("Valeur calorique", "00,00")
    expect("Alcoolémie", "0,000")
    expect("Poids", "00,00")
    # Leaving the weight field after focusing it applies its minimum to the text New wrote.
    s.click_field("Poids")
    wait_until(lambda: reader.focused(s.field("Poids")), "the weight field has the keyboard", 5)
    s.click_field("Prénom")
    expect("Poids", "10")
    s.click_field("Volume ingéré")
    wait_until(lambda: reader.focused(s.field("Volume ingéré")), "the volume field has the keyboard", 5)
    check.equal("Volume ingéré after New", "000", s.text("Volume ingéré"))
    s.click_field("Prénom")
    expect("Volume ingéré", "5")
    s.shot("07-after-new")


def test_a_weight_that_is_no_number_is_reported_and_nothing_written(session, check, expect):
    s, x = session, session.x
    # Pasted: the error report, and nothing written.
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=b"abc", env=x.env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    s.click_field("Poids")
    x.key("ctrl+a", "ctrl+v")
    s.click(s.picture("Calculer"))

    def error_box():
        return x.error_box(s.program.pid)
    try:
        box = wait_until(error_box, "an error box titled like the program", 10)
    except WaitTimeout:
        box = None
    if check("Calculer on the weight 'abc' shows an error box", box is not None):
        picture = s.shot("08-error-box", box["id"])
        # The message, right of the icon as drawn (its size is the style's), above the button row.
        message_height = box["height"] - 42
        icon = first_drawing(picture, message_height)
        check("the error box draws its icon left of the message", icon is not None and icon[0] < box["width"] // 4,
              str(icon))
        left = icon[2] + 4 if icon else 48
        text = " ".join(ocr(picture, f"{box['width'] - left - 4}x{message_height}+{left}+0").split())
        for quote in "‘’`\"":
            text = text.replace(quote, "'")
        check.equal("error message", "'abc' n'est pas une valeur en virgule flottante correcte.", text)
        x.focus(box["id"])
        x.key("Return")
        try:
            wait_until(lambda: not x.viewable(box["id"]), "Enter dismisses the error box", 10)
            check("Enter dismissed the error box", True)
        except WaitTimeout as error:
            check("Enter dismissed the error box", False, str(error))
    # The estimate stopped at the weight: no result was written.
    expect("Quantité d'alcool", "0,00")
    expect("Alcoolémie", "0,000")


def test_right_click_on_the_drink_list_asks_to_quit_and_non_leaves_all(session, check):
    s, x = session, session.x
    windows_before = len(x.windows(s.program.pid))
    s.click_field("Type d'alcool", 3)
    dialog = s.answer("Escape", "09-quit-question-from-list")
    wait_until(lambda: not x.viewable(dialog["id"]), "the question closes after Escape", 10)
    # One request answered by the program after the question: whatever the right-click
    # would show next (a menu, wrongly) is on the screen by then.
    s.text("Nom")
    check.equal("windows after answering Non", windows_before, len(x.windows(s.program.pid)))
    assert s.program.alive(), "the program ended after Non"
    check("the program goes on after Non", True)


def test_held_up_arrow_repeats_the_step(session, check):
    s, x, reader = session, session.x, session.reader
    # The volume holds 5 (its minimum, applied after New); one click makes one step of 5;
    # held, the arrow repeats after 400 ms and then every 100 ms: it is held until the
    # text has gone past 10, on a multiple of 5.
    s.focus()
    # The arrows are the right end of the field, 19 pixels from its edge.
    vx, vy, vw, vh = reader.extents(s.field("Volume ingéré"))
    x.move(vx + vw - 19, vy + vh // 2)
    xtest.fake_input(x.display, XConst.ButtonPress, 1)
    x.display.sync()

    def repeated():
        value = s.text("Volume ingéré")
        return value.isdigit() and int(value) >= 15
    try:
        wait_until(repeated, "holding the up arrow repeats the step past 10", 10)
    except WaitTimeout:
        pass
    finally:
        xtest.fake_input(x.display, XConst.ButtonRelease, 1)
        x.display.sync()
    value = s.text("Volume ingéré")
    check("holding the up arrow of the volume repeated the step", value.isdigit() and int(value) >= 15
          and int(value) % 5 == 0, value)


def test_about_window_is_centred_drawn_and_closed_by_a_right_click(session, check):
    session.about(check)


def test_help_viewer_started_by_f1_and_by_aide(session, check):
    s, x = session, session.x
    # F1 starts the viewer on the program's folder's file, Aide on the bare name of the
    # working folder's.
    def calls():
        with open(s.calls) as f:
            return f.read().splitlines()
    s.focus()
    x.key("F1")
    try:
        wait_until(lambda: len(calls()) >= 1, "F1 starts the help viewer", 10)
    except WaitTimeout:
        pass
    program_dir = os.path.dirname(os.path.realpath(s.program.process.args[0]))
    check.equal("viewer started by F1", f"xchm [-c] [0] [{program_dir}/sobrimex.chm]", (calls() or [""])[0])
    # One viewer at a time: the next one starts once the stand-in has ended.
    wait_until(lambda: not s.program.children(), "the help viewer started by F1 has ended", 10)
    s.click(s.picture("Aide"))
    try:
        wait_until(lambda: len(calls()) >= 2, "the Aide picture starts the help viewer", 10)
    except WaitTimeout:
        pass
    check.equal("file the Aide picture opens", "[sobrimex.chm]", (calls() + ["", ""])[1].split(" ")[-1])


def test_right_click_on_the_background_and_oui_end_the_program(session, check):
    s = session
    s.focus()
    s.click_window(*BACKGROUND, 3)
    s.answer("Return", "11-quit-question")
    shared_checks.exit_code(check, s.program)
