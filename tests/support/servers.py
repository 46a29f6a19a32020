# SPDX-License-Identifier: GPL-3.0-or-later
"""The servers the program's tests run it against, one way to start each.

- Xvfb: a private X server; it picks a free display itself (-displayfd), so servers that
  start at the same moment never meet on one display.
- Cupsd: a private print server with its own configuration, socket, spool and PDF folder,
  reached through CUPS_SERVER=<socket>. No job of another run can land in its queues, and
  the machine's own print server is neither needed nor touched.

Every wait is for a state, with a deadline: wait_until().
"""

import csv
import os
import pwd
import shutil
import signal
import subprocess
import tempfile
import time
import urllib.parse

SCREEN = (1280, 1024)


class WaitTimeout(AssertionError):
    pass


def wait_until(predicate, description, timeout=10.0, interval=0.05):
    """Polls predicate until it gives a true value and returns that value; fails after
    timeout seconds, saying what was waited for."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise WaitTimeout(f"{description}: not within {timeout:g} s")
        time.sleep(interval)


def stop_process(process, timeout=5.0):
    """Ends a process we started: TERM, then KILL once the deadline has passed."""
    if process is None or process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def _quiet(log_path):
    return dict(stdin=subprocess.DEVNULL, stdout=open(log_path, "wb"), stderr=subprocess.STDOUT)


class Xvfb:
    """A private X server, 1280 x 1024, 24 bits, no TCP."""

    def __init__(self, folder, size=SCREEN):
        self.folder = folder
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size[0]}x{size[1]}x24", "-nolisten", "tcp",
             # By default the server resets when its last client leaves, and a client that
             # connects meanwhile (a program right after the one before it ended) is refused.
             "-noreset"],
            pass_fds=(write_end,), **_quiet(os.path.join(folder, "xvfb.log")))
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            # Xvfb writes the number and a newline once it accepts clients; EOF means it ended.
            while not number.endswith(b"\n"):
                byte = pipe.read(1)
                if not byte:
                    break
                number += byte
        if not number.strip():
            self.stop()
            raise RuntimeError("Xvfb did not start: " + self.log())
        self.display = ":" + number.decode().strip()

    def log(self):
        with open(os.path.join(self.folder, "xvfb.log"), errors="replace") as f:
            return f.read()

    def stop(self):
        stop_process(self.process)


class TilingWindowManager:
    """i3 on a display, every window tiled whatever it asks for; up once it has announced
    itself on the root window."""

    CONFIG = """# i3 config file (v4)
font pango:monospace 8
for_window [class=".*"] floating disable
"""

    def __init__(self, folder, display):
        if not os.access("/usr/bin/i3", os.X_OK):
            raise RuntimeError("i3 is missing (scripts/install-deps.sh installs it)")
        config = os.path.join(folder, "i3.conf")
        with open(config, "w") as f:
            f.write(self.CONFIG)
        env = dict(os.environ, DISPLAY=display)
        self.process = subprocess.Popen(["i3", "-c", config], env=env, **_quiet(os.path.join(folder, "i3.log")))

        def announced():
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
                                 text=True).stdout
            return "window id" in out
        try:
            wait_until(announced, "i3 manages the screen", 10)
        except WaitTimeout:
            self.stop()
            raise

    def stop(self):
        stop_process(self.process)


CUPSD = "/usr/sbin/cupsd"
CUPS_PDF_PPD = "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd"
CUPS_PDF_CONF = "/etc/cups/cups-pdf.conf"


class Cupsd:
    """A print server of this run only, with cups-pdf queues writing into its own folder.

    cups-pdf reads its settings from /etc/cups/cups-pdf.conf, whatever the server's
    ServerRoot: the server runs in a mount namespace of its own where a private copy is
    bound over that file, so its queues write to self.pdf_dir and spool in this folder."""

    def __init__(self, queues=(("PDF", True),)):
        missing = [what for what, there in (
            ("cupsd", os.access(CUPSD, os.X_OK)),
            ("lpadmin", shutil.which("lpadmin")),
            ("ipptool", shutil.which("ipptool")),
            ("the cups-pdf driver", os.path.exists(CUPS_PDF_CONF)),
            ("unshare", shutil.which("unshare"))) if not there]
        if missing:
            raise RuntimeError("missing for a private print server: " + ", ".join(missing)
                               + " (scripts/install-deps.sh installs them)")
        # A short path: the socket's name must fit a Unix socket address.
        self.folder = tempfile.mkdtemp(prefix="sbx-cups.", dir="/tmp")
        self.socket = os.path.join(self.folder, "cups.sock")
        self.pdf_dir = os.path.join(self.folder, "pdf")
        self.home = os.path.join(self.folder, "home")
        self.queues = [name for name, _ in queues]
        self.process = None
        etc = os.path.join(self.folder, "etc")
        for sub in ("etc/ppd", "etc/ssl", "spool/tmp", "cache", "state/certs", "log", "pdf-spool", "home"):
            os.makedirs(os.path.join(self.folder, sub))
        os.makedirs(self.pdf_dir)
        # The filters run as the server's unprivileged user: they read the spooled
        # documents and write their temporary files here.
        os.chmod(self.folder, 0o755)
        os.chmod(os.path.join(self.folder, "spool", "tmp"), 0o1777)
        with open(os.path.join(etc, "cupsd.conf"), "w") as f:
            f.write(f"""LogLevel warn
