"""Every Windows has the SharedDLLs key, and a prefix that has it, empty,
keeps it through an installation and uninstallation of each example
product, which otherwise leaves the prefix as it was (see round_trip.py).
It runs apart from uninstallation_test.py, which takes the same products
through Wine's fresh prefix, so that ctest runs the two side by side."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from example_products import build_examples
from round_trip import compare, install, remove_left_files, snapshot, uninstall_and_wait
from uninstall_support import SHARED_DLLS, wait_for_wine
from wine_harness import Checks, WineSession, parse_arguments


def add_empty_key(wine, key):
    """Makes the key without any value: reg add would give it an empty
    default value, which a key on Windows need not have."""
    path = wine.drive_c("empty-key.reg")
    with open(path, "w", newline="\r\n") as out:
        out.write("REGEDIT4\n\n[%s]\n\n" % key)
    wine.wine(["reg", "import", "C:\\empty-key.reg"])
    os.remove(path)


def main():
    options = parse_arguments()
    checks = Checks()
    scratch = tempfile.mkdtemp(prefix="qpk-shared-dlls-key-")
    try:
        installers = build_examples(options.host, options.engine, scratch, options.fixtures)
        with WineSession(options.wine_base, options.artifacts, "shared_dlls_key") as wine:
            wait_for_wine(wine)
            with checks.step("the system's empty SharedDLLs key", wine):
                add_empty_key(wine, SHARED_DLLS)
                checks.check(wine.registry_key(SHARED_DLLS) == {}, "the SharedDLLs key is made, empty: %r"
                             % wine.registry_key(SHARED_DLLS))
                with_key = snapshot(wine)
                for product, installer in installers.items():
                    label = product + " with the empty SharedDLLs key"
                    install(checks, wine, installer, product, label)
                    uninstall_and_wait(checks, wine, product, label)
                    compare(checks, label, with_key, snapshot(wine), product, options.fixtures)
                    remove_left_files(wine)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    checks.finish()


main()
