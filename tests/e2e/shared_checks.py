# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks every platform's session makes of the program, whatever drives it: what the
record window shows first, a record typed and calculated, a printed sheet, the About
window, Quit. A session gives the means (reading a field, typing, clicking, answering
the question) and these say what must hold."""

import os
import subprocess

FIRST_RESULTS = {"Quantité d'alcool": "5", "Valeur calorique": "35", "Alcoolémie": "0,101317122593718"}
# A weight of 80 and Féminin on the first record, then Calculer.
TYPED_RESULTS = {"Quantité d'alcool": "5", "Valeur calorique": "35", "Alcoolémie": "0,104166666666667",
                 "Poids": "80"}
JOB_NAME = " Aperçu avant impression"


def first_results(check, expect, exam_dates):
    """expect(field, text): waits until the field shows the text (or one of a tuple of
    texts), then checks it. exam_dates: the dates the program can show, from the clock it
    was given (harness.Program.exam_dates)."""
    for field, text in FIRST_RESULTS.items():
        expect(field, text)
    expect("Date de l'examen", tuple(exam_dates))


def typed_record_results(check, expect):
    for field, text in TYPED_RESULTS.items():
        expect(field, text)


def drink_list_starts_on_choice(check, s):
    """Opened by a click, the drink list starts on its chosen entry: Entrée keeps it, Down
    moves from it (from the start's "Vin rosé"). Leaves "Vin rouge" chosen."""
    check.equal("drink at start", "Vin rosé", s.text("Type d'alcool"))
    popup = s.open_list("Type d'alcool")
    s.shot("opened-drink-list", popup["id"])
    s.x.key("Return")
    s.list_closed(popup, "Entrée closes the drink list")
    check.equal("Entrée keeps the chosen drink", "Vin rosé", s.text("Type d'alcool"))
    popup = s.open_list("Type d'alcool")
    s.x.key("Down", "Return")
    s.list_closed(popup, "Entrée closes the drink list")
    check.equal("Down moves from the chosen drink", "Vin rouge", s.text("Type d'alcool"))


def sheet_text(pdf):
    return subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout


def typed_record_sheet(check, pdf, surname, exam_dates):
    """The sheet of the typed record, under the surname of this run, dated as the program's
    clock gives (exam_dates: as for first_results)."""
    text = sheet_text(pdf)
    for expected in (surname, "Féminin", "Vin rosé", "80", "2,5", "250", "35", "0,104",
                     "Evaluation de la consommation alcoolique", "Alcoolémie", "Densité de l' alccol"):
        check(f"sheet shows {expected!r}", expected in text)
    check(f"sheet dated {' or '.join(exam_dates)}", any(date in text for date in exam_dates))


def find_sheet(pdf_dir, text):
    """The PDF of the print server's folder that holds text, once its size is stable."""
    for name in sorted(os.listdir(pdf_dir)):
        path = os.path.join(pdf_dir, name)
        if name.endswith(".pdf") and text in sheet_text(path):
            return path
    return None


def print_job(check, cups, queue, pdf):
    """The job the sheet came from, as the print server records it: completed, and named
    after the report."""
    number = pdf.rsplit("-job_", 1)[-1].removesuffix(".pdf")
    if not check(f"the sheet's file name {os.path.basename(pdf)} gives its job number", number.isdigit()):
        return
    from servers import wait_until
    try:
        wait_until(lambda: any(job == int(number) for job, _ in cups.jobs(queue, "completed")),
                   f"job {number} is among the completed jobs", 30)
        check(f"job {number} is among the completed jobs", True)
    except AssertionError as error:
        check(f"job {number} is among the completed jobs", False, str(error))
    names = [name for job, name in cups.jobs(queue, job=int(number))]
    check.equal(f"document name of job {number}", [JOB_NAME], names)


BACKGROUND = (20, 300)  # a spot of bare gradient, left of every caption


def record_geometry(check, x, window_id):
    """The record window as X sees it: its client size, centred, no border. No title bar:
    a window with a caption would be taller than its client by the caption."""
    from harness import RECORD_SIZE, SCREEN
    info = x.run("xwininfo", "-id", str(window_id))

    def info_field(label):
        return next((line.split(":", 1)[1].strip() for line in info.splitlines()
                     if line.strip().startswith(label + ":")), "")
    check.equal("client width", str(RECORD_SIZE[0]), info_field("Width"))
    check.equal("client height", str(RECORD_SIZE[1]), info_field("Height"))
    check.equal("left edge (centred)", str((SCREEN[0] - RECORD_SIZE[0]) // 2), info_field("Absolute upper-left X"))
    check.equal("top edge (centred)", str((SCREEN[1] - RECORD_SIZE[1]) // 2), info_field("Absolute upper-left Y"))
    check.equal("border width", "0", info_field("Border width"))


def background_gradient(check, picture):
    """The background in a screenshot of the record window: the top row maroon, the
    bottom row orange, a bare column only darkening."""
    from harness import RECORD_SIZE, colours, column
    check.equal("top row colours", ["128,0,0"], colours(picture, f"{RECORD_SIZE[0]}x1+0+0"))
    check.equal("bottom row colours", ["230,115,0"], colours(picture, f"{RECORD_SIZE[0]}x1+0+{RECORD_SIZE[1] - 1}"))
    rows = column(picture, BACKGROUND[0], RECORD_SIZE[1])
    check("the background column runs from maroon to orange without a step back",
          len(rows) == RECORD_SIZE[1] and all(b[0] >= a[0] and b[1] >= a[1] and b[2] == 0 for a, b in zip(rows, rows[1:])))


ABOUT_SIZE = (401, 236)


def about_centred(check, window, screen):
    check.equal("About window position (centred)",
                ((screen[0] - ABOUT_SIZE[0]) // 2, (screen[1] - ABOUT_SIZE[1]) // 2), (window["x"], window["y"]))
    check.equal("About window size", ABOUT_SIZE, (window["width"], window["height"]))


def exit_code(check, program, timeout=20):
    from servers import WaitTimeout
    try:
        code = program.wait_exit(timeout, "the program ends after Oui")
    except WaitTimeout as error:
        check("the program ends after Oui", False, str(error))
        return
    # A program that fails on its way out says why on its standard error, if anywhere:
    # the report carries its last lines.
    check("exit code after Oui", code == 0,
          "" if code == 0 else f"expected 0, got {code!r}; the program's last lines:\n{program.log(20)}")
