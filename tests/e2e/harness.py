# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end runs drive the real program with.

- Program: the program as a process, its environment, its log and its end.
- X: the windows of a private X server (python-xlib), real input (xdotool) and
  screenshots (import).
- Reader: the program as a screen reader meets it (AT-SPI): fields read and commands
  pressed by their accessible names, places taken from their extents.
- Weston: a compositor nested on the X server.

Every wait is for a state, with a deadline: wait_until(predicate, description, timeout).
"""

import datetime
import os
import random
import re
import string
import subprocess
import sysconfig
import uuid

import servers
import shared_checks
from program_tables import LISTS, RECORD_SIZE, TITLE  # noqa: F401 (the tests take them from here)
from servers import WaitTimeout, stop_process, wait_until  # noqa: F401 (the tests' one wait)

SCREEN = servers.SCREEN


# The C library's clock of the program under test alone is set by this preloaded library
# (package faketime); the servers a test starts keep the machine's.
FAKETIME_LIBRARY = "/usr/lib/" + sysconfig.get_config_var("MULTIARCH") + "/faketime/libfaketime.so.1"
# The time zone the program runs in, whatever the machine's: universal time, which needs
# no time zone data.
TIME_ZONE = "UTC0"


# The day the program is started on when a run does not choose one: fixed, so that what
# it shows does not depend on the day the run is made (a one-digit day and month, which
# short date formats show with blank marks).
DEFAULT_CLOCK = datetime.datetime(2024, 3, 5, 10, 0, 0)


def utc_today():
    """Today in the program's time zone: only for a program that cannot be given a clock
    (one run by wine, whose own server must keep the machine's)."""
    return datetime.datetime.now(datetime.timezone.utc).date()


def accepted(text):
    """A text expected, or a tuple of texts any one of which is right, as a tuple."""
    return text if isinstance(text, tuple) else (text,)


class Program:
    """The program, started with French regional settings, a private HOME and runtime
    folder, and scratch/bin (stand-in tools) first on its PATH. command: the words it is
    started with, when not its path alone (a bare name is found on that PATH); cwd: its
    working folder, when not this process's.

    clock: the local time (a datetime) the program's clock starts at and runs on from;
    by default DEFAULT_CLOCK, so that the exam date it shows is the same on any day.
    real_clock: the machine's clock as it is (a program that is not a
    Linux process of its own, such as one run by wine). Every process the program starts
    inherits RUN_MARK with a value of this start alone: what it leaves behind is found by
    that."""

    RUN_MARK = "SOBRIMEX_TEST_RUN"

    def __init__(self, path, scratch, xserver, extra_env, log_name="program.log", command=None, cwd=None,
                 clock=None, real_clock=False):
        self.scratch = scratch
        home = os.path.join(scratch, "home")
        runtime = os.path.join(scratch, "runtime")
        self.bin = os.path.join(scratch, "bin")
        for folder in (home, runtime, self.bin):
            os.makedirs(folder, exist_ok=True)
        os.chmod(runtime, 0o700)
        env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "SESSION_MANAGER")}
        env.update(HOME=home, XDG_RUNTIME_DIR=runtime, LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8", LANGUAGE="fr",
                   PATH=self.bin + os.pathsep + os.environ.get("PATH", ""))
        if xserver is not None:
            env["DISPLAY"] = xserver.display
        self.mark = uuid.uuid4().hex
        env[self.RUN_MARK] = self.mark
        env["TZ"] = TIME_ZONE
        self.clock = None if real_clock else (clock or DEFAULT_CLOCK)
        if self.clock is not None:
            env.update(FAKETIME="@" + self.clock.strftime("%Y-%m-%d %H:%M:%S"),
                       LD_PRELOAD=" ".join(filter(None, [FAKETIME_LIBRARY, os.environ.get("LD_PRELOAD")])))
        self.started_on = utc_today() if real_clock else None
        env.update(extra_env)
        for name, value in list(env.items()):
            if value is None:
                del env[name]
        self.env = env
        self.log_path = os.path.join(scratch, log_name)
        self.process = subprocess.Popen(command or [path], env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                        stdout=open(self.log_path, "wb"), stderr=subprocess.STDOUT)
        self.pid = self.process.pid

    def exam_dates(self):
        """The exam dates the program can show, as dd/mm/yyyy: the day of its clock at its
        start; on the machine's own clock, also today when midnight passed meanwhile."""
        if self.clock is not None:
            days = [self.clock.date()]
        else:
            days = sorted({self.started_on, utc_today()})
        return [day.strftime("%d/%m/%Y") for day in days]

    def alive(self):
        return self.process.poll() is None

    def wait_exit(self, timeout, what="the program ends"):
        wait_until(lambda: not self.alive(), what, timeout)
        return self.process.returncode

    def log(self, last_lines=None):
        with open(self.log_path, errors="replace") as f:
            lines = f.read().splitlines()
        return "\n".join(lines[-last_lines:] if last_lines else lines)

    def stop(self):
        stop_process(self.process)

    def children(self):
        """The processes the program started that have not ended (and been reaped) yet."""
        try:
            with open(f"/proc/{self.pid}/task/{self.pid}/children") as f:
                return f.read().split()
        except OSError:
            return []


