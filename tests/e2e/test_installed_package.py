# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package on this machine, as a user gets it: lintian on the source and binary
packages, the debug symbols package, `apt-get install` of the .deb (apt resolves its
dependencies), the installed files, desktop entry and metainfo; the installed
/usr/bin/sobrimex on a private X server started from another working folder, read
through the accessibility tree and given the shared checks (first results, a typed
record, a print job on the run's own print server, About, Quit), F1 and the Aide picture
with a stand-in viewer; a start as a menu does it (the entry's Exec in its Path) whose
Aide picture opens the real viewer on the installed help; then `apt-get purge` and
nothing of the package left behind.

    pytest tests/e2e/test_installed_package.py --deb=PATH/sobrimex_VERSION_ARCH.deb

The source package, the debug symbols package and the .changes file are those beside it
(packaging/build-deb.sh leaves them there). Needs root (or sudo); the package is purged at
the end, also after a failure. Two runs on one machine take turns (scripts/test.sh holds
a lock around this run)."""

import os
import re
import shlex
import subprocess

import pytest

import shared_checks
from harness import Program, Reader, RecordSession, WaitTimeout, X, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
ENTRY = "/usr/share/applications/sobrimex.desktop"
METAINFO = "/usr/share/metainfo/org.example.sobrimex.metainfo.xml"
INSTALLED = ("/usr/bin/sobrimex", "/usr/share/sobrimex/sobrimex.chm", ENTRY, METAINFO,
             "/usr/share/man/man1/sobrimex.1.gz")
BACKGROUND = (20, 300)  # a spot of bare gradient, left of every caption
SUDO = [] if os.geteuid() == 0 else ["sudo"]


def apt_get(*args):
    # Another apt run on the machine holds the lock for a while: wait for it.
    return subprocess.run(SUDO + ["apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=300", *args],
                          env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"), capture_output=True, text=True)


def installed():
    out = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "sobrimex"], capture_output=True, text=True).stdout
    return "install ok installed" in out


def entry_key(name):
    with open(ENTRY) as f:
        return next((line.rstrip("\n").split("=", 1)[1] for line in f if line.startswith(name + "=")), "")


def help_title():
    with open(os.path.join(SOURCE, "assets", "help", "sobrimex.hhp"), newline="") as f:
        return next((m.group(1) for m in (re.match(r"Title=(.*?)\r?$", line.rstrip("\n")) for line in f) if m), "")


@pytest.fixture
def deb(request):
    path = request.config.getoption("--deb")
    if not path or not os.path.isfile(path):
        pytest.fail(f"no package at {path!r} (--deb)")
    return os.path.realpath(path)


@pytest.fixture
def package(deb, check):
    """The package installed by apt-get; purged after the test, whatever happened. Yields
    the files (not the folders) it installed."""
    state = {"installed": False, "purge": None}
    if installed():
        print("sobrimex is already installed (an earlier run?): purged first")
        result = apt_get("purge", "sobrimex")
        assert result.returncode == 0, f"cannot purge the installed sobrimex: {result.stdout}{result.stderr}"
    result = apt_get("install", deb)
    if result.returncode != 0:
        pytest.fail("apt-get install failed: " + "\n".join((result.stdout + result.stderr).splitlines()[-20:]))
    state["installed"] = True
    check(f"apt-get install {os.path.basename(deb)}", True)
    listed = subprocess.run(["dpkg-query", "-L", "sobrimex"], capture_output=True, text=True).stdout.splitlines()
    files = [path for path in listed if path and not os.path.isdir(path)]

    def purge():
        if state["installed"]:
            state["installed"] = False
            state["purge"] = apt_get("purge", "sobrimex")
        return state["purge"]
    yield files, purge
    purge()


def release():
    """The Debian release this machine runs (its code name) and the version of the package
    built for it."""
    with open("/etc/os-release") as f:
        fields = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    suite = fields.get("VERSION_CODENAME", "").strip('"')
    version = subprocess.run(["bash", os.path.join(SOURCE, "packaging", "debian-release.sh"), "version", suite],
                             capture_output=True, text=True)
    assert version.returncode == 0, f"no package version for Debian {suite!r}: {version.stderr}"
    return suite, version.stdout.strip()


def test_package_files(deb, check):
    """The files beside the package: its name (the version built for this machine's
    release), lintian on all three, the debug symbols."""
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=True).stdout.strip()
    suite, version = release()
    check.equal(f"package file name (the package for Debian {suite})", f"sobrimex_{version}_{arch}.deb",
                os.path.basename(deb))
    field = subprocess.run(["dpkg-deb", "-f", deb, "Version"], capture_output=True, text=True).stdout.strip()
    check.equal("the package's Version field", version, field)
    folder = os.path.dirname(deb)
    changes = os.path.join(folder, f"sobrimex_{version}_{arch}.changes")
    dbgsym = os.path.join(folder, f"sobrimex-dbgsym_{version}_{arch}.deb")
    # lintian on the source package and both binary packages: nothing at all
    # (--pedantic and -I: every remark counts; the two overrides in debian/ say why).
    if check(f"{changes} beside the package", os.path.isfile(changes)):
        out = subprocess.run(["lintian", "-I", "--pedantic", "--tag-display-limit", "0", changes],
                             capture_output=True, text=True)
        remarks = [line for line in (out.stdout + out.stderr).splitlines() if re.match(r"^[EWIPXON]: ", line)]
        with open(changes) as f:
            checked = sorted(set(re.findall(r"sobrimex[^ ]*\.(?:dsc|deb)", f.read())))
        check(f"lintian -I --pedantic: nothing to say on {' '.join(checked)}", not remarks, "\n".join(remarks))
    # The debug symbols package: the program's and the print module's, by build ID.
    if check(f"debug symbols package {dbgsym}", os.path.isfile(dbgsym)):
        listing = subprocess.run(["dpkg-deb", "-c", dbgsym], capture_output=True, text=True).stdout
        check.equal("debug symbols in sobrimex-dbgsym", 2,
                    len(re.findall(r"/usr/lib/debug/\.build-id/.*\.debug$", listing, re.M)))


def stand_in_viewer(scratch):
    """A stand-in help viewer in scratch/bin (first on the program's PATH): records where it
    was started and its arguments, one line a start."""
    bin_dir = os.path.join(scratch, "bin")
    os.makedirs(bin_dir, exist_ok=True)
    calls = os.path.join(scratch, "help-calls")
    open(calls, "w").close()
    viewer = os.path.join(bin_dir, "xchm")
    with open(viewer, "w") as f:
        f.write(f"""#!/bin/sh
{{ printf '%s:' "$PWD"; for a in "$@"; do printf ' [%s]' "$a"; done; printf '\\n'; }} >>"{calls}"
""")
    os.chmod(viewer, 0o755)
    return viewer, calls


def test_installed_package(package, xserver, a11y_bus, print_server, scratch, shots, check):
    files, purge = package
    print(f"the package installed {len(files)} files")
    for path in INSTALLED:
        check(f"installed {path}", path in files)
    check.equal("man finds the manual page", "/usr/share/man/man1/sobrimex.1.gz",
                subprocess.run(["man", "-w", "sobrimex"], capture_output=True, text=True).stdout.strip())

    # --- The installed desktop entry and metainfo.
    out = subprocess.run(["desktop-file-validate", ENTRY], capture_output=True, text=True)
    check("desktop-file-validate on the installed entry", out.returncode == 0 and not (out.stdout + out.stderr).strip(),
          out.stdout + out.stderr)
    # --no-net: the screenshot's web address is not fetched (no network here).
    out = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", METAINFO], capture_output=True, text=True)
    check("appstreamcli validate --pedantic on the installed metainfo", out.returncode == 0, out.stdout + out.stderr)

    viewer, calls_file = stand_in_viewer(scratch)
    env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "CUPS_SERVER": print_server.socket}
    x = X(xserver)
    started = []
    try:
        # --- /usr/bin/sobrimex, started from another working folder.
        elsewhere = os.path.join(scratch, "elsewhere")
        os.makedirs(elsewhere)
        program = Program("/usr/bin/sobrimex", scratch, xserver, env, cwd=elsewhere)
        started.append(program)
        s = RecordSession(program, x, Reader(), print_server, shots, calls_file)

        expect = s.expecter(check, 10)

        shared_checks.first_results(check, expect, program.exam_dates())
        s.shot("01-installed-program")
        # The window names itself as the desktop entry says, so docks put it under that entry.
        wm_class = re.findall(r'"([^"]*)"', x.run("xprop", "-id", str(s.win["id"]), "WM_CLASS"))
        check.equal("the window's class against StartupWMClass", entry_key("StartupWMClass"),
                    wm_class[1] if len(wm_class) > 1 else "")

        s.type_record()
        shared_checks.typed_record_results(check, expect)
        surname = s.type_surname(expect)
        sheet = s.print_record(check, surname)
        if sheet:
            shared_checks.typed_record_sheet(check, sheet, surname, program.exam_dates())
            shared_checks.print_job(check, print_server, "PDF", sheet)
        s.about(check)
        s.focus()
        shared_checks.drink_list_starts_on_choice(check, s)

        def calls():
            with open(calls_file) as f:
                return f.read().splitlines()

        def viewer_line(n, what):
            try:
                wait_until(lambda: len(calls()) >= n, what, 10)
            except WaitTimeout:
                pass
            return (calls() + [""] * n)[n - 1]
        s.focus()
        x.key("F1")
        check.equal("viewer started by F1", f"{elsewhere}: [-c] [0] [/usr/share/sobrimex/sobrimex.chm]",
                    viewer_line(1, "F1 starts the help viewer"))
        # One viewer at a time: the next one starts once the stand-in has ended.
        wait_until(lambda: not program.children(), "the help viewer started by F1 has ended", 10)
        s.click(s.picture("Aide"))
        # The working folder holds no help file: the installed one, as F1 opens it.
        check.equal("viewer started by the Aide picture (working folder without help: the installed help)",
                    f"{elsewhere}: [/usr/share/sobrimex/sobrimex.chm]",
                    viewer_line(2, "the Aide picture starts the help viewer"))

        s.focus()
        s.click_window(*BACKGROUND, 3)
        s.answer("Return", "03-quit-question")
        shared_checks.exit_code(check, program)

        # --- A start from the desktop menu: the entry's Exec in the entry's Path, the
        # program found on PATH. The real viewer this time: its window must show the help
        # file's title, so the Aide picture's bare file name really found the installed file.
        menu_path, menu_exec = entry_key("Path"), entry_key("Exec")
        check.equal("the desktop entry's working folder", "/usr/share/sobrimex", menu_path)
        os.remove(viewer)
        title = help_title()
        real_viewer = subprocess.run(["sh", "-c", "command -v xchm"], capture_output=True).returncode == 0
        if not check("a real help viewer (xchm) and an Exec and Path in the installed desktop entry",
                     real_viewer and bool(menu_path) and bool(menu_exec)):
            return
        # Exec is a command line of words, without field codes here.
        menu = Program(None, scratch, xserver, env, "menu-program.log", command=shlex.split(menu_exec), cwd=menu_path)
        started.append(menu)
        m = RecordSession(menu, x, Reader(), print_server, shots, calls_file)
        m.focus()
        m.click(m.picture("Aide"))

        def viewer_window():
            # The viewer puts its own name before the file's title.
            return next((w for w in x.windows() if title in w["name"]), None)
        try:
            shown = wait_until(viewer_window, f"a window named {title!r} after the Aide picture of a menu start", 20)
            check(f"the Aide picture of a menu start opened the help: a window named {shown['name']!r}", True)
            m.shot("04-menu-start-help", shown["id"])
            viewer_pid = x.run("xdotool", "getwindowpid", str(shown["id"]), check=False).strip()
        except WaitTimeout as error:
            check("the Aide picture of a menu start opened the help", False,
                  f"{error}; windows: {'|'.join(w['name'] for w in x.windows())}")
            viewer_pid = ""
        m.focus()
        m.click_window(*BACKGROUND, 3)
        m.answer("Return", "05-menu-start-quit-question")
        try:
            menu.wait_exit(20, "the menu-started program ends after Oui")
            check("the menu-started program ended after Oui", True)
        except WaitTimeout as error:
            check("the menu-started program ended after Oui", False, str(error))
        # The viewer is a program of its own; it may outlive the record window.
        if viewer_pid.isdigit():
            subprocess.run(["kill", viewer_pid], check=False)
    finally:
        for program in reversed(started):
            program.stop()
        x.close()
        # --- apt-get purge: nothing of the package is left.
        result = purge()
        purged = result is not None and result.returncode == 0
        check("apt-get purge sobrimex", purged,
              "" if purged or result is None else "\n".join((result.stdout + result.stderr).splitlines()[-20:]))
        check("dpkg no longer knows sobrimex", "installed" not in subprocess.run(
            ["dpkg-query", "-W", "-f=${Status}", "sobrimex"], capture_output=True, text=True).stdout)
        check.equal("files of the package left after the purge", [],
                    [path for path in files if os.path.lexists(path)])
        for folder in ("/usr/share/sobrimex", "/usr/share/doc/sobrimex"):
            check(f"{folder} is gone", not os.path.exists(folder))
