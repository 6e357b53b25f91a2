"""The peer benchmark runs end to end on the empty product, one round: it
exits 0, which it does only when every installation and uninstallation
ended without error, every installed tree equalled its source and Quillpack
left nothing behind; and it prints a row of figures for every system whose
tool is installed, and a line naming the package of each that is not. It
proves that the benchmark works; its times are not looked at."""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from wine_harness import Checks, parse_arguments

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "bench", "peer_bench.py")

OURS = ["qpk-stored", "qpk-default", "qpk-best"]
# Each peer with the tool that builds it.
PEERS = {"nsis-zlib": "makensis", "nsis-lzma": "makensis", "msi": "wixl"}

# A row: build seconds, installer bytes, install seconds and ratio,
# uninstall seconds and ratio, what was left behind.
ROW = r"^\| empty \| %s \| [\d.]+ \| [\d,]+ \| [\d.]+ \| [\d.]+ \| [\d.]+ \| [\d.]+ \| (.+) \|$"


def run_bench(options):
    command = [sys.executable, SCRIPT, "--products", "empty", "--rounds", "1", "--engine", options.engine,
               "--host", options.host, "--artifacts", options.artifacts]
    if options.wine_base:
        command += ["--wine-base", options.wine_base]
    done = subprocess.run(command, capture_output=True, text=True, timeout=800)
    print(done.stdout)
    print(done.stderr, file=sys.stderr)
    return done


def main():
    options = parse_arguments()
    checks = Checks()
    done = run_bench(options)
    checks.check(done.returncode == 0, "the benchmark exited with %r, want 0" % done.returncode)
    for system in OURS + [name for name, tool in PEERS.items() if shutil.which(tool)]:
        row = re.search(ROW % re.escape(system), done.stdout, re.M)
        checks.check(row is not None, "a row of figures for %s" % system)
        if row and system in OURS:
            checks.check(row.group(1) == "none", "%s left nothing behind, not %r" % (system, row.group(1)))
    for system in [name for name, tool in PEERS.items() if not shutil.which(tool)]:
        checks.check(re.search(r"^skipped %s: .*Debian package" % system, done.stdout, re.M) is not None,
                     "a line says that %s was skipped and which package it needs" % system)
    checks.finish()


main()
