#!/usr/bin/env python3
"""The main job's last step: packs the bundled example product with qpkmake,
runs the installer under Wine as a user would, and reports what it showed;
then tours every screen of a copy of the product by keys (demo_tour.py)."""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
from wine_harness import WineSession, wine_arch
from demo_tour import run_tour

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--wine-base", required=True)
parser.add_argument("--artifacts", required=True)
options = parser.parse_args()

# The engine of the architecture that QPK_WINE_ARCH names (scripts/demo sets it).
engine = os.path.join(options.root, "build", wine_arch(), "quillpack.exe")
maker = os.path.join(options.root, "build", "host", "qpkmake")
project = os.path.join(options.root, "examples", "demo", "demo.qpk")
setup = os.path.join(options.artifacts, "demo-setup.exe")
os.makedirs(options.artifacts, exist_ok=True)

if wine_arch() == "win64":
    print("This host cannot execute 32-bit code: the demo runs the 64-bit build of the engine under wine64.")
print("$ qpkmake build examples/demo/demo.qpk -o %s" % setup)
subprocess.run([maker, "build", project, "-o", setup, "--stub", engine], check=True, timeout=300)
print("$ qpkmake list %s" % setup)
subprocess.run([maker, "list", setup], check=True, timeout=60)


def show(wine, program, arguments, label):
    result = wine.run(program, arguments, capture=label, timeout=120)
    print("\n$ %s %s" % (os.path.basename(program), arguments if isinstance(arguments, str) else " ".join(arguments)))
    for box in result.boxes:
        print("  message box:\n    " + box.text.replace("\r", "").replace("\n", "\n    "))
    print("  exit code: %s%s" % (result.exit_code, " (timed out)" if result.timed_out else ""))


def show_installation(wine):
    """What the automatic installation left: the files and the uninstall key."""
    folder = wine.drive_c("Program Files", "Quillpack Demo")
    print("\n  installed in C:\\Program Files\\Quillpack Demo:")
    for directory, _, names in sorted(os.walk(folder)):
        for name in sorted(names):
            path = os.path.join(directory, name)
            print("    %-40s %8d bytes" % (os.path.relpath(path, folder).replace("/", "\\"), os.path.getsize(path)))
    key = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillpack Demo"
    values = wine.registry_key(key) or {}
    print("  uninstall key %s:" % key)
    for name in sorted(values):
        print("    %-22s %-13s %r" % (name, values[name][0], values[name][1]))


def show_uninstallation(wine):
    """The uninstaller the installation left, run as the key's
    QuietUninstallString runs it, and what stays once it has removed itself."""
    uninstaller = "C:\\Program Files\\Quillpack Demo\\Uninstall\\Uninstall.exe"
    show(wine, uninstaller, '/a /u:"Quillpack Demo"', "uninstall")
    subprocess.run(["wineserver", "-w"], env=wine.env, timeout=90)
    folder = wine.drive_c("Program Files", "Quillpack Demo")
    left = [os.path.join(d, n) for d, _, names in os.walk(folder) for n in names]
    print("  C:\\Program Files\\Quillpack Demo afterwards: %s" % (
        "%d files" % len(left) if left else "present, empty" if os.path.isdir(folder) else "gone"))
    key = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillpack Demo"
    print("  uninstall key: %s" % ("present" if wine.registry_key(key) is not None else "gone"))


with WineSession(options.wine_base, options.artifacts, "demo") as wine:
    show(wine, setup, ["/a"], "install")
    show_installation(wine)
    show_uninstallation(wine)
    show(wine, engine, ["/?"], "usage")
print("\nscreenshots: %s" % options.artifacts)
print("engine size: %d bytes; installer size: %d bytes" % (os.path.getsize(engine), os.path.getsize(setup)))
run_tour(options.root, maker, engine, options.wine_base, options.artifacts)
