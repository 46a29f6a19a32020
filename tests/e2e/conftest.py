# SPDX-License-Identifier: GPL-3.0-or-later
"""Fixtures of the end-to-end runs: the servers a session needs, each private to the run,
and the program itself. Every wait is for a state, with a deadline (harness.wait_until).

Options (CTest passes them): --program PATH (the program), --shots DIR (screenshots kept
for a person to look at), --tool NAME=PATH (helper programs built with the tests), --deb
PATH (the package the installed-package session installs).
"""

import os
import shutil
import sys
import tempfile

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, HERE)

import harness  # noqa: E402
import servers  # noqa: E402


def pytest_addoption(parser):
    parser.addoption("--program", help="the program under test")
    parser.addoption("--shots", help="folder for the screenshots of the run")
    parser.addoption("--tool", action="append", default=[], help="NAME=PATH of a helper program")
    parser.addoption("--deb", help="the Debian package the installed-package session installs")


@pytest.fixture(scope="session")
def program_path(request):
    path = request.config.getoption("--program")
    if not path or not os.access(path, os.X_OK):
        pytest.fail(f"no program at {path!r} (--program)")
    return os.path.realpath(path)


@pytest.fixture(scope="session")
def tools(request):
    return dict(entry.split("=", 1) for entry in request.config.getoption("--tool"))


def each_test_and_module(name, *needs):
    """Declares a fixture twice: `name`, made for one test, and `module_<name>`, shared by
    the tests of one module, which drive one program in turn, each test a behaviour of
    its own. make(request, *needed) yields the fixture's value; the fixtures it needs are
    taken at the same scope."""
    def declare(make):
        for scope, prefix in (("function", ""), ("module", "module_")):
            def fixture(request, make=make, prefix=prefix):
                yield from make(request, *(request.getfixturevalue(prefix + need) for need in needs))
            globals()[prefix + name] = pytest.fixture(fixture, scope=scope, name=prefix + name)
        return make
    return declare


@each_test_and_module("scratch")
def _scratch(request):
    folder = tempfile.mkdtemp(prefix="sobrimex-e2e.")
    yield folder
    shutil.rmtree(folder, ignore_errors=True)


@each_test_and_module("shots", "scratch")
def _shots(request, scratch):
    folder = request.config.getoption("--shots") or os.path.join(scratch, "screenshots")
    os.makedirs(folder, exist_ok=True)
    yield folder


@each_test_and_module("xserver", "scratch")
def _xserver(request, scratch):
    """A private X server, 1280 x 1024 x 24, no window manager."""
    server = servers.Xvfb(scratch)
    yield server
    server.stop()


@each_test_and_module("print_server")
def _print_server(request):
    """A print server of this run only, with the cups-pdf queue PDF as its default."""
    server = servers.Cupsd([("PDF", True)])
    yield server
    server.stop()


@each_test_and_module("a11y_bus", "scratch", "xserver")
def _a11y_bus(request, scratch, xserver):
    """A private session bus with the accessibility bus on it."""
    bus = harness.A11yBus(scratch, xserver)
    yield bus.address
    bus.stop()


@each_test_and_module("launch", "scratch")
def _launch(request, scratch):
    """Starts the program (launch(display=..., **environment)) and ends it, if it still
    runs, after the test (or the module). The program gets French regional settings, a
    private HOME and runtime folder, the stand-in tools of scratch/bin first on its PATH,
    and a clock of its own (harness.Program)."""
    started = []

    def start(xserver=None, extra_env=None, program=None, log_name="program.log", command=None, cwd=None,
              clock=None, real_clock=False):
        if program is None and command is None:
            program = request.getfixturevalue("program_path")
        session = harness.Program(program, scratch, xserver, extra_env or {}, log_name, command, cwd, clock,
                                  real_clock)
        started.append(session)
        return session
    yield start
    for session in reversed(started):
        session.stop()


@pytest.fixture
def check():
    """check(what, ok, detail) and check.equal(what, expected, actual): checks that let
    the run go on; the test fails at the end if any failed."""
    checks = harness.Checks()
    yield checks
    if checks.failed:
        pytest.fail(f"{len(checks.failed)} check(s) failed:\n  " + "\n  ".join(checks.failed), pytrace=False)
