"""Shared helpers for the master-data content generator.

The game's master tables are authored here as Python data and written out as
readable CSV files (one row per line) under Classes/data/csv/. The build joins
the lines with "<EOL>". Cells never hold an ASCII comma, except the last cells
of an achievement row, which the table rebuilds into one description.
"""
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CSV_DIR = os.path.join(ROOT, "Classes", "data", "csv")


def cell(value):
    text = "" if value is None else str(value)
    if "\n" in text or "\r" in text:
        raise ValueError("line break in cell: %r" % text)
    return text


def write_table(name, titles, rows, hints=None, allow_comma_tail=False):
    """Writes <name>.csv: the table name row, the width-hint row, the titles, the rows."""
    width = len(titles)
    head1 = [name] + [""] * (width - 1)
    head2 = hints if hints is not None else [""] * width
    lines = [head1, head2, titles]
    for row in rows:
        cells = [cell(v) for v in row]
        if not allow_comma_tail:
            for c in cells:
                if "," in c:
                    raise ValueError("ASCII comma in %s: %r" % (name, c))
        lines.append(cells)
    os.makedirs(CSV_DIR, exist_ok=True)
    with open(os.path.join(CSV_DIR, name + ".csv"), "w", encoding="utf-8", newline="\n") as f:
        for line in lines:
            f.write(",".join(line) + "\n")
