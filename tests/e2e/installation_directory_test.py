"""Where an installation goes without the directory dialog: a relative /d:, the master's place, the emptied folders."""
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from wine_harness import Checks, WineSession, parse_arguments
from uninstall_support import build_product, english_messages, uninstall_key

PROGRAM_FILES = "C:\\Program Files"
COMMON_FILES = PROGRAM_FILES + "\\Common Files"
MASTER_HOME = "C:\\Master Home"


def project(name, product_lines, files):
    return "[Product]\nName = %s\n%s\n\n[Files]\n%s\n" % (name, product_lines, "\n".join(files))


# name: (the [Product] lines besides the name, the [Files] lines).
PRODUCTS = {
    "Relative Quiet": ("Publisher = Relative Publisher\nFlags = Uninstallable", ["app.txt"]),
    "Relative Loud": ("Publisher = Relative Publisher\nFlags = Uninstallable ErrorsInAutomaticMode", ["app.txt"]),
    "Master Product": ("Publisher = Master Publisher\nFlags = Uninstallable", ["app.txt"]),
    "Add-On Upper": ("MasterProduct = Master Product\nInstallDir = <MASTER>\nUninstallSubdir = Upper Uninstall\n"
                     "Publisher = Master Publisher\nFlags = Uninstallable", ["upper.txt"]),
    "Add-On Lower": ("MasterProduct = Master Product\nInstallDir = <master>\nUninstallSubdir = Lower Uninstall\n"
                     "Publisher = Master Publisher\nFlags = Uninstallable", ["lower.txt"]),
    # Not uninstallable and with its one file elsewhere: the installation
    # directory and its uninstall folder stay empty.
    "Elsewhere Test": ("Flags = CompressedData", ["app.txt | Destination = C:\\Elsewhere\\app.txt"]),
}


def build_all(host, engine, scratch):
    installers = {}
    for name, (lines, files) in PRODUCTS.items():
        folder = os.path.join(scratch, name.replace(" ", "-"))
        sources = {line.split(" |")[0]: ("%s of %s\r\n" % (line.split(" |")[0], name)).encode() for line in files}
        installers[name] = build_product(host, engine, folder, project(name, lines, files), sources,
                                         os.path.join(scratch, name.replace(" ", "-") + ".exe"))
    return installers


def exists(wine, path):
    return os.path.exists(wine.host_path(path))


def texts(result):
    return [box.text for box in result.boxes]


def finished(result):
    return not result.timed_out and result.exit_code == 1


def names_below(root):
    """Every file and directory below root, as relative paths in lower case."""
    names = set()
    for folder, directories, files in os.walk(root):
        for name in directories + files:
            names.add(os.path.relpath(os.path.join(folder, name), root).lower())
    return names


def check_relative_directory(wine, checks, installers, messages):
    """A relative /d: names no place of its own: without the dialog the run
    ends with message 14 and the entry, shown as every error box is (in
    automatic mode only with ErrorsInAutomaticMode), and writes nothing: no
    folder where the program was started or on drive C:, no uninstall key.
    Only the shared directory, which the engine makes as soon as it has
    read the script, is there afterwards, and it is empty."""
    shared = "program files/common files/relative publisher"
    cases = [("Relative Quiet", "/a", "App", []),
             ("Relative Loud", "/a", "Sub\\App", [14]),
             ("Relative Quiet", "", "App", [1, 14])]
    for product, options, entry, numbers in cases:
        label = "%s %s /d:%s" % (product, options, entry)
        wanted = [messages[product][n] + ("\r\n" + entry if n == 14 else "") for n in numbers]
        before = names_below(wine.drive_c())
        result = wine.run(installers[product], ('%s /d:"%s"' % (options, entry)).strip(), timeout=120)
        checks.check(finished(result) and texts(result) == wanted,
                     "%s: exit %r, boxes %r, want %r" % (label, result.exit_code, texts(result), wanted))
        made = sorted(name for name in names_below(wine.drive_c()) - before if name != shared)
        checks.check(made == [], "%s: nothing written on drive C: %r" % (label, made))
        started_in = [name for name in ("App", "Sub") if os.path.exists(os.path.join(wine.scratch, name))]
        checks.check(started_in == [], "%s: nothing where the installer was started: %r" % (label, started_in))
        checks.check(uninstall_key(wine, product) is None, "%s: no uninstall key" % label)
        folder = wine.drive_c(*shared.split("/"))
        checks.check(not os.path.isdir(folder) or os.listdir(folder) == [], "%s: the shared directory is empty"
                     % label)


