#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A long random session against the real record window on a private X server.

Random key presses, clicks anywhere in the window, pastes of random text and holds of
the spin fields' arrows, sent in batches (one xdotool invocation chains many events).
Between batches the driver looks at the program's windows:

- the quit or print question ("Confirmation") is answered Non (Escape), never Oui;
- a message box titled "SOBRIMEX 2.2" is read and must carry one of the program's own
  messages (the conversion errors, the overflow, the date message, the print errors),
  then it is dismissed with Enter;
- the About window is closed with a right-click (Menu key if that fails, noted);
- edit menus and opened lists are closed with Escape.

The program must stay alive to the end. The X server, the accessibility bus and the
program are those of the end-to-end harness (tests/e2e/harness.py); the places of the
fields and pictures are read from the accessibility tree. Reading a box: its labels in
the accessibility tree; otherwise the screenshot's text by OCR (tesseract, French),
matched against the messages with the quoted text left free.

Usage: random_session.py PROGRAM RESULTS_JSON [--events N] [--seed S] [--shots DIR]
(bench/random_session/random_session.sh runs it and writes RESULTS.md).
"""
import argparse
import difflib
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import harness  # noqa: E402
import servers  # noqa: E402
from harness import RECORD_SIZE, TITLE, WaitTimeout, wait_until  # noqa: E402

ABOUT_SIZE = (401, 236)
# The fields a click may land in, by their accessible names, and those with arrows.
FIELD_NAMES = ["Nom", "Prénom", "Date de naissance", "Date de l'examen", "Sexe", "Taille", "Poids", "Type d'alcool",
               "Degré d'alcool", "Volume ingéré", "Densité de l'alcool", "Quantité d'alcool", "Valeur calorique",
               "Alcoolémie"]
LISTS = ("Sexe", "Type d'alcool")
SPIN_FIELDS = ["Taille", "Poids", "Degré d'alcool", "Volume ingéré"]
PICTURE_NAMES = ["Nouveau", "Calculer", "Imprimer", "A propos", "Aide", "Quitter"]
# Pictures whose click asks a question: the batch ends there, so no later key answers it.
QUESTION_PICTURES = ("Imprimer", "Quitter")

KEYS = (list("0123456789") * 3 + list("abcdefxyzAEF") +
        ["comma", "period", "minus", "plus", "space", "apostrophe", "slash", "parenleft", "parenright",
         "BackSpace", "BackSpace", "Delete", "Tab", "Tab", "shift+Tab", "Left", "Right", "Home", "End",
         "Up", "Up", "Down", "Down", "Prior", "Next", "Return", "Escape", "F1", "ctrl+F1", "shift+F1",
         "ctrl+a", "ctrl+c", "ctrl+x", "ctrl+v", "ctrl+z", "Insert", "eacute", "egrave"])

PASTE_TEXTS = ["", " ", "abc", "12,5", "12.5", "-3", "+7", "0", "0,0", "00,00", "1e308", "1E4932",
               "9" * 40, "1" + "0" * 400, "-0", "(5)", "( 70,5 )", " 7 ", "1 000", "7-0", "2,5,5",
               "€ 12", "0x1F", "$10", "2147483648", "-2147483649", "4,9406564584124654E-324",
               "12/12/2024", "99/99/0000", "1/1/1", "é", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ",
               "70,5\n80", "\t5", "'", "%s", "nan", "inf", "-", ","]

# The program's own messages; {q} stands for the text between the apostrophes.
MESSAGES = [
    ("conversion (real)", "'{q}' n'est pas une valeur en virgule flottante correcte."),
    ("conversion (integer)", "'{q}' n'est pas une valeur entière correcte."),
    ("overflow", "Débordement en virgule flottante."),
    ("date", "Valeur d'entrée incorrecte. Utiliser Echap pour abandonner les modifications."),
    ("print: no default printer", "Aucune imprimante par défaut sélectionnée."),
    ("print", "Erreur d'impression."),
]


def log(*parts):
    print(time.strftime("%H:%M:%S"), *parts, file=sys.stderr, flush=True)


class Session:
    """The program on the harness's X server and accessibility bus; the places of its
    fields and pictures are read from the accessibility tree once the record window is
    shown, relative to the window."""

    def __init__(self, program, tmp, shots, rng):
        self.program = program
        self.tmp = tmp
        self.shots = shots
        self.rng = rng
        self.xvfb = self.bus = self.proc = self.x = None
        self.wid = None
        self.stats = {
            "events": 0, "batches": 0, "keys": 0, "left_clicks": 0, "right_clicks": 0, "pastes": 0,
            "spin_holds": 0, "questions_answered_non": 0, "message_boxes": 0, "boxes_by_message": {},
            "boxes_read_by": {"accessibility tree": 0, "ocr": 0}, "unmatched_boxes": [], "about_shown": 0,
            "about_closed_by_right_click": 0, "about_needed_menu_key": 0, "popups_closed": 0,
            "other_windows": [], "help_viewer_starts": 0, "link_openings": 0, "alive": True,
            "seconds": 0.0, "exit_code": None,
        }

    # --- X server and program ---------------------------------------------------------
    def start(self):
        # The servers and the program as every end-to-end test starts them.
        try:
            self.xvfb = servers.Xvfb(self.tmp)
        except RuntimeError as error:
            raise SystemExit(str(error))
        log("X server on", self.xvfb.display)
        self.bus = harness.A11yBus(self.tmp, self.xvfb)
        # Stand-ins for the help viewer and the desktop's link opener: they note each start.
        bindir = os.path.join(self.tmp, "bin")
        os.makedirs(bindir, exist_ok=True)
        for tool in ("xchm", "xdg-open", "xdg-email"):
            path = os.path.join(bindir, tool)
            with open(path, "w") as f:
                f.write("#!/bin/sh\necho \"%s $*\" >>\"%s\"\n" % (tool, os.path.join(self.tmp, "starts")))
            os.chmod(path, 0o755)
        # The print server stays out of the session: no printer is found.
        self.proc = harness.Program(self.program, self.tmp, self.xvfb, {
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "CUPS_SERVER": "/nonexistent/cups.sock"})
        self.x = harness.X(self.xvfb)
        self.reader = harness.Reader()
        try:
            record = self.reader.wait_frame(TITLE, 30)
            self.win = wait_until(lambda: self.x.window(self.proc.pid, TITLE, RECORD_SIZE),
                                  "the record window is mapped", 30)
        except WaitTimeout as error:
            raise SystemExit(str(error))
        self.wid = str(self.win["id"])
        self.fields = {name: self.place(record, "combo box" if name in LISTS else "text", name)
                       for name in FIELD_NAMES}
        self.pictures = {name: self.place(record, "push button", name) for name in PICTURE_NAMES}
        log("record window", self.wid)

    def place(self, window, role, name):
        """The node's rectangle (left, top, width, height) in the record window."""
        left, top, width, height = self.reader.extents(self.reader.find(window, role, name))
        return left - self.win["x"], top - self.win["y"], width, height

    def stop(self):
        if self.proc:
            self.proc.stop()
        if self.x:
            self.x.close()
        if self.bus:
            self.bus.stop()
        if self.xvfb:
            self.xvfb.stop()

    def alive(self):
        return self.proc.alive()

    # --- X helpers ----------------------------------------------------------------------
    def xdotool(self, *args):
        return self.x.run("xdotool", *[str(a) for a in args], check=False)

    def windows(self):
        return [dict(w, id=str(w["id"]), size=(w["width"], w["height"])) for w in self.x.windows(self.proc.pid)]

    def focus(self, wid):
        try:
            self.x.focus(int(wid))
        except WaitTimeout:
            pass  # the window went meanwhile: the next round sees it gone

    def clip_set(self, text):
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(), env=self.x.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def shot(self, wid, path):
        self.x.run("import", "-window", wid, path, check=False)

    # --- random events ------------------------------------------------------------------
    def random_point(self):
        r = self.rng.random()
        if r < 0.45:  # anywhere in the window
            return self.rng.randrange(RECORD_SIZE[0]), self.rng.randrange(RECORD_SIZE[1]), None
        if r < 0.8:  # inside a field
            name = self.rng.choice(FIELD_NAMES)
            left, top, width, height = self.fields[name]
            return left + self.rng.randrange(3, width - 2), top + self.rng.randrange(3, height - 2), name
        # On a picture button; Calculer, where the estimate's errors come from, most often.
        name = self.rng.choice(PICTURE_NAMES + ["Calculer"] * 3)
        left, top, width, height = self.pictures[name]
        return left + self.rng.randrange(width), top + self.rng.randrange(height), name

    @staticmethod
    def inside(place, x, y):
        left, top, width, height = place
        return left <= x < left + width and top <= y < top + height

    def in_text_field(self, x, y):
        """Whether a right-click there may open a field's edit menu (text, spin, date and
        result fields); on the lists and the background it asks the quit question."""
        return any(self.inside(place, x, y) for name, place in self.fields.items() if name not in LISTS)

    def on_picture(self, x, y, names):
        return any(self.inside(self.pictures[n], x, y) for n in names)

    def batch(self, budget):
        """One xdotool chain of up to budget events. It ends early after a click that may
        open a window, so no later key of the chain lands in it; returns what to wait for:
        "question" (sure to come), "window" (may come) or None."""
        chain = ["mousemove", "--window", self.wid, "5", "5"]
        paste = self.rng.choice(PASTE_TEXTS)
        self.clip_set(paste)
        count = 0
        expect = None
        while count < budget and expect is None:
            r = self.rng.random()
            if r < 0.58:
                keys = [self.rng.choice(KEYS) for _ in range(min(self.rng.randint(1, 4), budget - count))]
                chain += ["key", "--delay", "8"] + keys
                count += len(keys)
                self.stats["keys"] += len(keys)
            elif r < 0.80:
                x, y, _ = self.random_point()
                chain += ["mousemove", "--window", self.wid, str(x), str(y), "click", "1"]
                count += 1
                self.stats["left_clicks"] += 1
                if self.on_picture(x, y, QUESTION_PICTURES):
                    expect = "question"
                elif self.on_picture(x, y, PICTURE_NAMES):
                    expect = "window"  # an error box, the About window
            elif r < 0.87:
                x, y, _ = self.random_point()
                chain += ["mousemove", "--window", self.wid, str(x), str(y), "click", "3"]
                count += 1
                self.stats["right_clicks"] += 1
                expect = "window" if self.in_text_field(x, y) else "question"
            elif r < 0.95:
                chain += ["key", "ctrl+v"]
                count += 1
                self.stats["pastes"] += 1
            else:
                name = self.rng.choice(SPIN_FIELDS)
                left, top, width, height = self.fields[name]
                # The up arrow sits left of the down arrow at the right end of the field.
                x = left + width - 3 - (16 if self.rng.random() < 0.5 else 5)
                y = top + height // 2
                hold = "%.2f" % self.rng.uniform(0.1, 1.2)
                chain += ["mousemove", "--window", self.wid, str(x), str(y), "mousedown", "1",
                          "sleep", hold, "mouseup", "1"]
                count += 1
                self.stats["spin_holds"] += 1
        self.focus(self.wid)
        self.xdotool(*chain)
        self.stats["events"] += count
        self.stats["batches"] += 1
        return expect

    # --- windows between batches ------------------------------------------------------
    def box_text(self):
        """The message of the box on show, as the accessibility tree reads it: the texts
        of its labels; None when no box is in the tree."""
        app = self.reader.application()
        if app is None:
            return None
        for i in range(app.childCount):
            node = app.getChildAtIndex(i)
            try:
                if node is None or node.name != TITLE or self.reader.role(node) == "frame":
                    continue
                texts = [n.name for n in self.reader.tree(node) if self.reader.role(n) == "label" and n.name]
            except Exception:  # a box that goes while it is read
                continue
            if texts:
                return " ".join(texts)
        return None

    def read_box(self, box):
        """The message of an error box: through the accessibility tree, else by OCR."""
        index = self.stats["message_boxes"]
        path = os.path.join(self.shots, "box-%04d.png" % index)
        self.shot(box["id"], path)
        try:
            text = wait_until(self.box_text, "the box is in the accessibility tree", 5)
            self.stats["boxes_read_by"]["accessibility tree"] += 1
            return text, path
        except WaitTimeout:
            pass
        self.stats["boxes_read_by"]["ocr"] += 1
        return self.ocr(path, box["size"]), path

    def ocr(self, path, size):
        if not shutil.which("tesseract"):
            return None
        width, height = size
        # Right of the stop icon, above the button row.
        return " ".join(harness.ocr(path, "%dx%d+48+0" % (max(width - 52, 1), max(height - 42, 1))).split())

    @staticmethod
    def classify(text):
        """The program message the text is, or None. Quotes and blanks are normalised
        (OCR reads apostrophes as curly or double quotes, or drops the opening one); the
        quoted text is free: only the fixed part after it is matched."""
        if text is None:
            return None
        t = text
        for quote in ("\u2018", "\u2019", "`", "\u00b4", '"'):
            t = t.replace(quote, "'")
        t = " ".join(t.split())
        best, best_ratio = None, 0.0
        for name, template in MESSAGES:
            fixed = template.split("{q}", 1)[1] if "{q}" in template else template
            candidate = t[-len(fixed):] if "{q}" in template else t
            ratio = difflib.SequenceMatcher(None, candidate, fixed).ratio()
            if ratio > best_ratio:
                best, best_ratio = name, ratio
        # Every message of the program ends with the "." the error report appends.
        return best if best_ratio >= 0.9 and t.endswith(".") else None

    def others(self):
        return [w for w in self.windows() if w["id"] != self.wid]

    def settle(self, expect):
        """Handles every window besides the record window until none is left; first waits
        for the window the last batch may have opened."""
        try:
            if expect == "question":
                wait_until(lambda: any(w["name"] == "Confirmation" for w in self.windows()), "the question is asked", 3)
            elif expect == "window":
                # A picture or a field's right-click may open a window (or not): it has its time.
                wait_until(self.others, "a window opens", 0.4)
        except WaitTimeout:
            pass
        for _ in range(50):
            if not self.alive():
                return
            others = self.others()
            if not others:
                return
            for w in others:
                self.handle(w)
        self.stats["other_windows"].append("windows still open after 50 rounds of closing")

    def handle(self, w):
        if w["name"] == "Confirmation":
            self.focus(w["id"])
            self.xdotool("key", "Escape")
            self.stats["questions_answered_non"] += 1
            self.wait_gone(w["id"])
        elif w["name"] == TITLE and w["size"] != RECORD_SIZE:
            text, path = self.read_box(w)
            kind = self.classify(text)
            self.stats["message_boxes"] += 1
            if kind is None:
                self.stats["unmatched_boxes"].append({"screenshot": path, "text": text})
                log("unmatched box:", repr(text), path)
            else:
                self.stats["boxes_by_message"][kind] = self.stats["boxes_by_message"].get(kind, 0) + 1
                os.remove(path) if self.stats["boxes_by_message"][kind] > 3 else None
            self.focus(w["id"])
            self.xdotool("key", "Return")
            self.wait_gone(w["id"])
        elif w["size"] == ABOUT_SIZE:
            self.stats["about_shown"] += 1
            self.xdotool("mousemove", "--window", w["id"], "200", "150", "click", "3")
            if self.wait_gone(w["id"], 2.0):
                self.stats["about_closed_by_right_click"] += 1
            else:
                self.stats["about_needed_menu_key"] += 1
                self.focus(w["id"])
                self.xdotool("key", "Menu")
                self.wait_gone(w["id"], 5.0)
        elif w["name"] in ("sobrimex", ""):
            # An edit menu or an opened list.
            self.xdotool("key", "Escape")
            self.stats["popups_closed"] += 1
            self.wait_gone(w["id"], 1.0)
        else:
            path = os.path.join(self.shots, "other-%d.png" % len(self.stats["other_windows"]))
            self.shot(w["id"], path)
            self.stats["other_windows"].append({"name": w["name"], "size": w["size"], "screenshot": path})
            self.focus(w["id"])
            self.xdotool("key", "Escape")
            self.wait_gone(w["id"], 2.0)

    def wait_gone(self, wid, seconds=5.0):
        try:
            wait_until(lambda: not self.x.viewable(int(wid)), f"window {wid} goes", seconds)
            return True
        except WaitTimeout:
            return False

    # --- the session ------------------------------------------------------------------
    def session(self, events):
        started = time.time()
        while self.stats["events"] < events and self.alive():
            expect = self.batch(min(self.rng.randint(10, 40), events - self.stats["events"]))
            self.settle(expect)
            if self.stats["batches"] % 25 == 0:
                log("%d events, %d message boxes, %d questions" % (
                    self.stats["events"], self.stats["message_boxes"], self.stats["questions_answered_non"]))
        self.stats["seconds"] = round(time.time() - started, 1)
        self.stats["alive"] = self.alive()
        starts = os.path.join(self.tmp, "starts")
        if os.path.exists(starts):
            lines = open(starts).read().splitlines()
            self.stats["help_viewer_starts"] = sum(1 for l in lines if l.startswith("xchm"))
            self.stats["link_openings"] = sum(1 for l in lines if not l.startswith("xchm"))
        if self.alive():
            # The regular end: a right-click on the background, then Oui.
            self.settle(None)
            self.focus(self.wid)
            self.xdotool("mousemove", "--window", self.wid, "20", "300", "click", "3")
            try:
                wait_until(lambda: any(w["name"] == "Confirmation" for w in self.windows()),
                           "the quit question is asked", 5)
            except WaitTimeout:
                pass
            for w in self.windows():
                if w["name"] == "Confirmation":
                    self.focus(w["id"])
                    self.xdotool("key", "Return")
            try:
                self.stats["exit_code"] = self.proc.wait_exit(20, "the program ends after Oui")
            except WaitTimeout:
                self.stats["exit_code"] = "did not end"
        else:
            self.stats["exit_code"] = self.proc.process.returncode

