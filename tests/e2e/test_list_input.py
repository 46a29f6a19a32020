# SPDX-License-Identifier: GPL-3.0-or-later
"""The record window's drop-down lists under real input on the X server: a wheel notch
over a list that does not have the keyboard leaves its choice, and so the estimate, as
they were; a list opened by a click starts on its chosen entry (Entrée keeps it, Down
moves from it); a command key pressed while a list is open closes the list before it
acts, so that a later Entrée chooses nothing from it. The lists are read through the
accessibility tree, the opened list is the program's other shown window."""

import pytest

import shared_checks
from harness import Reader, RecordSession, X, wait_until

START_LEVEL = "0,101317122593718"


@pytest.fixture
def session(xserver, a11y_bus, launch, shots):
    # No print server: nothing here prints.
    program = launch(xserver, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "CUPS_SERVER": "/nonexistent/cups.sock"})
    x = X(xserver)
    yield RecordSession(program, x, Reader(), None, shots, None)
    x.close()


def test_list_input(session, check):
    s, x, reader = session, session.x, session.reader
    expect = s.expecter(check)
    expect("Alcoolémie", START_LEVEL, 10)
    s.focus()

    # --- The wheel over the sex list while the caret is in Nom: nothing changes.
    s.click_field("Nom")
    wait_until(lambda: reader.focused(s.field("Nom")), "Nom has the keyboard", 5)
    check.equal("sex at start", "Masculin", s.text("Sexe"))
    sx, sy = reader.centre(s.field("Sexe"))
    x.move(sx, sy)
    for button in (5, 4, 5):  # down, up, down: one notch each
        x.click(sx, sy, button)
    # A key typed after the notches: once Nom shows it, the program has had the wheel too.
    x.key("End")
    x.type("z")
    wait_until(lambda: s.text("Nom").lower().endswith("z"), "Nom takes the key typed after the wheel", 10)
    check.equal("the wheel over an unfocused list leaves it", "Masculin", s.text("Sexe"))
    check("Nom keeps the keyboard", reader.focused(s.field("Nom")))
    # The estimate reads the choice as it stands.
    s.click(s.picture("Calculer"))
    expect("Alcoolémie", START_LEVEL, 10)

    # --- Opened by a click, the drink list starts on its chosen entry.
    shared_checks.drink_list_starts_on_choice(check, s)

    # --- The wheel over the list that has the keyboard turns it.
    dx, dy = reader.centre(s.field("Type d'alcool"))
    x.click(dx, dy, 4)
    wait_until(lambda: s.text("Type d'alcool") == "Vin rosé", "the wheel turns the focused list", 10)

    # --- Ctrl+N with the drink list open: the list closes, New acts, Entrée chooses nothing.
    popup = s.open_list("Type d'alcool")
    x.key("ctrl+n")
    s.list_closed(popup, "Ctrl+N closes the opened list")
    expect("Nom", "")
    expect("Alcoolémie", "0,000")
    x.key("Down", "Return", "z")
    wait_until(lambda: s.text("Nom").lower() == "z", "Nom takes the keys after Ctrl+N", 10)
    check.equal("a later Entrée chooses nothing", "Vin rosé", s.text("Type d'alcool"))
    check("no list is left open", s.opened_list() is None, str(s.opened_list()))
    check("the caret is in Nom", reader.focused(s.field("Nom")))
