# SPDX-License-Identifier: GPL-3.0-or-later
"""Text that does not come from plain key presses, on the real program: a French keyboard
with dead keys (the X keyboard map set to fr, a compose table of the run's own), cells
pasted as a spreadsheet puts them on the clipboard (xclip, with line breaks and tabs),
edits asked through AT-SPI as a screen reader or an automation tool makes them, and the
same under the About window; each field read through the accessibility tree, the
printed sheet read from the run's own print server."""

import os
import subprocess

import pyatspi
import pytest

import shared_checks
from harness import RECORD_SIZE, TITLE, Reader, RecordSession, WaitTimeout, X, wait_until

# The composed characters the run types, so that nothing depends on the machine's
# locales and their compose tables.
COMPOSE = """\
<dead_circumflex> <a> : "â"
<dead_circumflex> <i> : "î"
<dead_circumflex> <o> : "ô"
<dead_diaeresis> <e> : "ë"
"""


@pytest.fixture
def session(xserver, a11y_bus, print_server, launch, scratch, shots):
    x = X(xserver)
    # The French keyboard map, before the program reads it.
    x.run("setxkbmap", "-display", xserver.display, "fr")
    compose = os.path.join(scratch, "Compose")
    with open(compose, "w", encoding="utf-8") as f:
        f.write(COMPOSE)
    program = launch(xserver, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "CUPS_SERVER": print_server.socket,
                               # Qt's own composing of dead keys, on the run's table.
                               "QT_IM_MODULE": "compose", "XCOMPOSEFILE": compose})
    yield RecordSession(program, x, Reader(), print_server, shots, None)
    x.close()


