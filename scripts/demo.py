#!/usr/bin/env python3
"""Runs the engine under Wine as a user would and reports what it showed."""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from wine_harness import WineSession

parser = argparse.ArgumentParser()
parser.add_argument("--engine", required=True)
parser.add_argument("--wine-base", required=True)
parser.add_argument("--artifacts", required=True)
options = parser.parse_args()

with WineSession(options.wine_base, options.artifacts, "demo") as wine:
    for arguments in ([], ["/?"]):
        label = "run%d" % (len(arguments) + 1)
        result = wine.run(options.engine, arguments, capture=label)
        print("$ quillpack.exe %s" % " ".join(arguments))
        for box in result.boxes:
            print("  message box:\n    " + box.text.replace("\r", "").replace("\n", "\n    "))
        print("  exit code: %s (screenshots in %s)" % (result.exit_code, options.artifacts))
print("engine size: %d bytes" % os.path.getsize(options.engine))
