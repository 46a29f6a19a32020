#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A long random session against the real program: 10,000 random key presses, clicks
# anywhere in the record window, pastes of random text and holds of the spin arrows, on
# a private X server. The program must stay alive, and every message box it shows must
# carry one of its own messages. Not part of ctest (it takes several minutes).
#
#   cmake --build BUILD --target sobrimex
#   bench/random_session/random_session.sh BUILD [EVENTS] [SEED]
#
# Writes bench/random_session/RESULTS.md, keeps the screenshots of the boxes it read
# under BUILD/screenshots/random_session/. Questions are answered Non (Escape), never
# Oui; the print server is kept out (CUPS_SERVER points nowhere). Message boxes are read
# through the accessibility tree, by OCR (tesseract, French; scripts/install-deps.sh
# installs it) when a box is not there. Exit code 0 when the program stayed alive, every box matched
# and the final quit (right-click, Oui) ended it with exit code 0.
set -uo pipefail
build=$(cd "${1:?usage: random_session.sh BUILD [EVENTS] [SEED]}" && pwd)
events=${2:-10000}
seed=${3:-20241215}
here=$(cd "$(dirname "$0")" && pwd)
program=$build/shell/sobrimex
[ -x "$program" ] || { echo "no program at $program: build the target sobrimex" >&2; exit 1; }
shots=$build/screenshots/random_session
rm -rf "$shots"
mkdir -p "$shots"
json=$shots/results.json

/usr/bin/python3 "$here/random_session.py" "$program" "$json" --events "$events" --seed "$seed" --shots "$shots"
status=$?
[ -s "$json" ] || { echo "the session wrote no results" >&2; exit 1; }

python3 - "$json" "$here/RESULTS.md" "$status" <<'PY'
import json, sys, time, os
d = json.load(open(sys.argv[1]))
status = int(sys.argv[3])
rows = [
    ("events sent", d["events"]), ("xdotool batches", d["batches"]), ("key presses", d["keys"]),
    ("left clicks", d["left_clicks"]), ("right clicks", d["right_clicks"]), ("pastes", d["pastes"]),
    ("spin arrow holds", d["spin_holds"]), ("questions answered Non", d["questions_answered_non"]),
    ("message boxes read", d["message_boxes"]),
    ("boxes read in the accessibility tree / by OCR", "%d / %d" % (d["boxes_read_by"]["accessibility tree"], d["boxes_read_by"]["ocr"])),
    ("boxes not one of the program's messages", len(d["unmatched_boxes"])),
    ("About windows shown / closed by a right-click", "%d / %d" % (d["about_shown"], d["about_closed_by_right_click"])),
    ("edit menus and opened lists closed", d["popups_closed"]),
    ("help viewer starts (stand-in)", d["help_viewer_starts"]), ("link openings (stand-in)", d["link_openings"]),
    ("other windows", len(d["other_windows"])),
    ("program alive at the end", d["alive"]), ("exit code after the final quit", d["exit_code"]),
    ("duration (s)", d["seconds"]), ("seed", d["seed"]),
]
with open(sys.argv[2], "w") as f:
    f.write("# Random session\n\n")
    f.write("Run by `bench/random_session/random_session.sh` on %s: %s.\n\n" % (
        time.strftime("%Y-%m-%d", time.gmtime()), "passed" if status == 0 else "FAILED"))
    f.write("| What | Count |\n|---|---|\n")
    for name, value in rows:
        f.write("| %s | %s |\n" % (name, value))
    f.write("\nMessage boxes by message:\n\n")
    for name, count in sorted(d["boxes_by_message"].items()):
        f.write("- %s: %d\n" % (name, count))
    if not d["boxes_by_message"]:
        f.write("- none\n")
    if d["unmatched_boxes"]:
        f.write("\nBoxes that matched none of the program's messages (text as read):\n\n")
        for b in d["unmatched_boxes"]:
            f.write("- `%s` (%s)\n" % (b["text"], os.path.basename(b["screenshot"])))
    if d["other_windows"]:
        f.write("\nOther windows:\n\n")
        for w in d["other_windows"]:
            f.write("- %s\n" % (w,))
    f.write("\nA box that pops up in the middle of a batch and is dismissed there by a random Enter,\n"
            "Space or Escape is not read; the boxes counted are those still open between batches.\n")
print(open(sys.argv[2]).read())
PY
exit "$status"
