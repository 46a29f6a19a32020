# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end runs take from the program's own tables in the source tree it is
built from, never from a copy: its title, the record window's client size and the record
window's layout rows (record_window/layout.h), whose kinds tell, for one, which fields
are drop-down lists."""

import glob
import os
import re

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def _source(pattern, what, folders):
    """The first match of pattern in the program's headers below the folders."""
    for folder in folders:
        for path in sorted(glob.glob(os.path.join(ROOT, folder, "**", "*.h"), recursive=True)):
            with open(path, encoding="utf-8") as f:
                found = re.search(pattern, f.read())
            if found:
                return found
    raise LookupError(f"{what}: not found in the program's headers under {', '.join(folders)}")


def layout_rows():
    """The record window's components as the program lays them out: name -> dict of kind,
    box (x, y, width, height), accessible name and command."""
    rows = {}
    with open(os.path.join(ROOT, "record_window", "layout.h"), encoding="utf-8") as f:
        for line in f:
            m = re.search(r'\{\.name = "(\w+)", \.kind = CK::(\w+), \.box = \{(\d+), (\d+), (\d+), (\d+)\}', line)
            if not m:
                continue
            name_m = re.search(r'\.accessibleName = "([^"]*)"', line)
            command_m = re.search(r"\.command = Command::(\w+)", line)
            rows[m[1]] = dict(kind=m[2], box=tuple(int(v) for v in m.group(3, 4, 5, 6)),
                              accessible=name_m[1] if name_m else None, command=command_m[1] if command_m else None)
    if not rows:
        raise LookupError("no layout rows in record_window/layout.h")
    return rows


ROWS = layout_rows()
# The program's name, the title of its windows and boxes.
TITLE = _source(r'kApplicationTitle = "([^"]+)"', "the application title", ["desktop", "window_base", "app", "shell"])[1]
# The record window's client area.
RECORD_SIZE = tuple(int(_source(rf"kClient{side} = (\d+);", f"the record window's client {side.lower()}",
                                ["record_window"])[1]) for side in ("Width", "Height"))
# The accessible names of the drop-down lists.
LISTS = tuple(row["accessible"] for row in ROWS.values() if row["kind"] == "List")
