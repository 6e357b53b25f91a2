"""Files that exist before the installation, under Windows 98 and XP. A
product file, a read-only one (with OverwriteReadOnly), a shared and a system
file are replaced in place: the new bytes and time, nothing registered for
the restart, no file left beside them; on Windows 98 without MoveFileExA,
which the 9x family exports but does not implement. A product file that
cannot be written now (read-only, without OverwriteReadOnly) is registered
for the restart and stays whole under its long name until the restart puts
the new one in its place. A font in use on a reinstallation stays listed
for the uninstaller."""
import calendar
import glob
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from wine_harness import Checks, WineSession, parse_arguments
from uninstall_support import Holder, build_product, real_font, uninstall_key

SESSION_MANAGER = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager"
SHARED = "C:\\Program Files\\Common Files\\Replace Tests"
SYSTEM = "C:\\windows\\system32"
OLD_TIME = calendar.timegm((2001, 2, 3, 4, 5, 6))
NEW_TIME = calendar.timegm((2021, 3, 4, 5, 6, 7))


def project(name, flags, files):
    return ("[Product]\nName = %s\nSharedPath = %s\nFlags = Uninstallable AlwaysWriteLog %s\n\n[Files]\n%s\n"
            % (name, SHARED, flags, "\n".join(files)))


# The files of the replacing product: (line, where it goes, attribute letters it had before).
REPLACED = [
    ("app.txt", "C:\\Program Files\\Replace Test\\app.txt", ""),
    ("read only.txt", "C:\\Program Files\\Replace Test\\read only.txt", "R"),
    ("replace-shared.dat | Kind = Shared", SHARED + "\\replace-shared.dat", ""),
    ("replace-system.dat | Kind = System", SYSTEM + "\\replace-system.dat", ""),
]
DEFERRED = "C:\\Program Files\\Defer Test\\a long held name.txt"


def build_all(host, engine, scratch):
    """The two installers, their files dated NEW_TIME so the placed times are known."""
    installers = {}
    for name, flags, lines in (("Replace Test", "OverwriteReadOnly", [line for line, _, _ in REPLACED]),
                               ("Defer Test", "DeferLockedProductFiles", ["a long held name.txt"]),
                               ("Font Test", "", ["held-face.ttf | Kind = Fonts | Font = Held Face"])):
        folder = os.path.join(scratch, name.replace(" ", "-"))
        os.makedirs(folder)
        for line in lines:
            source = os.path.join(folder, line.split(" |")[0])
            with open(source, "wb") as out:
                out.write(real_font("Held Face") if source.endswith(".ttf")
                          else ("new %s\r\n" % line.split(" |")[0]).encode())
            os.utime(source, (NEW_TIME, NEW_TIME))
        installers[name] = build_product(host, engine, folder, project(name, flags, lines), {}, folder + ".exe")
    return installers


def seed(wine, path, attributes):
    host = wine.host_path(path)
    os.makedirs(os.path.dirname(host), exist_ok=True)
    with open(host, "wb") as out:
        out.write(b"the old file\r\n")
    os.utime(host, (OLD_TIME, OLD_TIME))
    if "R" in attributes:
        wine.wine(["cmd", "/c", "attrib", "+r", path])


def leftovers(wine, path):
    """Temporary files beside the path: the new copies and the old files moved aside."""
    folder = os.path.dirname(wine.host_path(path))
    return sorted(name for name in os.listdir(folder) if re.fullmatch(r"(?i)qp[to].*\.tmp", name))


def pending_renames(wine):
    values = wine.registry_key(SESSION_MANAGER) or {}
    kind, value = values.get("PendingFileRenameOperations", (None, b""))
    return None if kind is None else value


def wininit(wine):
    path = wine.drive_c("windows", "wininit.ini")
    return open(path, "rb").read() if os.path.exists(path) else None


def move_calls(log):
    """The MoveFileExA calls the relay trace shows."""
    return re.findall(r"Call [\w.]*\.MoveFileExA\(", log)