Listen {self.socket}
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
""")
        with open(os.path.join(etc, "cups-files.conf"), "w") as f:
            f.write(f"""ServerRoot {etc}
RequestRoot {self.folder}/spool
TempDir {self.folder}/spool/tmp
CacheDir {self.folder}/cache
StateDir {self.folder}/state
ErrorLog {self.folder}/log/error_log
AccessLog {self.folder}/log/access_log
PageLog {self.folder}/log/page_log
SystemGroup root
""")
        with open(os.path.join(etc, "cups-pdf.conf"), "w") as f:
            f.write(f"""Out {self.pdf_dir}
Spool {self.folder}/pdf-spool
AnonDirName {self.pdf_dir}
Log {self.folder}/log
Grp root
DecodeHexStrings 1
""")
        command = (f"mount --bind {etc}/cups-pdf.conf {CUPS_PDF_CONF} && "
                   f"exec {CUPSD} -f -c {etc}/cupsd.conf -s {etc}/cups-files.conf")
        self.pid_file = os.path.join(self.folder, "cupsd.pid")
        # A test may stop the server under a running program and start it again, with
        # its queues: "$SOBRIMEX_TEST_CUPSD_CONTROL" stop | start, each returning once
        # the server has ended or answers; or make it hang and wake (hang | wake).
        self.control = os.path.join(self.folder, "cupsd-control")
        with open(self.control, "w") as f:
            f.write(f"""#!/bin/sh
case "$1" in
  start)
    unshare --mount --propagation private sh -c '{command}' </dev/null >>{self.folder}/log/cupsd.out 2>&1 &
    echo $! >{self.pid_file}
    i=0
    while [ $i -lt 300 ]; do
      lpstat -h {self.socket} -r 2>/dev/null | grep -q 'is running' && exit 0
      kill -0 "$(cat {self.pid_file})" 2>/dev/null || exit 1
      sleep 0.1; i=$((i + 1))
    done
    exit 1 ;;
  stop)
    pid=$(cat {self.pid_file} 2>/dev/null) || exit 0
    kill -TERM "$pid" 2>/dev/null
    i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    kill -KILL "$pid" 2>/dev/null
    rm -f {self.pid_file}
    exit 0 ;;
  hang)
    kill -STOP "$(cat {self.pid_file})"; exit $? ;;
  wake)
    kill -CONT "$(cat {self.pid_file})"; exit $? ;;
