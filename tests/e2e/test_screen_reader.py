# SPDX-License-Identifier: GPL-3.0-or-later
"""The record window and the About window as a screen reader meets them, over AT-SPI:
what it reads, in order; the fields' labels; the silent tab stop; typing and pressing
through the tree, a list's entry chosen by its action; a typed date digit as one change;
the commands unavailable under a modal window; Qt's own texts (a field's edit menu) as
Qt's French catalogue has them; every command by its key on the X server; and the end by
Quitter and Oui with exit code 0."""

import subprocess
from fractions import Fraction

import pyatspi
import pytest
from gi.repository import GLib

from harness import Reader, wait_until

# A node's role, the tree's walk, a node's actions, its press, its relations and the
# events of an act: the harness reader's.
role = Reader.role
tree = Reader.tree
actions = Reader.actions
press = Reader.press
related = Reader.related
events_during = Reader.events_during


def text_of(node):
    t = node.queryText()
    return t.getText(0, -1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "sobrimex":
            return app
    return None


def frame(app, name):
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.name == name and child.getState().contains(pyatspi.STATE_SHOWING):
            return child
    return None


def key(*keys):
    """Real key presses, through the X server, to the window that has the keyboard."""
    subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(keys), check=False)


def enabled(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_ENABLED) and states.contains(pyatspi.STATE_SENSITIVE)


def inside(box, outer):
    return outer.x <= box.x <= outer.x + outer.width and outer.y <= box.y <= outer.y + outer.height


def reading(window):
    """What a reader reads, in order: role, name, and a field's text."""
    lines = []
    for node in tree(window):
        if node is window:
            continue
        line = f"{role(node)} « {node.name} »"
        if role(node) == "text":
            line += f" : {text_of(node)}"
            if node.description:
                line += f" ({node.description})"
        if role(node) == "combo box":
            line += f" : {text_of(node)}"
        if role(node) == "list item" or role(node) == "list":
            continue
        lines.append(line)
    return lines


def fifteen_digits(value):
    """The estimate's text of a positive value below 1: 15 significant digits, no trailing zeros."""
    exponent = 0
    while value < Fraction(1, 10):
        value *= 10
        exponent += 1
    scaled = value * 10**15
    whole = scaled.numerator // scaled.denominator
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2):
        whole += 1
    text = str(whole).rjust(15, "0").rstrip("0")
    return "0," + "0" * exponent + text