def check_replaced(wine, checks, installer, version):
    """Every existing file takes the new bytes now, on either family."""
    for _, path, attributes in REPLACED:
        seed(wine, path, attributes)
    result = wine.run(installer, ["/a"], timeout=120)
    checks.check(not result.timed_out and result.boxes == [],
                 "%s: the installation ran without a box: %r, timed out %r" % (version, result.boxes,
                                                                              result.timed_out))
    for source, path, _ in REPLACED:
        host = wine.host_path(path)
        name = source.split(" |")[0]
        content = open(host, "rb").read() if os.path.exists(host) else None
        checks.check(content == ("new %s\r\n" % name).encode(), "%s: %s holds %r" % (version, path, content))
        when = int(os.path.getmtime(host)) if os.path.exists(host) else None
        checks.check(when == NEW_TIME, "%s: %s is dated %r, want %d" % (version, path, when, NEW_TIME))
        checks.check(leftovers(wine, path) == [], "%s: nothing beside %s: %r" % (version, path,
                                                                                  leftovers(wine, path)))
    log = open(wine.host_path("C:\\Program Files\\Replace Test\\Uninstall\\Install.LOG"), "rb").read()
    checks.check(b"registered for replacement" not in log and b"Failed" not in log,
                 "%s: nothing deferred or failed: %r" % (version, log[-500:]))
    checks.check(pending_renames(wine) is None and wininit(wine) is None,
                 "%s: nothing registered for the restart: %r %r" % (version, pending_renames(wine), wininit(wine)))
    calls = move_calls(result.log)
    if version == "win98":
        checks.check(calls == [], "win98: MoveFileExA is never called: %r" % calls)
    else:
        checks.check(len(calls) == len(REPLACED), "winxp: each file moved in by MoveFileExA: %r" % calls)


def check_deferred(wine, checks, installer, version):
    """The file that cannot be written now stays whole until the restart."""
    seed(wine, DEFERRED, "R")
    host = wine.host_path(DEFERRED)
    result = wine.run(installer, [], answers=["Return", "Return", "n"], timeout=120)
    texts = [box.text for box in result.boxes]
    checks.check(not result.timed_out and len(texts) == 3 and texts[2].startswith("Your computer must be restarted"),
                 "%s deferral: welcome, completion and the restart question: %r" % (version, texts))
    content = open(host, "rb").read() if os.path.exists(host) else None
    checks.check(content == b"the old file\r\n", "%s deferral: the old file stays under its long name until the "
                 "restart: %r, folder %r" % (version, content, os.listdir(os.path.dirname(host))))
    registered = wininit(wine) if version == "win98" else pending_renames(wine)
    checks.check(registered is not None, "%s deferral: the replacement is registered" % version)
    wine.wine(["wineboot", "-r"], timeout=120)
    content = open(host, "rb").read() if os.path.exists(host) else None
    checks.check(content == b"new a long held name.txt\r\n" and leftovers(wine, DEFERRED) == [],
                 "%s deferral: the restart put the new file in place under its long name: %r, folder %r"
                 % (version, content, os.listdir(os.path.dirname(host))))


def check_font_in_use(wine, checks, installer, holder_program):
    """A font of the product in use while the product is installed again is
    replaced at the restart, and stays in ProductFonts for the uninstaller."""
    product = "Font Test"
    entry = '"Held Face" "held-face.ttf" '
    result = wine.run(installer, ["/a"], timeout=120)
    fonts = (uninstall_key(wine, product) or {}).get("ProductFonts")
    checks.check(not result.timed_out and result.boxes == [] and fonts == ("REG_SZ", entry),
                 "font in use: the first installation lists the font: %r, %r" % (result.boxes, fonts))
    font = "C:\\windows\\Fonts\\held-face.ttf"
    os.utime(wine.host_path(font), (OLD_TIME, OLD_TIME))
    holder = Holder(wine, holder_program, font)
    result = wine.run(installer, [], answers=["Return", "Return", "Return", "n"], timeout=120)
    holder.release()
    texts = [box.text for box in result.boxes]
    checks.check(not result.timed_out and len(texts) == 4 and texts[3].startswith("Your computer must be restarted"),
                 "font in use: the reinstallation asks for the restart: %r" % texts)
    fonts = (uninstall_key(wine, product) or {}).get("ProductFonts")
    checks.check(fonts == ("REG_SZ", entry), "font in use: the font stays listed: %r" % (fonts,))
    checks.check(pending_renames(wine) is not None, "font in use: the font is replaced at the restart")


def main():
    options = parse_arguments()
    checks = Checks()
    scratch = tempfile.mkdtemp(prefix="qpk-existing-")
    try:
        installers = build_all(options.host, options.engine, scratch)
        for version in ("win98", "winxp"):
            with WineSession(options.wine_base, options.artifacts, "existing-" + version,
                             windows_version=version) as wine:
                # The relay trace shows which way each file was moved in.
                wine.wine(["reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/d",
                           "MoveFileExA", "/f"])
                wine.env["WINEDEBUG"] += ",+relay"
                with checks.step("existing files replaced under " + version, wine):
                    check_replaced(wine, checks, installers["Replace Test"], version)
                wine.env["WINEDEBUG"] = wine.env["WINEDEBUG"].replace(",+relay", "")
                with checks.step("a replacement deferred under " + version, wine):
                    check_deferred(wine, checks, installers["Defer Test"], version)
                if version == "winxp":
                    with checks.step("a font in use on a reinstallation", wine):
                        check_font_in_use(wine, checks, installers["Font Test"],
                                          os.path.join(options.fixtures, "qpkhold.exe"))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    checks.finish()


main()