class X:
    """A private X server as the tests see it: windows, input, pictures."""

    def __init__(self, xserver):
        from Xlib import X as XConst, display
        self.XConst = XConst
        self.name = xserver.display
        self.display = display.Display(xserver.display)
        self.root = self.display.screen().root
        self.env = dict(os.environ, DISPLAY=xserver.display)
        self._pid_atom = self.display.intern_atom("_NET_WM_PID")
        self._name_atom = self.display.intern_atom("_NET_WM_NAME")

    def close(self):
        self.display.close()

    def run(self, *args, check=True):
        return subprocess.run(list(args), env=self.env, check=check, capture_output=True, text=True).stdout

    def windows(self, pid=None):
        """The shown top-level windows (children of the root: no window manager runs), as
        dicts of id, name, x, y, width, height; only those of the process pid if given."""
        found = []
        for window in self.root.query_tree().children:
            try:
                if window.get_attributes().map_state != self.XConst.IsViewable:
                    continue
                if pid is not None:
                    prop = window.get_full_property(self._pid_atom, self.XConst.AnyPropertyType)
                    if prop is None or not len(prop.value) or prop.value[0] != pid:
                        continue
                geometry = window.get_geometry()
                name = window.get_wm_name() or ""
                if not name:  # a window that names itself in UTF-8 only
                    prop = window.get_full_property(self._name_atom, self.XConst.AnyPropertyType)
                    name = prop.value if prop is not None else ""
                if isinstance(name, bytes):
                    name = name.decode("utf-8", "replace")
                found.append(dict(id=window.id, name=name, x=geometry.x, y=geometry.y, width=geometry.width,
                                  height=geometry.height, border=geometry.border_width))
            except Exception:  # a window that goes while it is looked at
                continue
        return found

    def error_box(self, pid):
        """The program's error report: a window named as the record window, of another size."""
        return next((w for w in self.windows(pid) if w["name"] == TITLE and (w["width"], w["height"]) != RECORD_SIZE),
                    None)

    def clipboard(self):
        """The clipboard's text, as another program reads it."""
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env, capture_output=True,
                              text=True, timeout=3).stdout

    def read_error_report(self, box):
        """The error report's message, copied from its box with Ctrl+C (the caption, the
        text and the button, a line each), then the box closed with Enter."""
        self.focus(box["id"])
        self.key("ctrl+c")
        text = wait_until(lambda: self.clipboard() or None, "the error report is copied", 5)
        lines = text.splitlines()
        self.key("Return")
        wait_until(lambda: not self.viewable(box["id"]), "Enter closes the error report", 10)
        return lines[3] if len(lines) > 3 else text

    def windows_at_any_depth(self, pid=None):
        """Every viewable window (of the process pid if given), at any depth (a window manager puts its
        frame between the root and the program's windows): id, name, place on the screen and
        size."""
        found = []

        def walk(window):
            try:
                children = window.query_tree().children
            except Exception:
                return
            for child in children:
                try:
                    attributes = child.get_attributes()
                    prop = child.get_full_property(self._pid_atom, self.XConst.AnyPropertyType)
                    if attributes.map_state == self.XConst.IsViewable and (pid is None or (
                            prop is not None and len(prop.value) and prop.value[0] == pid)):
                        geometry = child.get_geometry()
                        origin = self.root.translate_coords(child, 0, 0)
                        name = child.get_full_property(self._name_atom, self.XConst.AnyPropertyType)
                        name = name.value if name is not None else (child.get_wm_name() or "")
                        found.append(dict(id=child.id, name=name.decode() if isinstance(name, bytes) else name,
                                          x=origin.x, y=origin.y, width=geometry.width, height=geometry.height))
                except Exception:  # a window that goes while it is looked at
                    continue
                walk(child)
        walk(self.root)
        return found

    def window(self, pid, name=None, size=None):
        for w in self.windows(pid):
            if (name is None or w["name"] == name) and (size is None or (w["width"], w["height"]) == size):
                return w
        return None

    def viewable(self, window_id):
        try:
            return self.display.create_resource_object("window", window_id).get_attributes().map_state \
                == self.XConst.IsViewable
        except Exception:
            return False

    def focused(self):
        return self.display.get_input_focus().focus

    def focus(self, window_id):
        """Gives the window the keyboard focus (no window manager: no activation)."""
        if getattr(self.focused(), "id", None) != window_id:
            self.run("xdotool", "windowfocus", "--sync", str(window_id), check=False)
        wait_until(lambda: getattr(self.focused(), "id", None) == window_id, f"window {window_id:#x} has the focus", 5)

    def click(self, x, y, button=1):
        """A real click at a place of the screen."""
        self.run("xdotool", "mousemove", str(x), str(y), "click", str(button))

    def move(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y))

    def key(self, *keys):
        self.run("xdotool", "key", *keys)

    def type(self, text, delay_ms=30):
        self.run("xdotool", "type", "--delay", str(delay_ms), text)

    def shot(self, window_id, path):
        self.run("import", "-window", str(window_id), path)
        return path