def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("results")
    parser.add_argument("--events", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=20241215)
    parser.add_argument("--shots", default=None)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "xclip", "import", "convert", "dbus-daemon"):
        if not shutil.which(tool):
            raise SystemExit("%s is missing (scripts/install-deps.sh installs it)" % tool)
    tmp = tempfile.mkdtemp(prefix="sobrimex-random.")
    shots = args.shots or os.path.join(tmp, "shots")
    os.makedirs(shots, exist_ok=True)
    session = Session(os.path.abspath(args.program), tmp, shots, random.Random(args.seed))
    try:
        session.start()
        session.session(args.events)
    finally:
        session.stop()
        if session.proc:
            log("program log:", session.proc.log()[-2000:])
        shutil.rmtree(tmp, ignore_errors=True) if args.shots else None
    session.stats["seed"] = args.seed
    session.stats["ocr_available"] = bool(shutil.which("tesseract"))
    with open(args.results, "w") as f:
        json.dump(session.stats, f, indent=2, ensure_ascii=False)
    ok = session.stats["alive"] and not session.stats["unmatched_boxes"] and session.stats["exit_code"] == 0
    log("events %d, boxes %d, unmatched %d, alive %s, exit %s" % (
        session.stats["events"], session.stats["message_boxes"], len(session.stats["unmatched_boxes"]),
        session.stats["alive"], session.stats["exit_code"]))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
