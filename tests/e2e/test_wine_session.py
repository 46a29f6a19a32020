# SPDX-License-Identifier: GPL-3.0-or-later
"""The Windows build end to end, under wine on a private X server, driven with real X
input (xdotool) like a person would: the silent install for all users, the program from
its installed place, its window, a field's edit menu in French, an estimate, printing
through wine's spooler, the About window, the help viewer, the uninstaller refusing while
the program runs, the quit question and the silent uninstall; then the install for the
user alone and the MSI package, each installed, started and removed; and the program
from the build's install folder on a French keyboard (dead keys), with texts pasted from
another program, the wheel over a list, a print server that hangs, then at 192 dpi.

Options: --tool installer=PATH (the MSI package is the one beside it, sobrimex-2.2.msi),
--tool icon=PATH (the program's 32 x 32 icon picture, compared with the window's icon),
--shots DIR. Under wine there is no accessibility tree: places come from the record
window's geometry and the program's own layout rows (record_window/layout.h); fields are
read through their edit menu and the X clipboard."""

import os
import random
import re
import string
import subprocess

import pytest

import shared_checks
from harness import RECORD_SIZE, SCREEN, TITLE, WaitTimeout, X, accepted, ocr, stop_process, wait_until
from program_tables import ROWS

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.realpath(os.path.join(HERE, "..", ".."))
WINDOWS_TESTS = os.path.join(ROOT, "tests", "windows")
INSTALL_WIN = r"C:\Program Files\SOBRIMEX"
MACHINE_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\SOBRIMEX"
USER_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\SOBRIMEX"
ENTRY = "SOBRIMEX 2.2.lnk"
HELP_TITLE = "Aide de SOBRIMEX 2.2"
INSTALLED = ("sobrimex.exe", "sobrimex.chm", "desinstaller.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
             "Qt6PrintSupport.dll", "platforms/qwindows.dll", "imageformats/qjpeg.dll", "libstdc++-6.dll",
             "libgcc_s_seh-1.dll", "libwinpthread-1.dll", "qt.conf", "translations/qtbase_fr.qm", "LICENSE.txt")


def field_row(accessible):
    return next(r for r in ROWS.values() if r["accessible"] == accessible and r["kind"] != "Illustration")


def visible_width(row):
    """How much of a field shows: a panel laid over its right part hides it."""
    x, y, w, h = row["box"]
    for other in ROWS.values():
        ox, oy, ow, oh = other["box"]
        if other["kind"] == "Panel" and x < ox < x + w and oy < y + h and y < oy + oh:
            w = ox - x
    return w