def colours(picture, crop):
    """The distinct colours of a rectangle (WxH+X+Y) of a picture, as 'R,G,B' strings."""
    out = subprocess.run(["convert", picture, "-crop", crop, "+repage", "-depth", "8", "-unique-colors", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    found = [f"{m[0]},{m[1]},{m[2]}" for m in re.findall(r"^\d+,\d+: \((\d+),(\d+),(\d+)", out, re.M)]
    return list(dict.fromkeys(found))


def column(picture, x, height):
    out = subprocess.run(["convert", picture, "-crop", f"1x{height}+{x}+0", "+repage", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    return [tuple(int(v) for v in m) for m in re.findall(r"^\d+,\d+: \((\d+),(\d+),(\d+)", out, re.M)]


def pixels(picture):
    """A picture's pixels as rows of (R, G, B)."""
    out = subprocess.run(["convert", picture, "-depth", "8", "txt:-"], capture_output=True, text=True,
                         check=True).stdout
    rows = {}
    for m in re.finditer(r"^(\d+),(\d+): \((\d+),(\d+),(\d+)", out, re.M):
        rows.setdefault(int(m[2]), {})[int(m[1])] = (int(m[3]), int(m[4]), int(m[5]))
    return [[row[x] for x in sorted(row)] for _, row in sorted(rows.items())]


def first_drawing(picture, height=None):
    """Where the first drawing from the left of a window's picture lies (an icon left of
    a message): (left, top, right, bottom) of the first run of columns that differ from
    the window's own colour (its commonest), in the rows above height; None for a bare
    picture. The message's place follows from it, whatever size the style draws it."""
    rows = pixels(picture)[:height]
    if not rows:
        return None
    counts = {}
    for row in rows:
        for p in row:
            counts[p] = counts.get(p, 0) + 1
    background = max(counts, key=counts.get)
    # The window's frame (its outermost two pixels) is no drawing.
    inked = [[x for x in range(2, len(row) - 2) if row[x] != background] for row in rows[2:-2]]
    columns = sorted({x for xs in inked for x in xs})
    if not columns:
        return None
    left = right = columns[0]
    for x in columns[1:]:
        if x != right + 1:
            break
        right = x
    ys = [y + 2 for y, xs in enumerate(inked) if any(left <= x <= right for x in xs)]
    return left, min(ys), right, max(ys)


def ocr(picture, crop=None, language="fra", mode=6, scale=300):
    args = ["convert", picture]
    if crop:
        args += ["-crop", crop, "+repage"]
    args += ["-resize", f"{scale}%", "-colorspace", "Gray", "png:-"]
    image = subprocess.run(args, capture_output=True, check=True).stdout
    return subprocess.run(["tesseract", "-", "-", "-l", language, "--psm", str(mode)], input=image,
                          capture_output=True).stdout.decode("utf-8", "replace")


class Reader:
    """The program over AT-SPI, on the accessibility bus of the a11y_bus fixture."""

    def __init__(self, app_name="sobrimex"):
        import pyatspi
        self.at = pyatspi
        self.app_name = app_name

    def application(self):
        desktop = self.at.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == self.app_name:
                return app
        return None

    def wait_application(self, timeout=30):
        return wait_until(self.application, "the program is on the accessibility bus", timeout)

    def frame(self, name):
        app = self.application()
        if app is None:
            return None
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            try:
                if child is not None and child.name == name and child.getState().contains(self.at.STATE_SHOWING):
                    return child
            except Exception:
                continue
        return None

    def wait_frame(self, name, timeout=15):
        return wait_until(lambda: self.frame(name), f"a window named {name!r} is shown", timeout)

    @staticmethod
    def tree(node):
        yield node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                yield from Reader.tree(child)

    # The roles the runs read, by their AT-SPI number: the names the accessibility
    # library gives them are no fixed part of it ("push button" is "button" in later ones).
    ROLES = ("PUSH_BUTTON", "TEXT", "COMBO_BOX", "LIST", "LIST_ITEM", "MENU_ITEM", "POPUP_MENU", "FRAME",
             "DIALOG", "FILLER", "LABEL", "LINK", "IMAGE", "PANEL", "SPIN_BUTTON", "WINDOW", "ALERT")

    @staticmethod
    def role(node):
        """A node's role as a name of one spelling on every release: the AT-SPI constant's
        name in lower case with blanks ("push button"); a role the runs do not read has
        the library's own name."""
        import pyatspi
        number = int(node.getRole())
        for name in Reader.ROLES:
            if number == int(getattr(pyatspi, "ROLE_" + name)):
                return name.lower().replace("_", " ")
        return node.getRoleName()

    def find(self, window, role, name):
        """The one node of that role and accessible name (an '&' mnemonic is ignored)."""
        nodes = [n for n in self.tree(window) if self.role(n) == role and n.name.replace("&", "") == name]
        assert len(nodes) == 1, f"{len(nodes)} {role} named {name!r}"
        return nodes[0]

    def field(self, window, name):
        return self.find(window, "text", name)

    @staticmethod
    def text(node):
        return node.queryText().getText(0, -1)

    def set_text(self, node, text):
        node.queryEditableText().setTextContents(text)

    @staticmethod
    def actions(node):
        try:
            action = node.queryAction()
        except NotImplementedError:
            return []
        return [action.getName(i) for i in range(action.nActions)]

    @staticmethod
    def press(node, name="Press"):
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == name:
                return action.doAction(i)
        raise AssertionError(f"{node.name!r} has no {name} action")

    def extents(self, node):
        box = node.queryComponent().getExtents(self.at.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def centre(self, node):
        x, y, w, h = self.extents(node)
        return x + w // 2, y + h // 2

    def focused(self, node):
        return node.getState().contains(self.at.STATE_FOCUSED)

    @staticmethod
    def events_during(kinds, act, done, seconds=10):
        """Runs act(), then collects the program's events of these kinds until done(seen) holds
        for the events seen so far (or the deadline passes). Each event is (type, role, name,
        detail1, detail2, any_data)."""
        import pyatspi
        import time
        from gi.repository import GLib
        seen = []

        def note(event):
            try:
                seen.append((event.type, Reader.role(event.source), event.source.name, event.detail1, event.detail2,
                             event.any_data))
            except Exception:  # a source gone meanwhile
                pass

        for kind in kinds:
            pyatspi.Registry.registerEventListener(note, kind)
        deadline = time.monotonic() + seconds

        def start():
            act()
            return False

        def poll():
            try:
                finished = done(seen)
            except Exception:
                finished = False
            if finished or time.monotonic() > deadline:
                pyatspi.Registry.stop()
                return False
            return True

        GLib.idle_add(start)
        GLib.timeout_add(50, poll)
        pyatspi.Registry.start()
        for kind in kinds:
            pyatspi.Registry.deregisterEventListener(note, kind)
        return seen

    @staticmethod
    def related(node, kind):
        names = []
        for relation in node.getRelationSet():
            if relation.getRelationType() == kind:
                names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
        return names


def record_with_surname(program, x, reader, prefix):
    """The record window of a started program, with the keyboard, its surname set through
    the reader to prefix and letters of this run only: (record node, X window, surname)."""
    record = reader.wait_frame(TITLE, 30)
    window = wait_until(lambda: x.window(program.pid, TITLE, RECORD_SIZE), "the record window is mapped", 30)
    x.focus(window["id"])
    surname = prefix + "".join(random.choice(string.ascii_uppercase) for _ in range(6))
    reader.set_text(reader.field(record, "Nom"), surname)
    wait_until(lambda: reader.text(reader.field(record, "Nom")) == surname, "the surname is typed", 5)
    return record, window, surname


class RecordSession:
    """The record window of a started program as a session drives it: its fields and
    pictures found in the accessibility tree, clicked and keyed on the X server."""

    def __init__(self, program, x, reader, cups, shots, calls):
        self.program, self.x, self.reader, self.cups, self.shots, self.calls = program, x, reader, cups, shots, calls
        self.record = reader.wait_frame(TITLE, 30)
        self.win = wait_until(lambda: x.window(program.pid, TITLE, RECORD_SIZE), "the record window is mapped", 30)

    def field(self, name):
        combo = name in LISTS
        return self.reader.find(self.record, "combo box" if combo else "text", name)

    def text(self, name):
        return self.reader.text(self.field(name))

    def picture(self, caption):
        return self.reader.find(self.record, "push button", caption)

    def click(self, node, button=1):
        self.x.click(*self.reader.centre(node), button)

    def click_field(self, name, button=1):
        """A click in the field's text, near its left end: the blood alcohol field is
        mostly under the panel beside it."""
        fx, fy, fw, fh = self.reader.extents(self.field(name))
        self.x.click(fx + min(14, fw // 2), fy + fh // 2, button)

    def click_window(self, dx, dy, button=1):
        self.x.click(self.win["x"] + dx, self.win["y"] + dy, button)

    def opened_list(self):
        """The shown popup of a list: a window of the program besides the record window."""
        return next((w for w in self.x.windows(self.program.pid) if (w["width"], w["height"]) != RECORD_SIZE), None)

    def open_list(self, name):
        """Opens a list by a click in it; returns its popup window."""
        self.click_field(name)
        return wait_until(self.opened_list, f"the list {name} opens", 10)

    def list_closed(self, popup, what):
        wait_until(lambda: not self.x.viewable(popup["id"]), what, 10)

    def shot(self, name, window_id=None):
        return self.x.shot(window_id or self.win["id"], os.path.join(self.shots, name + ".png"))

    def focus(self):
        self.x.focus(self.win["id"])

    def question(self):
        return self.x.window(self.program.pid, "Confirmation")

    def answer(self, key, shot):
        """Answers the question dialog with a key (Return: Oui, Escape: Non) once it has
        the keyboard; returns False when no question came."""
        dialog = wait_until(self.question, "the question dialog appears", 10)
        self.shot(shot, dialog["id"])
        self.x.focus(dialog["id"])
        self.x.key(key)
        return dialog

    def expecter(self, check, timeout=5):
        """expect(name, text[, timeout]): waits until the field shows the text (or one of a
        tuple of texts), then checks it."""
        def expect(name, text, timeout=timeout):
            texts = accepted(text)
            try:
                got = wait_until(lambda: (lambda t: t if t in texts else None)(self.text(name)),
                                 f"{name} shows {' or '.join(map(repr, texts))}", timeout)
            except WaitTimeout:
                got = self.text(name)
            check.among(name, texts, got)
        return expect

    def type_record(self):
        """A weight of 80 and Féminin typed as a person would, then Calculer clicked."""
        self.focus()
        self.click_field("Poids")
        self.x.key("ctrl+a")
        self.x.type("80")
        # Back two stops in the tab order, height then sex; typing "f" picks Féminin.
        self.x.key("shift+Tab", "shift+Tab")
        self.x.type("f")
        self.shot("02-weight-and-sex")
        self.click(self.picture("Calculer"))

    def type_surname(self, expect):
        """A surname of this run only, so its sheet is told from any other; the field turns
        typed letters into capitals. Returns the surname as the field shows it."""
        typed = "essai" + "".join(random.choice(string.ascii_lowercase) for _ in range(6))
        self.click_field("Nom")
        self.x.key("ctrl+a")
        self.x.type(typed, 20)
        expect("Nom", typed.upper())
        return typed.upper()

    def print_record(self, check, surname):
        """Imprimer and Oui: the sheet the run's own print server made, or None."""
        self.click(self.picture("Imprimer"))
        dialog = self.answer("Return", "04-print-question")
        wait_until(lambda: not self.x.viewable(dialog["id"]), "the print question closes after Return", 10)
        self.shot("05-after-print")
        try:
            sheet = wait_until(lambda: shared_checks.find_sheet(self.cups.pdf_dir, surname),
                               f"a PDF holding {surname!r} in the print server's folder", 60)
        except WaitTimeout as error:
            check("printed sheet", False, str(error))
            return None
        check("printed sheet", True, sheet)
        return sheet

    def about(self, check):
        """A propos: the window shown, centred, closed by a right-click."""
        self.click(self.picture("A propos"))
        try:
            about = wait_until(lambda: self.x.window(self.program.pid, " A propos"), "the About window is shown", 10)
        except WaitTimeout:
            about = None
        if not check("the A propos picture shows the About window", about is not None):
            return
        shared_checks.about_centred(check, about, SCREEN)
        self.reader.wait_frame("A propos")
        self.shot("10-about", about["id"])
        self.x.click(about["x"] + 200, about["y"] + 160, 3)
        try:
            wait_until(lambda: not self.x.viewable(about["id"]), "a right-click closes the About window", 10)
            check("a right-click closed the About window", True)
        except WaitTimeout as error:
            check("a right-click closed the About window", False, str(error))
            self.x.focus(about["id"])
            self.x.key("Menu")
            wait_until(lambda: not self.x.viewable(about["id"]), "the Menu key closes the About window", 5)


class A11yBus:
    """A private session bus with the accessibility bus on it; this process's pyatspi then
    talks to it. The bus is started by dbus-daemon itself: dbus-launch would tie it to the
    machine id and the X display."""

    def __init__(self, scratch, xserver):
        address_file = os.path.join(scratch, "bus.address")
        with open(address_file, "w") as out:
            self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                                           stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL)

        def address():
            with open(address_file) as f:
                return f.readline().strip()
        self.address = wait_until(address, "the session bus gives its address", 10)
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address, DISPLAY=xserver.display)
        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        wait_until(lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=env, capture_output=True).returncode == 0,
            "the accessibility bus answers", 10)
        # pyatspi finds the bus through the environment of this process.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address

    def stop(self):
        stop_process(self.launcher)
        stop_process(self.daemon)


class Weston:
    """weston nested on a private X server: no panel, no screen lock, a plain background,
    and no on-screen keyboard (weston brings it up whenever a text field takes the focus)."""

    BACKGROUND = "32,32,32"

    def __init__(self, scratch, xserver):
        self.runtime = os.path.join(scratch, "weston-runtime")
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        config = os.path.join(scratch, "weston.ini")
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff202020\n"
                    "locking=false\n[input-method]\npath=\n")
        self.socket = f"wayland-sobrimex-{os.getpid()}"
        self.log_path = os.path.join(scratch, "weston.log")
        env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
        env.update(XDG_RUNTIME_DIR=self.runtime, DISPLAY=xserver.display)
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", f"--width={SCREEN[0]}", f"--height={SCREEN[1]}",
             f"--socket={self.socket}", f"--config={config}"],
            env=env, stdin=subprocess.DEVNULL, stdout=open(self.log_path, "wb"), stderr=subprocess.STDOUT)
        self.x = X(xserver)
        try:
            wait_until(lambda: os.path.exists(os.path.join(self.runtime, self.socket)), "weston's socket", 20)
            self.window = wait_until(self._window, "weston's window on the X server", 20)
        except WaitTimeout:
            self.stop()
            raise

    def _window(self):
        for w in self.x.windows():
            if w["name"].startswith("Weston Compositor"):
                return w["id"]
        return None

    def client_env(self):
        return {"DISPLAY": None, "XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.socket,
                "QT_QPA_PLATFORM": "wayland"}

    def stop(self):
        stop_process(self.process)
        self.x.close()


class Checks:
    """Checks that do not stop the run: each is logged; the test fails at its end, listing
    every failed one, so one run reports all that is wrong."""

    def __init__(self):
        self.failed = []

    def __call__(self, what, ok, detail=""):
        print(("ok   " if ok else "FAIL ") + what + (f": {detail}" if detail else ""), flush=True)
        if not ok:
            self.failed.append(what + (f": {detail}" if detail else ""))
        return ok

    def equal(self, what, expected, actual):
        return self(what, expected == actual, f"expected {expected!r}, got {actual!r}")

    def among(self, what, expected, actual):
        """actual is one of the expected texts (a tuple; one alone reads as equal's)."""
        if len(expected) == 1:
            return self.equal(what, expected[0], actual)
        return self(what, actual in expected, f"expected {' or '.join(map(repr, expected))}, got {actual!r}")