def clipboard(x, text, selection="clipboard"):
    """The clipboard (or the X selection) filled as another program fills it."""
    subprocess.run(["xclip", "-selection", selection, "-i"], input=text.encode("utf-8"), env=x.env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def enabled(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_ENABLED) and states.contains(pyatspi.STATE_SENSITIVE)


def test_text_entry(session, check):
    s, x, reader = session, session.x, session.reader
    expect = s.expecter(check)
    expect("Alcoolémie", "0,101317122593718", 10)
    layout = x.run("setxkbmap", "-display", x.name, "-query")
    check("the X keyboard map is French", any(line.split() == ["layout:", "fr"] for line in layout.splitlines()),
          layout)
    s.focus()

    # --- Dead keys on the French keyboard. The surname is in capitals, composed letters too.
    s.click_field("Nom")
    x.key("ctrl+a")
    x.key("a", "b", "dead_circumflex", "o", "c")
    expect("Nom", "ABÔC")
    x.key("ctrl+a")
    x.key("B", "e", "n", "o", "dead_circumflex", "i", "t")
    expect("Nom", "BENOÎT")
    # Then a second name pasted in small letters. A fixed one: the print server is the
    # run's own, and random letters could make a surname wider than the sheet's box, which
    # then breaks it at the hyphen, so that the sheet would not be found by it.
    tail = "-martin"
    clipboard(x, tail)
    x.key("End", "ctrl+v")
    surname = "BENOÎT" + tail.upper()
    expect("Nom", surname)

    # The spin fields refuse a composed letter as they refuse a typed one.
    s.click_field("Poids")
    x.key("ctrl+a")
    x.key("7", "0", "comma", "5", "dead_circumflex", "a", "dead_diaeresis", "e")
    expect("Poids", "70,5")
    s.click_field("Volume ingéré")
    x.key("End", "dead_circumflex", "o")
    expect("Volume ingéré", "250")
    s.shot("text-entry-01-dead-keys")

    # --- Cells pasted as a spreadsheet copies them: one line in every field. First the X
    # selection, pasted with the middle button into the emptied first name.
    s.click_field("Prénom")
    x.key("ctrl+a", "Delete")
    expect("Prénom", "")
    clipboard(x, "Marie\r\n", "primary")
    s.click_field("Prénom", 2)
    expect("Prénom", "Marie")
    clipboard(x, "Jean\nPierre\r\nPaul\tTab")
    s.click_field("Prénom")
    x.key("ctrl+a", "ctrl+v")
    expect("Prénom", "Jean Pierre Paul Tab")
    clipboard(x, "80\n")
    s.click_field("Poids")
    x.key("ctrl+a", "ctrl+v")
    expect("Poids", "80")
    s.click(s.picture("Calculer"))
    # 250 ml at 2,5 degrees, 80 kg, Masculin; an error report would leave the result alone.
    expect("Alcoolémie", "0,0892857142857143")
    s.shot("text-entry-02-pasted")

    # --- Edits through AT-SPI: the read-only fields take none.
    for name in ("Date de l'examen", "Densité de l'alcool", "Quantité d'alcool", "Alcoolémie"):
        field = s.field(name)
        before = reader.text(field)
        editable = field.queryEditableText()
        editable.setTextContents("XYZ")
        editable.insertText(0, "9", 1)
        editable.deleteText(0, 2)
        check.equal(f"{name} after a reader's edits", before, reader.text(field))
    # The birth date keeps its mask: what the keys would refuse is refused whole.
    birth = s.field("Date de naissance")
    before = reader.text(birth)
    birth.queryEditableText().setTextContents("XYZ")
    check.equal("birth date after the contents XYZ", before, reader.text(birth))
    birth.queryEditableText().insertText(0, "9XYZ", 4)
    check.equal("birth date after 9XYZ inserted", before, reader.text(birth))
    birth.queryEditableText().setTextContents("15031990")
    expect("Date de naissance", "15/03/1990")
    # Typed through the reader as through the keys: the surname in capitals, the weight
    # without the letter.
    s.field("Poids").queryEditableText().insertText(2, "x", 1)
    check.equal("weight after a letter inserted by the reader", "80", s.text("Poids"))

    # --- The sheet prints what the fields show.
    sheet = s.print_record(check, surname)
    if sheet:
        text = shared_checks.sheet_text(sheet)
        for expected in (surname, "Jean Pierre Paul Tab", "15/03/1990", "0,089"):
            check(f"sheet shows {expected!r}", expected in text)
        check("no line of the sheet holds only a part of the first name",
              not any(line.strip() in ("Pierre", "Paul", "Tab") for line in text.splitlines()))

    # --- Under the About window the record takes no edit and says it is unavailable;
    # the fields, the lists and their entries tell readers so, as the commands do.
    record = s.record
    surname_field, sex = s.field("Nom"), s.field("Sexe")
    entry = next(n for n in Reader.tree(sex) if Reader.role(n) == "list item" and n.name == "Masculin")
    wanted = {("push button", "Nouveau"), ("text", "Nom"), ("combo box", "Sexe"), ("list item", "Masculin")}

    def told(seen):
        return {(e[1], e[2]) for e in seen if e[0].startswith("object:state-changed:enabled") and e[3] == 0}

    seen = Reader.events_during(["object:state-changed"], lambda: Reader.press(s.picture("A propos")),
                                lambda seen: wanted <= told(seen))
    try:
        about = reader.wait_frame("A propos")
    except WaitTimeout as error:
        check("A propos opens", False, str(error))
        about = None
    check("readers are told the fields, lists and entries are unavailable",
          wanted <= told(seen), str(sorted(told(seen) & {w for w in wanted}) or sorted(told(seen))[:20]))
    for node, name in ((surname_field, "Nom"), (s.field("Poids"), "Poids"), (sex, "Sexe"), (entry, "Masculin")):
        check(f"{name} reads as unavailable under the About window", not enabled(node))
    surname_field.queryEditableText().setTextContents("MODAL")
    check.equal("surname after new contents under the About window", surname, reader.text(surname_field))
    if about is not None:
        box = about.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x.click(box.x + 20, box.y + 20, 3)
        wait_until(lambda: reader.frame("A propos") is None, "a right-click closes the About window", 10)
    try:
        wait_until(lambda: enabled(surname_field) and enabled(sex) and enabled(entry),
                   "the fields and lists are available again", 10)
        check("the fields and lists are available again once it is closed", True)
    except WaitTimeout as error:
        check("the fields and lists are available again once it is closed", False, str(error))
    check("the record window is still there", record is not None and x.window(s.program.pid, TITLE, RECORD_SIZE))

    # --- Quitter and Oui.
    s.click(s.picture("Quitter"))
    s.answer("Return", "text-entry-03-quit")
    shared_checks.exit_code(check, s.program)
