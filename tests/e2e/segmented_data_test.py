"""An installer whose data block qpkmake compressed in several segments, on
the machine's processors, at the default level (chains) and at level 7 (a
tree):
the engine under Wine decodes the joined block across its seams and places
every file with its bytes."""
import os
import random
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from uninstall_support import build_product
from wine_harness import Checks, WineSession, parse_arguments

PRODUCT = "Segmented Test"


def product_files():
    """About 20 MB, more than two segments of the default level and one of
    level 7: random bytes, which do not compress, text, and the first file
    packed again near the end, whose copy reaches back over every seam."""
    rng = random.Random(23)
    words = [bytes(rng.choice(b"abcdefghij") for _ in range(rng.randint(2, 9))) for _ in range(400)]
    files = {}
    for i in range(40):
        if i == 38:
            data = files["f00.bin"]
        elif i % 2:
            data = rng.randbytes(500000)
        else:
            data = b" ".join(rng.choice(words) for _ in range(90000))[:500000]
        files["f%02d.bin" % i] = data
    return files


def project_text(level):
    names = "\n".join("f%02d.bin" % i for i in range(40))
    return "[Product]\nName = %s\nCompression = %d\n\n[Files]\n%s\n" % (PRODUCT, level, names)


def check_installation(checks, wine, installer, files):
    result = wine.run(installer, ["/a"], timeout=180)
    checks.check(not result.timed_out and result.exit_code == 1 and result.boxes == [],
                 "installed: exit code %r, boxes %r" % (result.exit_code, result.boxes))
    wrong = []
    for name, data in files.items():
        placed = wine.drive_c("Program Files", PRODUCT, name)
        if not os.path.exists(placed) or open(placed, "rb").read() != data:
            wrong.append(name)
    checks.check(wrong == [], "every file placed with its bytes; wrong or missing: %r" % wrong)


def main():
    options = parse_arguments()
    checks = Checks()
    scratch = tempfile.mkdtemp(prefix="qpk-segmented-")
    files = product_files()
    # Three segments of the default level's 8 MiB, two of level 7's 16 MiB.
    checks.check(sum(len(data) for data in files.values()) > 2 * 8 << 20, "the product spans three segments")
    try:
        for level in (3, 7):
            installer = build_product(options.host, options.engine, os.path.join(scratch, "level%d" % level),
                                      project_text(level), files, os.path.join(scratch, "level%d.exe" % level))
            with WineSession(options.wine_base, options.artifacts, "segmented-level%d" % level) as wine:
                with checks.step("level %d" % level, wine):
                    check_installation(checks, wine, installer, files)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    checks.finish()


main()
