"""Every example product installed and uninstalled under Wine in automatic
mode leaves the prefix as it was, apart from what it leaves on purpose: the
files below drive C: and the keys and values of HKLM, HKCU and HKCR before
the installation, with the Toolkit's permanent system library and its bytes
added, equal those after the uninstallation, once the uninstaller has
removed itself. A reinstallation followed by one uninstallation gives the
same result. Wine's fresh prefix has no SharedDLLs key, and none is left
behind (shared_dlls_key_test.py runs the same products with the key there)."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from example_products import build_examples
from round_trip import compare, install, remove_left_files, snapshot, uninstall_and_wait
from uninstall_support import wait_for_wine
from wine_harness import Checks, WineSession, parse_arguments


def main():
    options = parse_arguments()
    checks = Checks()
    scratch = tempfile.mkdtemp(prefix="qpk-uninstallation-")
    try:
        installers = build_examples(options.host, options.engine, scratch, options.fixtures)
        with WineSession(options.wine_base, options.artifacts, "uninstallation") as wine:
            wait_for_wine(wine)
            before = snapshot(wine)
            for product, installer in installers.items():
                with checks.step("install and uninstall " + product, wine):
                    install(checks, wine, installer, product, product)
                    uninstall_and_wait(checks, wine, product, product)
                    compare(checks, product, before, snapshot(wine), product, options.fixtures)
            product = "Quillpack Toolkit"
            with checks.step("reinstall and uninstall " + product, wine):
                remove_left_files(wine)
                install(checks, wine, installers[product], product, "first installation")
                install(checks, wine, installers[product], product, "reinstallation")
                uninstall_and_wait(checks, wine, product, "after the reinstallation")
                compare(checks, "reinstallation", before, snapshot(wine), product, options.fixtures)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    checks.finish()


main()