esac
echo "usage: cupsd-control start|stop|hang|wake" >&2
exit 2
""")
        os.chmod(self.control, 0o755)
        self.process = subprocess.Popen(["unshare", "--mount", "--propagation", "private", "sh", "-c", command],
                                        **_quiet(os.path.join(self.folder, "log", "cupsd.out")))
        with open(self.pid_file, "w") as f:
            f.write(f"{self.process.pid}\n")
        try:
            wait_until(self._answers, "the private print server answers", 30)
            for name, default in queues:
                self._lpadmin("-p", name, "-E", "-v", "cups-pdf:/", "-m", CUPS_PDF_PPD, "-o", "TitlePref=1",
                              # The PostScript step before cups-pdf goes through pdftocairo: the
                              # default renderer turns the fonts into Type 3 glyphs and the texts
                              # of the sheet could no longer be read back.
                              "-o", "pdftops-renderer-default=pdftocairo")
                if default:
                    self._lpadmin("-d", name)
            if not any(default for _, default in queues):
                # A new server may take its first queue as its default: this one must have none.
                if self.default_queue():
                    self._lpadmin("-d", "")
        except Exception:
            self.stop()
            raise

    def _answers(self):
        if self.process.poll() is not None:
            raise RuntimeError("the private print server ended at start-up: " + self.log())
        return subprocess.run(["lpstat", "-h", self.socket, "-r"], capture_output=True,
                              text=True).stdout.find("is running") >= 0

    def _lpadmin(self, *args):
        result = subprocess.run(["lpadmin", "-h", self.socket, *args], capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError(f"lpadmin {' '.join(args)}: {result.stderr.strip()}")

    def default_queue(self):
        out = subprocess.run(["lpstat", "-h", self.socket, "-d"], capture_output=True, text=True).stdout
        prefix = "system default destination: "
        return next((line[len(prefix):].strip() for line in out.splitlines() if line.startswith(prefix)), "")

    def env(self):
        """What a client of this server needs: the socket, and a HOME whose lpoptions
        name no other default. PRINTER and LPDEST would override the server's default."""
        return {"CUPS_SERVER": self.socket, "SOBRIMEX_TEST_CUPS_SOCKET": self.socket,
                "SOBRIMEX_TEST_PDF_DIR": self.pdf_dir, "HOME": self.home,
                "SOBRIMEX_TEST_CUPSD_CONTROL": self.control}

    def queue_uri(self, queue):
        return f"ipp://{urllib.parse.quote(self.socket, safe='')}/printers/{queue}"

    def jobs(self, queue, which="completed", job=None):
        """The queue's jobs as the server records them, [(id, name)]: which-jobs
        completed, not-completed or all; or the one job of that number."""
        here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "record_sheet")
        user = pwd.getpwuid(os.geteuid()).pw_name
        args = ["ipptool", "-c", "-d", f"user={user}"]
        if job is None:
            args += ["-d", f"which={which}", self.queue_uri(queue), os.path.join(here, "get-jobs.test")]
        else:
            args += ["-d", f"job={job}", self.queue_uri(queue), os.path.join(here, "get-job.test")]
        out = subprocess.run(args, capture_output=True, text=True, env=dict(os.environ, **self.env())).stdout
        found = []
        for row in csv.reader(out.splitlines()[1:]):
            if len(row) >= 2 and row[0].isdigit():
                found.append((int(row[0]), row[1]))
        return found

    def hang(self):
        """The server stops answering, its socket still there: SIGSTOP, as a server that
        hangs, or one on a network that has gone away."""
        subprocess.run([self.control, "hang"], stdin=subprocess.DEVNULL, check=True)

    def wake(self):
        """The hung server answers again, and deals with what came meanwhile."""
        subprocess.run([self.control, "wake"], stdin=subprocess.DEVNULL, check=True)

    def log(self):
        text = ""
        for name in ("log/cupsd.out", "log/error_log"):
            try:
                with open(os.path.join(self.folder, name), errors="replace") as f:
                    text += f.read()
            except OSError:
                pass
        return text

    def stop(self):
        # A hung server takes its TERM only once it runs again.
        subprocess.run([self.control, "wake"], stdin=subprocess.DEVNULL, capture_output=True)
        stop_process(self.process, 10)
        # A server started again by the control command is no child of ours.
        try:
            with open(self.pid_file) as f:
                restarted = int(f.read().strip() or 0) != self.process.pid
        except (OSError, ValueError):
            restarted = False
        if restarted:
            subprocess.run([self.control, "stop"], stdin=subprocess.DEVNULL, capture_output=True)
        shutil.rmtree(self.folder, ignore_errors=True)