def edit_menu_items(app, field):
    """Opens the field's edit menu with a right-click and reads the menu's entries."""
    menus = []

    def seen(event):
        try:
            if role(event.source) == "popup menu":
                menus.append(event.source)
        except Exception:
            pass

    box = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    def right_click():
        subprocess.run(["xdotool", "mousemove", str(box.x + 10), str(box.y + box.height // 2), "click", "3"], check=False)
        return False

    pyatspi.Registry.registerEventListener(seen, "object:state-changed:showing")
    GLib.timeout_add(200, right_click)
    GLib.timeout_add(3000, lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(seen, "object:state-changed:showing")
    if not menus:
        return None
    items = [n.name.split("\t")[0] for n in tree(menus[0]) if role(n) == "menu item"]
    subprocess.run(["xdotool", "key", "Escape"], check=False)
    return items


@pytest.fixture
def catalogue(tools):
    """The edit menu's entries as Qt's French catalogue has them."""
    out = subprocess.run([tools["qt_catalogue"], "QLineEdit", "&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete",
                          "Select All"], capture_output=True, text=True, check=True).stdout
    return [line.replace("&", "") for line in out.splitlines() if line.strip()]


def wait(what, probe, seconds=15):
    def guarded():
        try:
            return probe()
        except Exception:  # objects come and go while windows open and close
            return None
    return wait_until(guarded, what, seconds)


def one(nodes, what):
    nodes = list(nodes)
    assert len(nodes) == 1, f"{what}: {len(nodes)} found"
    return nodes[0]


def find(window, kind, name):
    """The one node of the window of that role and name."""
    return one((n for n in tree(window) if role(n) == kind and n.name == name), f"{kind} {name}")


def button_named(window, caption):
    """A dialog's button, its mnemonic mark left out."""
    return one((n for n in tree(window) if role(n) == "push button" and n.name.replace("&", "") == caption), caption)


def right_click_inside(window):
    box = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + 20), str(box.y + 20), "click", "3"], check=False)


class Run:
    """The program of the module as the reader met it: its application and record window."""

    def __init__(self, program, app, record):
        self.program, self.app, self.record = program, app, record


# One program for the module, read by the one reader of this process: each test below
# takes it where the one before left it.
@pytest.fixture(scope="module")
def run(module_xserver, module_a11y_bus, module_launch):
    with pytest.MonkeyPatch.context() as patch:
        patch.setenv("DISPLAY", module_xserver.display)  # for xdotool's clicks
        program = module_launch(module_xserver, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        app = wait("the program is on the accessibility bus", application, 30)
        record = wait("the record window reads as a frame named SOBRIMEX 2.2", lambda: frame(app, "SOBRIMEX 2.2"))
        yield Run(program, app, record)


def test_record_window_reads_as_a_frame_with_its_first_results(run, check):
    record = run.record
    check("the record window is a frame", role(record) == "frame", role(record))
    # Calculate runs at the first activation: the result is there before anything is read.
    blood = find(record, "text", "Alcoolémie")
    wait("the first estimate is on show", lambda: text_of(blood) != "")
    print("--- record window, in reading order")
    for line in reading(record):
        print("  " + line)


def test_start_up_stop_is_silent_and_every_field_named(run, check):
    record = run.record
    nodes = list(tree(record))
    check("Button1 is out of the tree", not any(n.name == "Button1" for n in nodes))
    check("no field is left unnamed", all(n.name for n in nodes if role(n) in ("text", "combo box", "push button", "link")))
    # Button1's tab stop, silent: the one filler, unnamed, the frame's last child, placed
    # inside the window; it has the focus at start-up.
    fillers = [n for n in nodes if role(n) == "filler"]
    check("one filler only: the silent tab stop", len(fillers) == 1, str([n.name for n in fillers]))
    if fillers:
        stop = fillers[0]
        index = stop.getIndexInParent()
        check("the silent tab stop is listed by its window, last", stop.parent == record and index >= 0 and
              index == record.childCount - 1 and record.getChildAtIndex(index) == stop, f"index {index}")
        check("the silent tab stop reads nothing", stop.name == "" and stop.description == "")
        frame_box = record.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        box = stop.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check("the silent tab stop lies inside the window", inside(box, frame_box) and box.width == 0,
              f"{box.x},{box.y} {box.width}x{box.height} in {frame_box.x},{frame_box.y} {frame_box.width}x{frame_box.height}")
        check("the silent tab stop has the focus at start-up", stop.getState().contains(pyatspi.STATE_FOCUSED))
    check("every field stays its own kind", not any(role(n) == "text" and n.name == "" for n in nodes))


def test_picture_buttons_are_pressed_and_labelled_by_their_captions(run, check):
    nodes = list(tree(run.record))
    labels = {n.name: n for n in nodes if role(n) == "label"}
    for caption in ("Nouveau", "Calculer", "Imprimer", "A propos", "Aide", "Quitter"):
        button = one((n for n in nodes if role(n) == "push button" and n.name == caption), f"picture button {caption}")
        check(f"{caption} can be pressed", "Press" in actions(button), str(actions(button)))
        check(f"{caption} is labelled by its caption", related(button, pyatspi.RELATION_LABELLED_BY) == [caption])
        check(f"the caption {caption} labels its button",
              caption in labels and related(labels[caption], pyatspi.RELATION_LABEL_FOR) == [caption])


def test_fields_are_labelled_by_their_captions_and_lists_read_their_entries(run, check):
    record = run.record
    fields = {
        "Nom": ("text", "Nom"), "Prénom": ("text", "Prénom"), "Date de naissance": ("text", "Date de naissance"),
        "Date de l'examen": ("text", "Date de l' examen"), "Sexe": ("combo box", "Sexe"),
        "Taille": ("text", "Taille"), "Poids": ("text", "Poids"), "Type d'alcool": ("combo box", "Type d' alcool"),
        "Degré d'alcool": ("text", "Degré d' alcool"), "Volume ingéré": ("text", "Volume ingéré"),
        "Densité de l'alcool": ("text", "Densité de l' alcool"), "Quantité d'alcool": ("text", "Quantité d' alcool"),
        "Valeur calorique": ("text", "Valeur calorique"), "Alcoolémie": ("text", "Alcoolémie"),
    }
    for name, (kind, caption) in fields.items():
        field = find(record, kind, name)
        check(f"{name} is labelled by « {caption} »", related(field, pyatspi.RELATION_LABELLED_BY) == [caption])
    sex = find(record, "combo box", "Sexe")
    check("the sex list offers its entries", [c.name for c in tree(sex) if role(c) == "list item"] == ["Masculin", "Féminin"])
    check("the sex list reads its chosen entry", text_of(sex) == "Masculin", text_of(sex))
    drink = find(record, "combo box", "Type d'alcool")
    check("the drink list reads its chosen entry", text_of(drink) == "Vin rosé", text_of(drink))


def test_entry_chosen_by_its_action_tells_what_the_keyboards_choice_tells(run, check):
    sex = find(run.record, "combo box", "Sexe")
    # The list then reads it, and tells of it as after the same choice by the keyboard.
    woman = [c for c in tree(sex) if role(c) == "list item"][1]
    check("an entry can be chosen", "Toggle" in actions(woman), str(actions(woman)))
    list_events = ["object:property-change:accessible-value", "object:text-changed", "object:state-changed:selected",
                   "object:selection-changed"]
    told = lambda seen: any(e[1] == "combo box" for e in seen)
    by_action = events_during(list_events, lambda: press(woman, "Toggle"),
                              lambda seen: text_of(sex) == "Féminin" and told(seen))
    check("the entry chosen by its action is the list's", text_of(sex) == "Féminin", text_of(sex))
    check("its entry reads as selected", woman.getState().contains(pyatspi.STATE_SELECTED))
    # Back to Masculin by the keyboard: the list takes the focus, "m" chooses by prefix.
    sex.queryComponent().grabFocus()
    wait("the sex list has the focus", lambda: sex.getState().contains(pyatspi.STATE_FOCUSED))
    by_keys = events_during(list_events, lambda: key("m"), lambda seen: text_of(sex) == "Masculin" and told(seen))
    check("the keyboard chooses back", text_of(sex) == "Masculin", text_of(sex))
    kinds = lambda seen: sorted({(e[0], e[1]) for e in seen if e[1] == "combo box"})
    check("the choice by the action tells what the keyboard's tells", kinds(by_action) == kinds(by_keys) != [],
          f"{kinds(by_action)} / {kinds(by_keys)}")
    # Where Qt's accessibility has the selection interface (from Qt 6.5 on), the entries
    # are a selection too: selecting one chooses it, with what the keyboard's choice tells.
    entries = one((c for c in tree(sex) if role(c) == "list"), "the sex list's entries")
    try:
        selection = entries.querySelection()
    except NotImplementedError:
        selection = None
    if selection is not None:
        check("the selection is the chosen entry", selection.nSelectedChildren == 1
              and selection.getSelectedChild(0).name == "Masculin", str(selection.nSelectedChildren))
        by_selection = events_during(list_events, lambda: selection.selectChild(1),
                                     lambda seen: text_of(sex) == "Féminin" and told(seen))
        check("the entry selected is the list's", text_of(sex) == "Féminin", text_of(sex))
        check("the selection follows the choice", selection.getSelectedChild(0).name == "Féminin")
        check("the choice by selection tells what the keyboard's tells", kinds(by_selection) == kinds(by_keys),
              f"{kinds(by_selection)} / {kinds(by_keys)}")
        check("no entry can be unselected", not selection.deselectChild(1) and text_of(sex) == "Féminin")
        selection.selectChild(0)
        wait("the selection chooses back", lambda: text_of(sex) == "Masculin")


def test_digit_typed_over_a_date_position_is_one_change(run, check):
    # One change of one character, the caret moving on by one: as in a plain text field.
    birth = find(run.record, "text", "Date de naissance")
    before_date = text_of(birth)
    birth.queryComponent().grabFocus()
    wait("the birth date has the focus", lambda: birth.getState().contains(pyatspi.STATE_FOCUSED))
    key("Home")
    wait("the caret is at the start", lambda: birth.queryText().caretOffset == 0)
    digit = "1" if before_date[0] != "1" else "2"
    typed = events_during(["object:text-changed:insert", "object:text-changed:delete", "object:text-caret-moved"],
                          lambda: key(digit),
                          lambda seen: any(e[0] == "object:text-changed:insert" and e[2] == "Date de naissance"
                                           for e in seen) and
                          any(e[0] == "object:text-caret-moved" and e[3] == 1 for e in seen))
    typed = [e for e in typed if e[2] == "Date de naissance"]
    changes = [(e[0], e[3], e[4], e[5]) for e in typed if e[0].startswith("object:text-changed")]
    print(f"--- typing {digit} at the start of the birth date: {changes}")
    check("the typed digit is one insert of one character",
          [c[1:] for c in changes if c[0].endswith("insert")] == [(0, 1, digit)], str(changes))
    check("what it replaces is one delete of one character",
          [c[1:] for c in changes if c[0].endswith("delete")] == [(0, 1, before_date[0])], str(changes))
    carets = [e[3] for e in typed if e[0] == "object:text-caret-moved"]
    check("the caret moves on by one, not to the end and back", bool(carets) and max(carets) == 1, str(carets))
    key("Escape")
    wait("Escape puts the date back", lambda: text_of(birth) == before_date)


def test_weight_typed_and_calculer_pressed_through_the_tree(run, check):
    record = run.record
    blood = find(record, "text", "Alcoolémie")
    weight = find(record, "text", "Poids")
    weight.queryEditableText().setTextContents("80")
    check("the weight takes the text", text_of(weight) == "80", text_of(weight))
    before = text_of(blood)
    press(find(record, "push button", "Calculer"))
    expected = fifteen_digits(Fraction(250) * Fraction(25, 10) / 100 * Fraction(8, 10) / (80 * Fraction(7, 10)))
    wait("Calculer runs the estimate", lambda: text_of(blood) != before)
    check("the blood alcohol level reads its digits", text_of(blood) == expected, f"{text_of(blood)} / {expected}")


def test_edit_menu_reads_as_qts_french_catalogue(run, check, catalogue):
    # Qt's own texts are French: the edit menu of a field, entry by entry.
    items = edit_menu_items(run.app, find(run.record, "text", "Nom"))
    check("the edit menu opens and is read", items is not None)
    if items is not None:
        print("--- edit menu: " + " | ".join(items))
        check("the edit menu is in French, as in Qt's catalogue", items == catalogue, f"{items} / {catalogue}")


def test_about_window_is_read_and_the_commands_under_it_unavailable(run, check):
    app, record = run.app, run.record
    # Opened by its action, read, then closed with the right button as a person does.
    press(find(record, "push button", "A propos"))
    about = wait("the About window opens as a frame named A propos", lambda: frame(app, "A propos"))
    wait("the qualification line is read", lambda: any(role(n) == "label" and n.name and n.getIndexInParent() >= 0
                                                          and n.name not in ("SOBRIMEX",) for n in tree(about)))
    print("--- About window, in reading order")
    for line in reading(about):
        print("  " + line)
    about_nodes = list(tree(about))
    check("the About window is a frame", role(about) == "frame")
    check("the title reads SOBRIMEX", any(role(n) == "label" and n.name == "SOBRIMEX" for n in about_nodes))
    check("the credit reads", any(role(n) == "label" and n.name == "Logiciel développé par le" for n in about_nodes))
    links = [n for n in about_nodes if role(n) == "link"]
    check("two links", len(links) == 2, str([n.name for n in links]))
    for link, caption in zip(links, ("Site Web :", "E mail :")):
        check(f"the link {link.name} can be followed", "Press" in actions(link))
        check(f"the link {link.name} is labelled by « {caption} »", related(link, pyatspi.RELATION_LABELLED_BY) == [caption])
    check("no unnamed picture or filler", not any(role(n) in ("filler", "image") for n in about_nodes))
    check("the record window takes no command meanwhile",
          frame(app, "SOBRIMEX 2.2") is not None)
    for caption in ("Nouveau", "Calculer", "Imprimer", "A propos", "Aide", "Quitter"):
        check(f"{caption} reads as unavailable under the About window", not enabled(find(record, "push button", caption)))
    right_click_inside(about)
    wait("a right-click closes the About window", lambda: frame(app, "A propos") is None)
    nouveau = find(record, "push button", "Nouveau")
    wait("the commands are available again once it is closed", lambda: enabled(nouveau))


def test_every_command_by_its_key(run, check):
    app, record = run.app, run.record
    # Pressed on the X server; each picture button announces it.
    keys = {"Nouveau": "Ctrl+N", "Calculer": "F9", "Imprimer": "Ctrl+P", "A propos": "Ctrl+I", "Aide": "F1",
            "Quitter": "Ctrl+Q"}
    for caption, binding in keys.items():
        action = find(record, "push button", caption).queryAction()
        announced = [action.getKeyBinding(i) for i in range(action.nActions)]
        check(f"{caption} announces its key {binding}", binding in announced, str(announced))
    surname = find(record, "text", "Nom")
    blood = find(record, "text", "Alcoolémie")
    surname.queryComponent().grabFocus()
    wait("the surname has the focus", lambda: surname.getState().contains(pyatspi.STATE_FOCUSED))
    find(record, "text", "Poids").queryEditableText().setTextContents("90")
    before = text_of(blood)
    key("F9")
    wait("F9 runs Calculer", lambda: text_of(blood) != before)
    key("ctrl+n")
    wait("Ctrl+N runs Nouveau", lambda: text_of(surname) == "" and text_of(blood) == "0,000")
    key("ctrl+p")
    asked = wait("Ctrl+P asks the print question", lambda: frame(app, "Confirmation"))
    check("the record window's commands are unavailable under the question",
          not enabled(find(record, "push button", "Imprimer")))
    press(button_named(asked, "Non"))
    wait("Non closes the question", lambda: frame(app, "Confirmation") is None)
    wait("the keyboard is back in the surname", lambda: surname.getState().contains(pyatspi.STATE_FOCUSED))
    key("ctrl+i")
    about = wait("Ctrl+I opens the About window", lambda: frame(app, "A propos"))
    right_click_inside(about)
    wait("a right-click closes it again", lambda: frame(app, "A propos") is None)
    wait("the keyboard is back in the surname", lambda: surname.getState().contains(pyatspi.STATE_FOCUSED))
    key("ctrl+q")
    question = wait("Ctrl+Q asks the quit question", lambda: frame(app, "Confirmation"))
    press(button_named(question, "Non"))
    wait("Non leaves the program running", lambda: frame(app, "Confirmation") is None)


def test_quitter_and_oui_end_the_program(run, check):
    # The question's Oui by its action.
    press(find(run.record, "push button", "Quitter"))
    question = wait("the question is asked", lambda: frame(run.app, "Confirmation"))
    press(button_named(question, "Oui"))
    # Oui ends the program by itself.
    check.equal("exit code after Oui", 0, run.program.wait_exit(15, "the program ends after Oui"))
