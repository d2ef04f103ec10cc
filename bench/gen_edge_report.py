#!/usr/bin/env python3
"""Writes an English report of one log shaped to load the reader where ordinary reports do not.

  runs         --runs N continuation runs after one message, each of --run-lines lines and
               each ended by a text line, with no message line between them: the message's
               comment gathers every continuation text of the file.
  long-header  one log whose log number is --value-length characters long, followed by
               --rows message lines: the same long value on every row.

Example: python3 bench/gen_edge_report.py runs --runs 20000 -o /tmp/runs.txt
Python 3 standard library only; the output depends only on the options.
"""

import argparse
import sys

TITLE = "03.11.2026          Display Application Logs          1"
DASH = "-" * 60


def log_header(number):
    return [
        "Log number          " + number,
        "External ID         EXT-1",
        "Object              ZOBJ",
        "Subobject           ZSUB",
        "Date/Time/User      03.11.2026 14:05:09 JSMITH",
        DASH,
        "|Ms |T|Message Text                  |ID        |No. |",
        DASH,
    ]


def runs(args):
    lines = log_header("1") + ["|1|I|first message|ID|001|"]
    for r in range(args.runs):
        for k in range(args.run_lines):
            lines.append("|||c%d.%d|" % (r, k))
        lines.append("x")
    return lines


def long_header(args):
    lines = log_header("7" * args.value_length)
    for r in range(args.rows):
        lines.append("|%d|I|m|||" % (1 + r % 999))
    return lines


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("shape", choices=("runs", "long-header"))
    parser.add_argument("--runs", type=int, default=20000, metavar="N")
    parser.add_argument("--run-lines", type=int, default=1, metavar="K")
    parser.add_argument("--value-length", type=int, default=1000000, metavar="L")
    parser.add_argument("--rows", type=int, default=100000, metavar="N")
    parser.add_argument("-o", "--output", required=True, metavar="FILE")
    args = parser.parse_args(argv)
    body = runs(args) if args.shape == "runs" else long_header(args)
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join([TITLE, "", "Client 100", DASH] + body) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