def field_point(accessible):
    """Where a click lands inside a field's text, left of any spin buttons."""
    row = field_row(accessible)
    x, y, w, h = row["box"]
    return x + min(32, visible_width(row) // 2), y + h // 2


def picture_point(command):
    x, y, w, h = next(r["box"] for r in ROWS.values() if r["command"] == command)
    return x + w // 2, y + h // 2


def files_in(folder):
    found = []
    for base, _, names in os.walk(folder):
        found += [os.path.relpath(os.path.join(base, n), folder) for n in names]
    return sorted(found)


class Wine:
    """A private wine prefix, home and desktop folders (tests/windows/wine-env.sh), made by
    tests/windows/wine-prefix.sh; wine runs in a French UTF-8 locale."""

    def __init__(self, scratch, xserver, cups):
        self.prefix = os.path.join(scratch, "prefix")
        script = (f'source {WINDOWS_TESTS}/wine-env.sh && wine_private_env "$1" "$1.home" && '
                  'env -0 | grep -zE "^(WINE|HOME=|XDG_)"')
        out = subprocess.run(["bash", "-c", script, "wine-env", self.prefix], capture_output=True, check=True).stdout
        self.vars = dict(entry.split("=", 1) for entry in out.decode().split("\0") if "=" in entry)
        self.home = self.vars["HOME"]
        # Wine takes the Windows regional settings from LANG, and the character set of what
        # it hands to Linux (the print job's name, for one) from the C library's locale:
        # without a French UTF-8 locale on the machine, a private one is made.
        locales = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
        if "fr_fr.utf8" not in locales:
            folder = os.path.join(scratch, "locale")
            os.makedirs(folder, exist_ok=True)
            subprocess.run(["localedef", "-i", "fr_FR", "-f", "UTF-8", os.path.join(folder, "fr_FR.UTF-8")],
                           capture_output=True)
            self.vars["LOCPATH"] = folder
        self.vars.update(LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8", CUPS_SERVER=cups.socket)
        self.env = dict(os.environ, DISPLAY=xserver.display, **self.vars)
        subprocess.run(["bash", os.path.join(WINDOWS_TESTS, "wine-prefix.sh"), self.prefix], env=self.env,
                       check=True, stdin=subprocess.DEVNULL, capture_output=True, timeout=180)
        self.drive_c = os.path.join(self.prefix, "drive_c")
        self.install_dir = os.path.join(self.drive_c, "Program Files", "SOBRIMEX")
        self.start_menu_entry = os.path.join(self.drive_c, "ProgramData/Microsoft/Windows/Start Menu/Programs", ENTRY)

    def run(self, *args, timeout=180):
        """A wine command to its end; its exit code and its output."""
        result = subprocess.run(["wine", *args], env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=timeout)
        return result.returncode, result.stdout.decode("utf-8", "replace").replace("\r", "")

    def start(self, *args):
        return subprocess.Popen(["wine", *args], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def settle(self):
        """Waits until every wine process of the prefix has ended."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)

    def kill(self):
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)

    def reg(self, key):
        code, out = self.run("reg", "query", key, timeout=60)
        return out if code == 0 else None

    def variable(self, name):
        return self.run("cmd", "/c", f"echo %{name}%", timeout=60)[1].strip()

    def unix(self, path):
        out = subprocess.run(["winepath", "-u", path], env=self.env, capture_output=True, text=True).stdout.strip()
        return out.rstrip("/")

    def windows_path(self, path):
        return subprocess.run(["winepath", "-w", path], env=self.env, capture_output=True, text=True).stdout.strip()


@pytest.fixture
def installer(tools):
    path = tools.get("installer")
    if not path or not os.path.isfile(path):
        pytest.fail(f"no installer at {path!r} (--tool installer=PATH)")
    msi = os.path.join(os.path.dirname(path), "sobrimex-2.2.msi")
    if not os.path.isfile(msi):
        pytest.fail(f"no MSI package at {msi}")
    return os.path.realpath(path), os.path.realpath(msi)


@pytest.fixture
def staged(installer):
    """What an install holds: the files the installer was made from (the build's stage
    folder beside it) and the uninstaller it writes."""
    folder = os.path.join(os.path.dirname(installer[0]), "stage", "SOBRIMEX")
    if not os.path.isdir(folder):
        pytest.fail(f"no staged install at {folder}")
    return sorted(files_in(folder) + ["desinstaller.exe"])


@pytest.fixture
def wine(scratch, xserver, print_server):
    prefix = Wine(scratch, xserver, print_server)
    yield prefix
    prefix.kill()


@pytest.fixture
def session(wine, xserver, print_server, launch, shots, check, tools):
    x = X(xserver)
    yield Session(wine, x, launch, shots, check, print_server, tools.get("icon"))
    x.close()


class Session:
    """The program under wine as a person meets it. Every window on this private X server
    is the program's, its help viewer's or its uninstaller's: wine's windows carry no
    process number of the Linux kind."""

    def __init__(self, wine, x, launch, shots, check, cups, icon):
        self.wine, self.x, self.launch, self.shots, self.check, self.cups, self.icon = \
            wine, x, launch, shots, check, cups, icon
        self.program = None
        self.win = None
        self.serial = 0
        for old in os.listdir(shots):
            if old.endswith((".png", ".pdf")):
                os.remove(os.path.join(shots, old))

    # --- windows, places, input
    def ids(self):
        return {w["id"] for w in self.x.windows()}

    def named(self, name, size=None):
        return next((w for w in self.x.windows() if w["name"] == name
                     and (size is None or (w["width"], w["height"]) == size)), None)

    def new_window(self, before, timeout, what):
        return wait_until(lambda: next((w for w in self.x.windows() if w["id"] not in before), None), what, timeout)

    def gone(self, window_id, timeout, what):
        try:
            wait_until(lambda: not self.x.viewable(window_id), what, timeout)
            return True
        except WaitTimeout:
            return False

    def click(self, point, button=1, window=None):
        window = window or self.win
        self.x.click(window["x"] + point[0], window["y"] + point[1], button)

    def focus(self, window=None):
        self.x.focus((window or self.win)["id"])

    def keys(self, *keys, window=None):
        """Keys for a window once wine has given it the focus."""
        self.focus(window)
        self.x.key(*keys)

    def shot(self, name, window=None):
        return self.x.shot((window or self.win)["id"], os.path.join(self.shots, name + ".png"))

    def shot_drawn(self, name, window, timeout=10, animated=False):
        """A screenshot once the window is drawn: no flat field of one colour, and (unless
        it animates) two screenshots in a row the same."""
        a = os.path.join(self.wine.prefix + ".a.png")
        b = os.path.join(self.wine.prefix + ".b.png")

        def drawn():
            try:
                self.x.shot(window["id"], a)
                if int(subprocess.run(["convert", a, "-format", "%k", "info:"], capture_output=True,
                                      text=True).stdout or 0) <= 1:
                    return False
                if animated:
                    return True
                self.x.shot(window["id"], b)
                return subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True,
                                      text=True).stderr.strip() == "0"
            except subprocess.CalledProcessError:
                return False
        try:
            wait_until(drawn, f"window {name} is drawn", timeout)
        except WaitTimeout as error:
            print(error)
        return self.shot(name, window)

    # --- the X clipboard
    def clip(self):
        try:
            return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.x.env, capture_output=True,
                                  timeout=3).stdout.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            return None

    def set_clip(self, text):
        # xclip stays as the selection's owner until someone else takes it.
        subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], env=self.x.env, stdin=subprocess.PIPE,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).communicate(text.encode())

    def read(self, accessible):
        """A field's text through the user interface: a right-click gives the field the
        focus and opens its edit menu, Escape closes it, Ctrl+A and Ctrl+C copy. None when
        nothing was copied (an empty field copies nothing)."""
        self.serial += 1
        sentinel = f"<nothing copied {self.serial} {os.getpid()}>"
        self.set_clip(sentinel)
        wait_until(lambda: self.clip() == sentinel, "the X clipboard holds the sentinel", 3)
        before = self.ids()
        self.click(field_point(accessible), 3)
        try:
            self.new_window(before, 5, f"{accessible}: a right-click opens an edit menu")
            question = self.named("Confirmation")
            if question:
                self.check(f"{accessible}: a right-click opened the edit menu, not the quit question", False)
                self.keys("Escape", window=question)
                self.gone(question["id"], 5, "the question closes")
            else:
                self.keys("Escape")
                if not self.gone_new(before, 5):
                    self.check(f"{accessible}: the edit menu closes on Escape", False)
        except WaitTimeout as error:
            self.check(str(error), False)
        self.keys("ctrl+a", "ctrl+c")
        try:
            return wait_until(lambda: (lambda t: t if t is not None and t != sentinel else None)(self.clip()),
                              f"{accessible} copied", 2)
        except WaitTimeout:
            return None

    def gone_new(self, before, timeout):
        try:
            wait_until(lambda: self.ids() <= before, "the new windows close", timeout)
            return True
        except WaitTimeout:
            return False

    def expect(self, accessible, text, timeout=5):
        """Reads until the field shows the text (or one of a tuple of texts), then checks it."""
        texts = accepted(text)
        try:
            got = wait_until(lambda: (lambda t: t if t in texts else None)(self.read(accessible)),
                             f"{accessible} shows {' or '.join(map(repr, texts))}", timeout)
        except WaitTimeout:
            got = self.read(accessible)
        self.check.among(accessible, texts, got)

    # --- the program
    def start_installed(self, folder, folder_win, what, env=None, size=RECORD_SIZE):
        """The installed program started as the Start menu starts it (in its folder), with
        env added to its environment; its record window (of that size on the screen) and,
        at the usual size, its first result."""
        self.program = self.launch(None, dict(self.wine.vars, DISPLAY=self.x.name, **(env or {})),
                                   command=["wine", folder_win + "\\sobrimex.exe"], cwd=folder,
                                   log_name=f"program-{what}.log", real_clock=True)
        try:
            self.win = wait_until(lambda: self.named(TITLE, size), f"{what}: the record window", 60)
        except WaitTimeout:
            self.check(f"{what}: the program started from {folder_win}", False,
                       f"{self.x.windows()}\n{self.program.log()}")
            return False
        self.check(f"{what}: the program started from {folder_win}", True)
        if size == RECORD_SIZE:
            self.expect("Alcoolémie", shared_checks.FIRST_RESULTS["Alcoolémie"], 20)
        return True

    def answer(self, key, shot=None):
        try:
            dialog = wait_until(lambda: self.named("Confirmation"), "a question dialog", 10)
        except WaitTimeout as error:
            self.check(str(error), False)
            return
        if shot:
            self.shot(shot, dialog)
        self.keys(key, window=dialog)
        self.check(f"the question dialog closes after {key}", self.gone(dialog["id"], 10, "the question closes"))

    def quit(self, shot=None):
        """The quit question by a right-click on the background, answered Oui: exit code 0."""
        self.focus()
        self.click(shared_checks.BACKGROUND, 3)
        self.answer("Return", shot)
        shared_checks.exit_code(self.check, self.program, 30)
        self.wine.settle()

    def about(self, shot):
        """The About window: centred, closed by a right-click."""
        try:
            window = wait_until(lambda: self.named_size(shared_checks.ABOUT_SIZE), "an About window", 10)
        except WaitTimeout as error:
            self.check(str(error), False)
            return
        shared_checks.about_centred(self.check, window, SCREEN)
        self.shot_drawn(shot, window, animated=True)
        self.click((200, 160), 3, window)
        self.check("a right-click closed the About window", self.gone(window["id"], 10, "the About window closes"))

    def named_size(self, size):
        return next((w for w in self.x.windows() if (w["width"], w["height"]) == size), None)

    # --- installs
    def expect_removed(self, what, folder, shortcut, key, files):
        """Nothing of an install is left: its files, its folder, its Start menu entry, its
        entry in the installed-programs list."""
        left = [f for f in files if os.path.exists(os.path.join(folder, f))]
        self.check(f"{what}: all {len(files)} installed files removed", bool(files) and not left, f"left: {left}")
        self.check(f"{what}: the install folder is gone", not os.path.exists(folder))
        self.check(f"{what}: the Start menu entry is gone", not os.path.exists(shortcut))
        self.check(f"{what}: the installed-programs entry {key} is gone", self.wine.reg(key) is None)

    def no_menu_entries(self):
        """Wine wrote no menu entries, icons or desktop files into the home folder."""
        found = []
        for base, dirs, names in os.walk(self.wine.home):
            if base == self.wine.home and ".cache" in dirs:
                dirs.remove(".cache")
            for n in names:
                path = os.path.join(base, n)
                if n.endswith((".desktop", ".menu")) or "icons" in os.path.relpath(path, self.wine.home):
                    found.append(os.path.relpath(path, self.wine.home))
        self.check.equal("wine's menu entries and icons in the home folder", [], found)


def first_dark_x(picture, row):
    """The leftmost dark pixel of a field's visible text area (inside its 3-pixel frame),
    in window coordinates; None when there is none."""
    x, y, w, h = row["box"]
    crop = f"{visible_width(row) - 3}x{h - 6}+{x + 3}+{y + 4}"
    out = subprocess.run(["convert", picture, "-crop", crop, "+repage", "-colorspace", "gray", "-depth", "8", "txt:-"],
                         capture_output=True, text=True).stdout
    dark = [int(px) for px, value in re.findall(r"^(\d+),\d+: \((\d+)", out, re.M) if int(value) < 120]
    return x + 3 + min(dark) if dark else None


class AllUsersRun:
    """The install for all users, its program and its uninstall, one wine prefix for the
    tests below, each taking it where the one before left it: what was installed and
    whether the program started from its installed place."""

    def __init__(self, session, wine):
        self.session, self.wine = session, wine
        self.installed = None
        self.started = False

    def need_program(self):
        if not self.started:
            pytest.skip("the installed program did not start")


@pytest.fixture(scope="module")
def all_users_wine(module_scratch, module_xserver, module_print_server):
    prefix = Wine(module_scratch, module_xserver, module_print_server)
    yield prefix
    prefix.kill()


@pytest.fixture(scope="module")
def all_users_run(all_users_wine, module_xserver, module_print_server, module_launch, module_shots, tools):
    x = X(module_xserver)
    yield AllUsersRun(Session(all_users_wine, x, module_launch, module_shots, None, module_print_server,
                              tools.get("icon")), all_users_wine)
    x.close()


@pytest.fixture
def all_users(all_users_run, check):
    """The run for all users, its checks this test's."""
    all_users_run.session.check = check
    return all_users_run


def test_silent_install_for_all_users_places_the_files_and_entries(all_users, installer, staged, check):
    wine = all_users.wine
    exe, _ = installer
    code, _ = wine.run(exe, "/S", "/AllUsers")
    wine.settle()
    check.equal("installer exit code", 0, code)
    installed = all_users.installed = files_in(wine.install_dir)
    check.equal("files installed for all users", staged, installed)
    for f in INSTALLED:
        check(f"installed {f}", os.path.isfile(os.path.join(wine.install_dir, f)))
    check("Start menu entry", os.path.isfile(wine.start_menu_entry), wine.start_menu_entry)
    registry = wine.reg(MACHINE_KEY) or ""
    for value in ("DisplayName    REG_SZ    SOBRIMEX 2.2", "DisplayVersion    REG_SZ    2.2",
                  f'UninstallString    REG_SZ    "{INSTALL_WIN}\\desinstaller.exe" /AllUsers'):
        check(f"Add/Remove Programs: {value}", value in registry, registry)


def test_installed_program_shows_its_window_icon_and_first_results(all_users, check):
    s, wine = all_users.session, all_users.wine
    all_users.started = s.start_installed(wine.install_dir, INSTALL_WIN, "all users")
    all_users.need_program()
    picture = s.shot("01-record-window")
    # No frame window of wine's surrounds the client.
    shared_checks.record_geometry(check, s.x, s.win["id"])
    shared_checks.background_gradient(check, picture)
    # The taskbar's icon: wine hands the window's icon to X as _NET_WM_ICON; its 32 x 32
    # picture must be the program's (wine would show its own when the program gave none).
    if s.icon:
        icon_txt = os.path.join(wine.prefix + ".icon.txt")
        icon_rgba = os.path.join(wine.prefix + ".icon.rgba")
        with open(icon_txt, "w") as f:
            f.write(s.x.run("xprop", "-id", str(s.win["id"]), "-notype", "32c", "_NET_WM_ICON", check=False))
        subprocess.run(["convert", s.icon, "-depth", "8", f"rgba:{icon_rgba}"], check=True)
        verdict = subprocess.run(["python3", os.path.join(WINDOWS_TESTS, "icon_matches.py"), icon_txt, icon_rgba],
                                 capture_output=True, text=True)
        check("the window's 32 x 32 icon is the program's", verdict.returncode == 0, verdict.stdout.strip())
    shared_checks.first_results(check, s.expect, s.program.exam_dates())


def test_edit_menu_of_a_field_speaks_french(all_users, check):
    # The field is read-only: Copier and Tout sélectionner; Qt's catalogue installed
    # beside the program and found.
    all_users.need_program()
    s = all_users.session
    s.focus()
    before = s.ids()
    s.click(field_point("Valeur calorique"), 3)
    try:
        menu = s.new_window(before, 10, "a right-click in Valeur calorique opens an edit menu")
        text = " ".join(ocr(s.shot_drawn("01b-edit-menu", menu)).split())
        check("the edit menu is in French", "Copier" in text and "Tout sélectionner" in text
              and not re.search("copy|select all", text, re.I), text)
        s.keys("Escape")
        check("the edit menu closes on Escape", s.gone(menu["id"], 10, "the edit menu closes"))
    except WaitTimeout as error:
        check(str(error), False)


def test_typed_record_is_calculated_and_shows_its_first_digit(all_users, check):
    all_users.need_program()
    s = all_users.session
    # A weight, Féminin, Calculer.
    s.focus()
    s.click(field_point("Poids"))
    s.keys("ctrl+a")
    s.x.type("80")
    # Back two stops in the tab order, height then sex; typing "f" picks Féminin.
    s.keys("shift+Tab", "shift+Tab")
    s.x.type("f")
    s.click(picture_point("Calculate"))
    shared_checks.typed_record_results(check, s.expect)
    # The blood alcohol level, read above with a select-all that left its caret at the
    # end, shows from its first digit again once the focus has moved on: its leftmost dark
    # pixel is where an unscrolled text starts (inside the frame and the line edit's
    # 2-pixel margin), none under the frame.
    row = field_row("Alcoolémie")
    starts = (row["box"][0] + 5, row["box"][0] + 6)
    calculated = os.path.join(s.shots, "02-calculated.png")
    try:
        wait_until(lambda: first_dark_x(s.shot("02-calculated"), row) in starts,
                   "Alcoolémie shows its first digit whole", 5)
    except WaitTimeout:
        pass
    first = first_dark_x(calculated, row)
    check(f"Alcoolémie shows its first digit whole (text from x={first})", first in starts,
          f"not {starts[0]} or {starts[1]}: the first digit is cut by the frame")


def test_print_goes_through_wines_spooler_to_the_print_server(all_users, module_print_server, check):
    all_users.need_program()
    s, print_server = all_users.session, module_print_server
    surname_typed = "wine" + "".join(random.choice(string.ascii_lowercase) for _ in range(6))
    surname = surname_typed.upper()
    s.read("Nom")
    s.keys("ctrl+a")
    s.x.type(surname_typed, 20)
    s.expect("Nom", surname)
    s.click(picture_point("Print"))
    s.answer("Return", "03-print-question")
    try:
        sheet = wait_until(lambda: shared_checks.find_sheet(print_server.pdf_dir, surname),
                           f"a PDF holding {surname}", 90)
        check(f"printed sheet {os.path.basename(sheet)}", True)
        subprocess.run(["cp", sheet, os.path.join(s.shots, "04-sheet.pdf")])
        shared_checks.typed_record_sheet(check, sheet, surname, s.program.exam_dates())
        shared_checks.print_job(check, print_server, "PDF", sheet)
    except WaitTimeout as error:
        check(str(error), False)


def test_about_window_by_its_picture_and_by_its_key(all_users):
    # Closed by a right-click each time; its key is Ctrl+I as on Linux.
    all_users.need_program()
    s = all_users.session
    s.focus()
    s.click(picture_point("About"))
    s.about("05-about")
    s.keys("ctrl+i")
    s.about("05b-about-by-key")


def test_f1_opens_wines_help_viewer_on_the_installed_help_file(all_users, check):
    all_users.need_program()
    s = all_users.session
    s.keys("F1")
    try:
        help_window = wait_until(lambda: s.named(HELP_TITLE), f"F1 opens the help viewer {HELP_TITLE!r}", 30)
        check(f"F1 opened the help viewer {HELP_TITLE!r}", True)
        s.shot_drawn("06-help", help_window, 20)
    except WaitTimeout as error:
        check(str(error), False, str(s.x.windows()))


def test_uninstaller_refuses_while_the_program_runs(all_users, check):
    # It says why, in French, and removes nothing (its exit code is checked on the install
    # for the user alone: run in place with _?=FOLDER it hands back its own code, and a
    # folder with a blank cannot be passed so).
    all_users.need_program()
    s, wine, installed = all_users.session, all_users.wine, all_users.installed
    before = s.ids()
    box_process = wine.start(INSTALL_WIN + "\\desinstaller.exe", "/AllUsers")
    try:
        box = s.new_window(before, 30, "the uninstaller shows a box while the program runs")
        text = " ".join(ocr(s.shot_drawn("06b-uninstall-refused", box), scale=200).split())
        check("the uninstaller says why, in French", "est ouvert" in text and "Fermez-le" in text, text)
        s.keys("Escape", window=box)
        check("the uninstaller's box closes on Annuler", s.gone(box["id"], 30, "the box closes"))
    except WaitTimeout as error:
        check(str(error), False)
    try:
        wait_until(lambda: box_process.poll() is not None, "the refused uninstaller ends", 30)
    except WaitTimeout as error:
        check(str(error), False)
        stop_process(box_process)
    kept = [f for f in installed if os.path.exists(os.path.join(wine.install_dir, f))]
    check.equal("installed files kept by the refused uninstall", len(installed), len(kept))
    check("the refused uninstall kept the Start menu and installed-programs entries",
          os.path.isfile(wine.start_menu_entry) and wine.reg(MACHINE_KEY) is not None)


def test_quit_question_answered_oui_ends_the_program(all_users):
    all_users.need_program()
    # From a right-click: exit code 0.
    all_users.session.quit("07-quit-question")


def test_silent_uninstall_for_all_users_removes_every_installed_file(all_users, check):
    s, wine = all_users.session, all_users.wine
    if all_users.installed is None:
        pytest.skip("nothing was installed")
    code, _ = wine.run(INSTALL_WIN + "\\desinstaller.exe", "/AllUsers", "/S")
    check.equal("uninstaller exit code", 0, code)
    wine.settle()
    s.expect_removed("all users", wine.install_dir, wine.start_menu_entry, MACHINE_KEY, all_users.installed)
    s.no_menu_entries()


def user_places(wine):
    """The user's programs folder (Windows and Unix) and his Start menu entry."""
    folder_win = wine.variable("LOCALAPPDATA") + "\\Programs\\SOBRIMEX"
    app_data = wine.unix(wine.variable("APPDATA"))
    return folder_win, wine.unix(folder_win), os.path.join(app_data, "Microsoft/Windows/Start Menu/Programs", ENTRY)


def test_install_for_the_user_alone(session, wine, installer, staged, check):
    s = session
    exe, _ = installer
    folder_win, folder, entry = user_places(wine)
    code, _ = wine.run(exe, "/S", "/CurrentUser")
    check.equal("installer exit code, for the user alone", 0, code)
    wine.settle()
    files = files_in(folder)
    check.equal(f"files installed for the user alone in {folder_win}", staged, files)
    check("the user's Start menu entry", os.path.isfile(entry), entry)
    check("nothing installed for all users",
          not os.path.exists(wine.install_dir) and not os.path.exists(wine.start_menu_entry))
    registry = wine.reg(USER_KEY) or ""
    check("the user's installed-programs entry", "DisplayName    REG_SZ    SOBRIMEX 2.2" in registry
          and f'UninstallString    REG_SZ    "{folder_win}\\desinstaller.exe" /CurrentUser' in registry, registry)
    check("no machine entry for the user's install", wine.reg(MACHINE_KEY) is None)
    if s.start_installed(folder, folder_win, "for the user alone"):
        # The silent uninstaller while the program runs: exit code 2, nothing removed.
        code, _ = wine.run(folder_win + "\\desinstaller.exe", "/CurrentUser", "/S", f"_?={folder_win}")
        check.equal("silent uninstaller's exit code while the program runs", 2, code)
        check.equal("files kept by the refused silent uninstall", files, files_in(folder))
        s.quit()
    wine.settle()
    quiet = re.search(r"^\s*QuietUninstallString\s+REG_SZ\s+(.*)$", registry, re.M)
    check.equal("the user's quiet uninstall command", f'"{folder_win}\\desinstaller.exe" /CurrentUser /S',
                quiet[1].strip() if quiet else None)
    code, _ = wine.run(folder_win + "\\desinstaller.exe", "/CurrentUser", "/S")
    check.equal("uninstaller exit code, for the user alone", 0, code)
    wine.settle()
    s.expect_removed("for the user alone", folder, entry, USER_KEY, files)
    s.no_menu_entries()


def test_msi_package(session, wine, installer, check):
    s = session
    _, msi = installer
    _, _, user_entry = user_places(wine)
    msi_win = wine.windows_path(msi)
    code, _ = wine.run("msiexec", "/i", msi_win, "/qn")
    check.equal("msiexec /i exit code", 0, code)
    wine.settle()
    files = files_in(wine.install_dir)
    for f in ("sobrimex.exe", "sobrimex.chm", "Qt6Core.dll", "platforms/qwindows.dll", "translations/qtbase_fr.qm"):
        check(f"MSI installed {f}", f in files)
    # Wine's msiexec puts a per-machine package's Start menu entries in the user's Start
    # menu (Windows puts them in the common one): either is the package's entry.
    entry = wine.start_menu_entry if os.path.isfile(wine.start_menu_entry) else user_entry
    check(f"MSI: Start menu entry {os.path.relpath(entry, wine.drive_c)}", os.path.isfile(entry))
    product_key = None
    listing = wine.reg(r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall") or ""
    for key in re.findall(r"^(HKEY.*\\Uninstall\\\{.*\})\s*$", listing, re.M | re.I):
        if "SOBRIMEX 2.2" in (wine.reg(key) or ""):
            product_key = key
    check(f"MSI: installed-programs entry {product_key}", product_key is not None)
    if s.start_installed(wine.install_dir, INSTALL_WIN, "MSI"):
        s.quit()
    wine.settle()
    code, _ = wine.run("msiexec", "/x", msi_win, "/qn")
    check.equal("msiexec /x exit code", 0, code)
    wine.settle()
    s.expect_removed("MSI", wine.install_dir, entry, product_key or r"HKLM\Software\SOBRIMEX", files)
    s.no_menu_entries()


# The composed characters typed under wine, from a table of the run's own (wine composes
# dead keys through the X input method), so that nothing depends on the machine's tables.
# Each entry names its key symbol too, as the system's tables do: wine then hands the
# character over as a key press.
COMPOSE = """\
<dead_circumflex> <a> : "â" acircumflex
<dead_circumflex> <i> : "î" icircumflex
<dead_circumflex> <o> : "ô" ocircumflex
<dead_diaeresis> <e> : "ë" ediaeresis
"""
# The program's wait for the print server (kPrintServerWait of record_sheet/record_sheet.h),
# and what a loaded machine and wine may add to it before the report is on the screen.
PRINT_SERVER_WAIT = 30
REPORT_MARGIN = 30
# At 192 dots per inch the record window has twice as many pixels each way.
DENSE_RECORD_SIZE = (RECORD_SIZE[0] * 2, RECORD_SIZE[1] * 2)


def error_report(s):
    """The program's error report: a window named as the record window, of another size."""
    return next((w for w in s.x.windows() if w["name"] == TITLE and (w["width"], w["height"]) != RECORD_SIZE), None)


def test_keyboard_clipboard_wheel_print_server_and_density(session, wine, installer, print_server, scratch, check):
    """The program from its build's install folder, under wine, on a French keyboard: dead
    keys, texts pasted from another program, the wheel over a list, a print server that
    hangs; then started again at 192 dots per inch."""
    from test_print_server_hung import cover, pixels
    s, x = session, session.x
    folder = os.path.join(os.path.dirname(installer[0]), "stage", "SOBRIMEX")
    folder_win = wine.windows_path(folder)
    x.run("setxkbmap", "-display", x.name, "fr")
    layout = x.run("setxkbmap", "-display", x.name, "-query")
    check("the X keyboard map is French", any(line.split() == ["layout:", "fr"] for line in layout.splitlines()),
          layout)
    compose = os.path.join(scratch, "Compose")
    with open(compose, "w", encoding="utf-8") as f:
        f.write(COMPOSE)
    if not s.start_installed(folder, folder_win, "build", env={"XCOMPOSEFILE": compose}):
        return

    # --- Dead keys: every composed letter is its own, in capitals in the surname; the
    # spin fields refuse them. The first composed letter of the run comes before.
    s.focus()
    s.click(field_point("Nom"))
    s.keys("ctrl+a", "dead_circumflex", "a")
    s.expect("Nom", "Â")
    s.keys("ctrl+a", "a", "b", "dead_circumflex", "o", "c")
    s.expect("Nom", "ABÔC")
    s.keys("ctrl+a", "B", "e", "n", "o", "dead_circumflex", "i", "t")
    s.expect("Nom", "BENOÎT")
    s.click(field_point("Poids"))
    s.keys("ctrl+a", "7", "0", "comma", "5", "dead_circumflex", "a", "dead_diaeresis", "e")
    s.expect("Poids", "70,5")
    s.click(field_point("Volume ingéré"))
    s.keys("End", "dead_circumflex", "o")
    s.expect("Volume ingéré", "250")

    # --- Texts pasted from another program (the X clipboard, which wine hands to the
    # program's clipboard): a cell's line break is no second line, letters become capitals.
    s.set_clip("80\n")
    s.click(field_point("Poids"))
    s.keys("ctrl+a", "ctrl+v")
    s.expect("Poids", "80")
    s.set_clip("martin")
    s.click(field_point("Nom"))
    s.keys("ctrl+a", "ctrl+v")
    s.expect("Nom", "MARTIN")

    # --- The wheel over the sex list while the caret is in Nom leaves the list as it is.
    sex_x, sex_y = field_point("Sexe")
    for button in (5, 4, 5):  # down, up, down: one notch each
        s.click((sex_x, sex_y), button)
    # A key typed after the notches: once Nom shows it, the program has had the wheel too.
    s.keys("End", "z")
    s.expect("Nom", "MARTINZ")
    s.keys("End", "BackSpace")
    s.expect("Nom", "MARTIN")
    # Calculer on 80 kg and Masculin: no error report (the pasted weight is one line).
    s.click(picture_point("Calculate"))
    s.expect("Alcoolémie", "0,0892857142857143", 10)
    check("no error report after Calculer", error_report(s) is None, str(s.x.windows()))
    # The wheel over the list that has the keyboard turns it (back two stops from Poids):
    # the wheel reaches the program, and Calculer reads Féminin.
    s.click(field_point("Poids"))
    s.keys("shift+Tab", "shift+Tab")
    s.click((sex_x, sex_y), 5)
    s.click(picture_point("Calculate"))
    shared_checks.typed_record_results(check, s.expect)

    # --- Imprimer while the print server hangs: the window repaints and answers, the
    # report comes once the program's wait is over, the record is as it was.
    record_fields = ("Nom", "Poids", "Alcoolémie")
    before = {name: s.read(name) for name in record_fields}
    cx, cy, cw, ch = next(r["box"] for r in ROWS.values() if r["command"] == "Calculate")
    still = (s.win["x"] + cx, s.win["y"] + cy, cw, ch)
    still_pixels = pixels(x, still)
    print_server.hang()
    s.click(picture_point("Print"))
    s.answer("Return", "08-print-question-server-hung")
    over = cover(x, still)
    wait_until(lambda: pixels(x, still) != still_pixels, "the covering window is on the screen", 5)
    over.destroy()
    x.display.sync()
    try:
        wait_until(lambda: pixels(x, still) == still_pixels, "the record window repaints", 10)
        check("the record window repaints while the print server does not answer", True)
    except WaitTimeout as error:
        check("the record window repaints while the print server does not answer", False, str(error))
    check.equal("the surname read while the print server does not answer", "MARTIN", s.read("Nom"))
    check("the error report waits for the program's wait", error_report(s) is None)
    try:
        box = wait_until(lambda: error_report(s), "the error report at the end of the program's wait",
                         PRINT_SERVER_WAIT + REPORT_MARGIN)
        s.shot("09-print-server-hung", box)
        check.equal("error message", "Le serveur d'impression « Spouleur d'impression » ne répond pas.",
                    x.read_error_report(box))
    except WaitTimeout as error:
        check(str(error), False)
    check.equal("the record after the report", before, {name: s.read(name) for name in record_fields})

    # The server answers again: the print given up sends nothing; the next one prints its
    # sheet, the one job of the queue.
    print_server.wake()
    s.focus()
    s.click(picture_point("Print"))
    s.answer("Return")
    try:
        wait_until(lambda: shared_checks.find_sheet(print_server.pdf_dir, "MARTIN"), "the woken server's sheet", 90)
        wait_until(lambda: not print_server.jobs("PDF", "not-completed"), "the queue has dealt with every job", 30)
        # What the print given up could still send comes within the same wait.
        check.equal("jobs of the queue", 1, len(print_server.jobs("PDF", "all")))
        check.equal("sheets printed", 1, len([n for n in os.listdir(print_server.pdf_dir) if n.endswith(".pdf")]))
    except WaitTimeout as error:
        check(str(error), False)
    s.quit()

    # --- 192 dots per inch on a 1280 x 1024 screen: the window, larger than the screen,
    # keeps its top-left corner in the free area, and the pictures' keys reach them.
    wine.run("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d", "192", "/f")
    wine.settle()
    if not s.start_installed(folder, folder_win, "192 dpi", size=DENSE_RECORD_SIZE):
        return
    x.shot(x.root.id, os.path.join(s.shots, "10-192-dpi.png"))
    check.equal("the window at 192 dpi: its top-left corner", (0, 0), (s.win["x"], s.win["y"]))
    s.keys("ctrl+i")
    try:
        about = wait_until(lambda: s.named(" A propos"), "Ctrl+I opens the About window at 192 dpi", 10)
        check("the About window is on the screen at 192 dpi",
              about["x"] >= 0 and about["y"] >= 0 and about["x"] + about["width"] <= SCREEN[0]
              and about["y"] + about["height"] <= SCREEN[1], str(about))
        s.click((about["width"] // 2, about["height"] // 2), 3, about)
        check("a right-click closed the About window", s.gone(about["id"], 10, "the About window closes"))
    except WaitTimeout as error:
        check(str(error), False, str(s.x.windows()))
    s.keys("ctrl+q")
    s.answer("Return")
    shared_checks.exit_code(check, s.program, 30)
    wine.settle()
