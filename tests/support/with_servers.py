#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a command against servers of its own, started before it and ended after it.

    with_servers.py [--xvfb] [--cupsd QUEUE[,QUEUE...]] [--default QUEUE] [--rejecting QUEUE]
                    -- COMMAND [ARG...]

--xvfb     a private X server (1280 x 1024 x 24): DISPLAY is set to it, XVFB_PID to its
           process (a test that takes the display away ends it).
--cupsd    a private print server with these cups-pdf queues: CUPS_SERVER names its
           socket, SOBRIMEX_TEST_PDF_DIR the folder its queues write to, HOME a folder of
           its own (no per-user default), PRIVATE_CUPS_QUEUE the first queue.
--default  the server-wide default queue (none when not given).
--rejecting  a queue that rejects every job (cupsreject), as a printer that takes no work.

The command's exit code is returned; 77 (a test's skip code) when a package the servers
need is missing.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import servers  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--xvfb", action="store_true")
    parser.add_argument("--cupsd")
    parser.add_argument("--default")
    parser.add_argument("--rejecting")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command")

    env = dict(os.environ)
    started = []
    scratch = tempfile.mkdtemp(prefix="sobrimex-servers.")
    try:
        if args.xvfb:
            x = servers.Xvfb(scratch)
            started.append(x)
            env["DISPLAY"] = x.display
            env["XVFB_PID"] = str(x.process.pid)
        if args.cupsd:
            queues = args.cupsd.split(",")
            try:
                cups = servers.Cupsd([(q, q == args.default) for q in queues])
            except RuntimeError as error:
                if "missing" in str(error):
                    print(f"SKIPPED: {error}", file=sys.stderr)
                    return 77
                raise
            started.append(cups)
            if args.rejecting:
                subprocess.run(["cupsreject", "-h", cups.socket, args.rejecting], check=True)
            env.update(cups.env())
            env["PRIVATE_CUPS_QUEUE"] = queues[0]
            for name in ("PRINTER", "LPDEST"):
                env.pop(name, None)
        return subprocess.call(command, env=env)
    finally:
        for server in reversed(started):
            server.stop()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
