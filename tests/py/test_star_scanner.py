"""The STAR scanner against gemmi's CIF reader on every real NEF, NMR-STAR and
mmCIF file of the shared data folder: the same blocks, save frames, items and
loops, every tag and value equal as strings (quotes and text-field ';' lines
removed), quoted values told from bare ones, the lines of items, loops and
frames those gemmi gives, and every row on the line where its first value
stands. No file may give a scanner problem. The one UTF-16 file is compared
after its conversion to UTF-8; scanned raw it gives a single problem.

gemmi reads CIF, a subset of STAR: before it reads an NMR-STAR file the test
removes the stop_ lines, quotes the bare $frame references and puts a data_
line in front of a file without one. The scanner reads the file as it is.

Usage: test_star_scanner.py QUILLON_BINARY LIB_DIR DATA_DIR
Environment: QUILLON_STAR_DUMP (the scanner's dump tool), QUILLON_SHARED_DATA
(the shared data folder; the test is skipped, status 77, when it is absent)."""
import glob
import os
import re
import subprocess
import sys
import tempfile

import gemmi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_support import shared_data  # noqa: E402



def unquoted(raw):
    """A gemmi value as (text, quoted): without its quotes or text-field lines."""
    if raw[:1] in ("'", '"'):
        return raw[1:-1], True
    if raw[:1] == ";":
        body = raw[1:-2] if raw.endswith("\n;") else raw[1:-1]
        if body.endswith("\r"):
            body = body[:-1]
        return body, True
    return raw, False


def for_gemmi(text):
    """The text in the CIF subset gemmi reads, the lines it adds in front and
    whether it adds a data_ line."""
    text = re.sub(r"(?m)^[ \t]*stop_[ \t]*\r?$", "", text)
    text = re.sub(r"(?m)(^|(?<=[ \t]))\$(\S*)", r"'$\2'", text)
    if re.search(r"(?m)^\s*data_", text):
        return text, 0, False
    if not text.startswith(";"):
        return "data_added " + text, 0, True
    return "data_added\n" + text, 1, True


def gemmi_events(text):
    """Blocks, frames, items, loops and rows as the scanner reports them."""
    cif_text, shift, added = for_gemmi(text)
    doc = gemmi.cif.read_string(cif_text)
    events = []

    def value(raw):
        text, quoted = unquoted(raw)
        if raw.startswith("'$"):   # quoted above for gemmi only
            quoted = False
        return text, quoted

    def walk(items):
        for item in items:
            line = item.line_number - shift
            if item.pair:
                tag, raw = item.pair
                events.append(("I", line, tag, value(raw)))
            elif item.loop:
                loop = item.loop
                events.append(("L", line, tuple(loop.tags)))
                width = loop.width()
                values = list(loop.values)
                for r in range(loop.length()):
                    events.append(("R", None, tuple(value(v) for v in values[r * width:(r + 1) * width])))
            elif item.frame:
                events.append(("F", line, item.frame.name))
                walk(item.frame)
                events.append(("f", None, item.frame.name))

    for block in doc:
        if not added:
            events.append(("B", None, block.name))
        walk(block)
    return events


def unescape(field):
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "r": "\r", "n": "\n"}.get(m.group(1), m.group(1)), field)


def scanner_output(dump, path):
    out = subprocess.run([dump, path], capture_output=True, timeout=600)
    if out.returncode != 0:
        raise RuntimeError("%s failed on %s: %s" % (dump, path, out.stderr.decode(errors="replace")))
    records = []
    for line in out.stdout.decode("utf-8", errors="surrogateescape").split("\n"):
        if line:
            kind, number, *fields = line.split("\t")
            records.append((kind, int(number), [unescape(f) for f in fields]))
    return records


def word(field):
    return (field[1:], True) if field.startswith("=") else (field, False)


def scanner_events(records):
    events = []
    for kind, line, fields in records:
        if kind == "B":
            events.append(("B", None, fields[0]))
        elif kind == "F":
            events.append(("F", line, fields[0]))
        elif kind == "f":
            events.append(("f", None, fields[0]))
        elif kind == "I":
            events.append(("I", line, word(fields[0])[0], word(fields[1])))
        elif kind == "L":
            events.append(("L", line, tuple(word(f)[0] for f in fields)))
        elif kind == "R":
            events.append(("R", None, tuple(word(f) for f in fields)))
    return events


def rows_on_their_lines(records, lines):
    """Every item's tag and every row's first value stand on the line given."""
    bad = []
    for kind, number, fields in records:
        if kind in ("I", "R"):
            text, quoted = word(fields[0])
            first = text.split("\n")[0]
            if not (0 < number <= len(lines)) or first not in lines[number - 1]:
                bad.append("%s at line %d: %r" % (kind, number, first[:40]))
    return bad


def compare(name, dump, path, text):
    """Failures found for one file (a list of messages)."""
    records = scanner_output(dump, path)
    problems = [r for r in records if r[0] == "P"]
    if problems:
        return ["%s: scanner problem at line %d: %s" % (name, p[1], p[2][0]) for p in problems[:5]]
    mine, theirs = scanner_events(records), gemmi_events(text)
    failures = []
    for i, (a, b) in enumerate(zip(mine, theirs)):
        if a != b:
            failures.append("%s: event %d differs:\n  scanner %r\n  gemmi   %r" % (name, i, a[:4], b[:4]))
            break
    if len(mine) != len(theirs):
        failures.append("%s: %d events from the scanner, %d from gemmi" % (name, len(mine), len(theirs)))
    bad = rows_on_their_lines(records, text.split("\n"))
    if bad:
        failures.append("%s: %d rows not on their line, first %s" % (name, len(bad), bad[0]))
    rows = sum(1 for e in mine if e[0] == "R")
    values = sum(len(e[2]) for e in mine if e[0] == "R") + sum(1 for e in mine if e[0] == "I")
    print("%-40s %7d rows %8d values  %s" % (name, rows, values, "differs" if failures else "same as gemmi"))
    return failures


def main():
    dump = os.environ.get("QUILLON_STAR_DUMP", "")
    shared = shared_data()
    if not os.path.isfile(dump):
        print("the scanner's dump tool is missing: %r" % dump)
        return 1
    files = sorted(p for ext in ("nef", "str", "cif")
                   for p in glob.glob(os.path.join(shared, "**", "*." + ext), recursive=True))
    failures = []
    for path in files:
        name = os.path.relpath(path, shared)
        raw = open(path, "rb").read()
        if raw[:2] in (b"\xff\xfe", b"\xfe\xff"):
            records = scanner_output(dump, path)
            if [r[0] for r in records] != ["P"] or "UTF-16" not in records[0][2][0]:
                failures.append("%s: raw UTF-16 should give one problem, got %r" % (name, records[:3]))
            text = raw.decode("utf-16")
            with tempfile.NamedTemporaryFile("wb", suffix=".str", delete=False) as f:
                f.write(text.encode("utf-8"))
            try:
                failures += compare(name + " (as UTF-8)", dump, f.name, text)
            finally:
                os.unlink(f.name)
        else:
            failures += compare(name, dump, path, raw.decode("utf-8"))
    if not files:
        failures.append("no NEF, NMR-STAR or mmCIF file under %s" % shared)
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