def check_master_location(wine, checks, installers, messages):
    """An add-on whose default directory is <master>, in any letter case,
    is installed into its master's location, in automatic mode and without
    the dialog outside it, and records that location."""
    result = wine.run(installers["Master Product"], '/a /d:"%s"' % MASTER_HOME, timeout=120)
    checks.check(finished(result) and texts(result) == [] and exists(wine, MASTER_HOME + "\\app.txt"),
                 "the master is installed in %s: boxes %r" % (MASTER_HOME, texts(result)))
    for product, args, numbers, name in (("Add-On Upper", ["/a"], [], "upper.txt"),
                                         ("Add-On Lower", [], [1, 43], "lower.txt")):
        wanted = [messages[product][n] for n in numbers]
        result = wine.run(installers[product], args, timeout=120)
        checks.check(finished(result) and texts(result) == wanted,
                     "%s: exit %r, boxes %r, want %r" % (product, result.exit_code, texts(result), wanted))
        checks.check(exists(wine, MASTER_HOME + "\\" + name), "%s: %s is in the master's location" % (product, name))
        location = (uninstall_key(wine, product) or {}).get("InstallLocation")
        checks.check(location == ("REG_SZ", MASTER_HOME), "%s: InstallLocation %r" % (product, location))
    strays = [name for name in os.listdir(wine.drive_c("Program Files")) if re.search("(?i)master|add-on", name)]
    checks.check(strays == [], "no folder named after the master or an add-on in Program Files: %r" % strays)


def check_emptied_folders(wine, checks, installers):
    """At the end of an installation the shared directory, the uninstall
    folder and the installation directory go when nothing is in them, and
    a directory that holds anything stays."""
    # The master holds no shared file, so its shared directory went again.
    checks.check(exists(wine, MASTER_HOME + "\\Uninstall\\Uninstall.exe")
                 and not exists(wine, COMMON_FILES + "\\Master Publisher"),
                 "the master's empty shared directory is gone and its installation stays")
    occupied = "C:\\Occupied"
    os.makedirs(wine.host_path(occupied))
    with open(wine.host_path(occupied + "\\mine.txt"), "w") as out:
        out.write("a user's file")
    for args, directory, kept in ((["/a"], PROGRAM_FILES + "\\Elsewhere Test", False),
                                  ('/a /d:"%s"' % occupied, occupied, True)):
        result = wine.run(installers["Elsewhere Test"], args, timeout=120)
        checks.check(finished(result) and texts(result) == [] and exists(wine, "C:\\Elsewhere\\app.txt"),
                     "%r: the file is placed elsewhere: boxes %r" % (args, texts(result)))
        checks.check(not exists(wine, directory + "\\Uninstall"), "%r: the empty uninstall folder is gone" % args)
        left = sorted(os.listdir(wine.host_path(directory))) if exists(wine, directory) else None
        checks.check(left == (["mine.txt"] if kept else None), "%r: %s holds %r" % (args, directory, left))
        shutil.rmtree(wine.drive_c("Elsewhere"))


def main():
    options = parse_arguments()
    checks = Checks()
    scratch = tempfile.mkdtemp(prefix="qpk-installation-directory-")
    try:
        installers = build_all(options.host, options.engine, scratch)
        messages = {name: english_messages(options.host, installer, name) for name, installer in installers.items()}
        with WineSession(options.wine_base, options.artifacts, "installation-directory") as wine:
            with checks.step("a relative /d:", wine):
                check_relative_directory(wine, checks, installers, messages)
            with checks.step("the master's location", wine):
                check_master_location(wine, checks, installers, messages)
            with checks.step("the emptied folders", wine):
                check_emptied_folders(wine, checks, installers)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    checks.finish()


main()
