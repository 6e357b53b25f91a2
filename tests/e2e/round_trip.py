"""One example product installed and uninstalled under Wine in automatic
mode, and the prefix compared with its state before: the files below drive
C: and the keys and values of HKLM, HKCU and HKCR, with what the product
leaves on purpose added."""
import hashlib
import os

from uninstall_support import WINE_CHANGES, differences, file_snapshot, registry_snapshot, uninstall, uninstall_key, wait_for_wine

# What a product leaves on purpose, by name below drive C: and the fixture
# that holds its bytes: the Toolkit's system library is a permanent shared
# file, which no uninstallation removes.
LEFT_ON_PURPOSE = {
    "Quillpack Toolkit": {"windows/system32/qpkver.dll": "qpkver-1.2.dll"},
}


def snapshot(wine):
    return {"files": file_snapshot(wine), "registry": registry_snapshot(wine)}


def expected_after(before, product, fixtures):
    """The snapshot before the installation with what the product leaves on
    purpose added, each file as file_snapshot describes it."""
    files = dict(before["files"])
    for name, fixture in LEFT_ON_PURPOSE.get(product, {}).items():
        with open(os.path.join(fixtures, fixture), "rb") as data:
            content = data.read()
        files[name] = "%d %s" % (len(content), hashlib.sha1(content).hexdigest())
    return {"files": files, "registry": before["registry"]}


def compare(checks, label, before, after, product, fixtures):
    want = expected_after(before, product, fixtures)
    for part in ("files", "registry"):
        changed = differences(want[part], after[part], WINE_CHANGES)
        checks.check(changed == [], "%s: %s differ from before the installation and what stays on purpose:\n  %s"
                     % (label, part, "\n  ".join(changed[:60])))


def install(checks, wine, installer, product, label):
    result = wine.run(installer, ["/a"], timeout=120)
    checks.check(not result.timed_out and result.boxes == [] and uninstall_key(wine, product) is not None,
                 "%s: installed without a box: boxes %r" % (label, result.boxes))


def uninstall_and_wait(checks, wine, product, label):
    result = uninstall(wine, product)
    checks.check(not result.timed_out and result.boxes == [], "%s: uninstalled without a box: %r"
                 % (label, result.boxes))
    checks.check(wait_for_wine(wine), "%s: Wine's processes ended" % label)
    checks.check(uninstall_key(wine, product) is None, "%s: the uninstall key is gone" % label)


def remove_left_files(wine):
    """Deletes what the products leave on purpose, so that the next case
    starts from the fresh prefix's files: an installation that found the
    system library there, counted by no one, would leave a count for its
    unknown owner."""
    for left in LEFT_ON_PURPOSE.values():
        for name in left:
            path = wine.drive_c(*name.split("/"))
            if os.path.exists(path):
                os.remove(path)

