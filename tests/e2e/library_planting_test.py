"""Libraries and programs planted where a downloaded installer runs. The
engine imports only libraries that Windows maps from its own directory
(known libraries, or the system itself). Copies of every other library it
loads, and of some that the system loads on its behalf, leave a marker file
when loaded; they lie beside the installer and in the current folder, with
Wine told to prefer such copies to its own (the order Windows searches for
libraries that are not known libraries), beside a program named like the
command interpreter, which COMSPEC names by bare name. Probes show which
copies this prefix finds and that they leave markers; then the installation
and the uninstallation complete with the system's own libraries and
interpreter, and no copy leaves a marker.

Wine has no known libraries: its own system libraries load some of these
names (its user32 imports version) by the ordinary search, beside any
program that imports them, before that program's first line. A control
program with the engine's imports shows which; those copies are taken away
from beside the installer and stay in the current folder only. The engine's
imports are checked directly instead."""
import os
import shutil
import struct
import sys

sys.path.insert(0, os.path.dirname(__file__))
from wine_harness import Checks, WineSession, parse_arguments
from uninstall_support import build_product, uninstall_key, uninstaller_of, wait_for_wine

PRODUCT = "PlantedLibraries"

# The planted libraries, each with what makes it a target: the first three
# the engine loads itself, the others the system loads for the windows, the
# links and the shell that the engine uses.
LIBRARIES = {
    "version": "the engine reads a system file's version",
    "comctl32": "the engine's progress bar",
    "msimg32": "the engine's background gradient",
    "uxtheme": "themed controls",
    "dwmapi": "window composition",
    "shlwapi": "the shell's helpers for links",
    "oleaut32": "COM for links",
    "propsys": "the shell's link properties",
    "linkinfo": "link targets",
    "imm32": "input methods of every window",
    "userenv": "the user's profile folders",
}

# The libraries the engine may import: the system itself and known libraries.
ALLOWED_IMPORTS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "ole32.dll",
                   "msvcrt.dll"}

# The planted program: the command interpreter by its NT name, which the
# batch texts and the self-removal run.
PROGRAMS = ["cmd.exe"]

MARKERS = "C:\\qpk-markers"

# A batch text at each end, so that the interpreter runs in both.
INSTALL_BATCH = "echo installed> C:\\install-batch.txt\r\n"
UNINSTALL_BATCH = "echo removed> C:\\uninstall-batch.txt\r\n"


def build(host, engine, fixtures, folder):
    """The product: a file with a link (the shell and COM at work), a system
    library older than the one already there (its version read through the
    version library), both batch texts, a gradient and an uninstaller."""
    with open(os.path.join(fixtures, "qpkver-1.0.dll"), "rb") as data:
        library = data.read()
    project = ("[Product]\nName = %s\nInstallDir = Planted\nFlags = Uninstallable\n"
               "TopColor = #203A78\nBottomColor = #000010\n"
               "InstallBatch1 = installed.bat\nUninstallBatch1 = removed.bat\n\n"
               "[Files]\napp.txt | Shortcut = Planted App\n"
               "qpkver.dll | Kind = System | Version = 1.0.0.0\n" % PRODUCT)
    files = {"app.txt": b"app\r\n", "qpkver.dll": library, "installed.bat": INSTALL_BATCH.encode(),
             "removed.bat": UNINSTALL_BATCH.encode()}
    media = os.path.join(folder, "media")
    os.makedirs(media)
    return build_product(host, engine, os.path.join(folder, "project"), project, files,
                         os.path.join(media, "setup.exe"))


def imported_libraries(path):
    """The lower-case names of the libraries a PE file imports, ordinary and
    delayed imports together."""
    with open(path, "rb") as image:
        data = image.read()
    header = struct.unpack_from("<I", data, 0x3C)[0]
    sections = struct.unpack_from("<H", data, header + 6)[0]
    optional_size = struct.unpack_from("<H", data, header + 20)[0]
    optional = header + 24
    directories = optional + (96 if struct.unpack_from("<H", data, optional)[0] == 0x10B else 112)
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            virtual_size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            if address <= rva < address + max(virtual_size, raw_size):
                return rva - address + raw
        raise ValueError("address %#x is in no section of %s" % (rva, path))

    def text(rva):
        start = offset(rva)
        return data[start:data.index(b"\0", start)].decode("latin-1").lower()

    names = []
    # Import descriptors are 20 bytes with the name at 12, delayed ones 32
    # bytes with the name at 4; a zero name ends either table.
    for index, size, name_at in ((1, 20, 12), (13, 32, 4)):
        rva = struct.unpack_from("<I", data, directories + 8 * index)[0]
        while rva:
            name = struct.unpack_from("<I", data, offset(rva) + name_at)[0]
            if not name:
                break
            names.append(text(name))
            rva += size
    return names


def plant(fixtures, folder, names):
    """Copies of the marker library under the names given, and of the
    marker program under the programs' names, in the folder."""
    os.makedirs(folder, exist_ok=True)
    for name in names:
        shutil.copyfile(os.path.join(fixtures, "qpkmark.dll"), os.path.join(folder, name + ".dll"))
    for name in PROGRAMS:
        shutil.copyfile(os.path.join(fixtures, "qpkmarkrun.exe"), os.path.join(folder, name))


def markers(wine):
    folder = wine.host_path(MARKERS)
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def clear_markers(wine):
    shutil.rmtree(wine.host_path(MARKERS), ignore_errors=True)


def marked_names(found, folder_name):
    """The library names whose copies in the folder of that name left a marker."""
    suffix = "_%s_" % folder_name
    return {marker[marker.rindex(suffix) + len(suffix):-len(".dll.loaded")].lower() for marker in found
            if suffix in marker and marker.endswith(".dll.loaded")}


def probe(wine, fixtures, media, current, loads):
    """Runs the marker program beside the planted copies, loading the given
    names by bare name, and gives the names whose copies beside it left a
    marker; the markers are cleared."""
    program = os.path.join(media, "probe.exe")
    shutil.copyfile(os.path.join(fixtures, "qpkmarkrun.exe"), program)
    wine.run(program, ["--load"] + [name + ".dll" for name in loads], cwd=current)
    found = markers(wine)
    os.remove(program)
    clear_markers(wine)
    return marked_names(found, "media"), found


def plant_where_found(wine, checks, fixtures, engine, media, current):
    """Plants every copy in the current folder, and beside the installer
    those that Wine's own libraries do not load there by themselves; gives
    the names planted beside the installer."""
    plant(fixtures, current, LIBRARIES)
    plant(fixtures, media, LIBRARIES)
    engine_imports = set(imported_libraries(engine))
    control_imports = set(imported_libraries(os.path.join(fixtures, "qpkmarkrun.exe")))
    checks.check(engine_imports <= ALLOWED_IMPORTS, "the engine imports only %s: %s"
                 % (sorted(ALLOWED_IMPORTS), sorted(engine_imports)))
    checks.check(control_imports >= engine_imports, "the control program imports all the engine imports: %s, %s"
                 % (sorted(control_imports), sorted(engine_imports)))
    wines_own, found = probe(wine, fixtures, media, current, [])
    checks.check("probe.exe" in " ".join(found).lower(), "the control program leaves its marker: %r" % found)
    checks.check(not wines_own & {"comctl32", "msimg32"}, "Wine itself loads none of the engine's run-time "
                 "libraries beside a program: %s" % sorted(wines_own))
    for name in wines_own:
        os.remove(os.path.join(media, name + ".dll"))
    beside = sorted(set(LIBRARIES) - wines_own)
    loaded, found = probe(wine, fixtures, media, current, beside)
    checks.check(loaded == set(beside), "a load by bare name finds each copy beside the program: %s of %s (%r)"
                 % (sorted(loaded), beside, found))
    print("planted beside the installer: %s; in the current folder only (Wine loads them itself): %s"
          % (", ".join(beside), ", ".join(sorted(wines_own)) or "none"))
    return beside


def check_installed(wine, checks, result, fixtures):
    checks.check(not result.timed_out and result.exit_code == 1 and not result.boxes,
                 "the installation ends through the single exit without a box: exit code %r, boxes %r"
                 % (result.exit_code, result.boxes))
    app = wine.drive_c("Program Files", "Planted", "app.txt")
    checks.check(os.path.isfile(app), "app.txt is installed")
    checks.check(os.path.isfile(wine.host_path("C:\\install-batch.txt")), "the system's interpreter ran the batch")
    with open(os.path.join(fixtures, "qpkver-1.2.dll"), "rb") as data:
        newer = data.read()
    with open(wine.drive_c("windows", "system32", "qpkver.dll"), "rb") as data:
        checks.check(data.read() == newer, "the newer system library stays: its version was read")
    checks.check(uninstall_key(wine, PRODUCT) is not None, "the uninstall key is written")


def check_removed(wine, checks, result, uninstaller):
    checks.check(not result.timed_out and result.exit_code == 1 and not result.boxes,
                 "the uninstallation ends through the single exit without a box: exit code %r, boxes %r"
                 % (result.exit_code, result.boxes))
    checks.check(wait_for_wine(wine), "every process of the prefix ends")
    checks.check(os.path.isfile(wine.host_path("C:\\uninstall-batch.txt")),
                 "the system's interpreter ran the uninstall batch")
    checks.check(uninstall_key(wine, PRODUCT) is None, "the uninstall key is gone")
    checks.check(not os.path.exists(wine.host_path(uninstaller)), "the uninstaller removed itself")
    checks.check(not os.path.exists(wine.drive_c("Program Files", "Planted")), "the installation directory is gone")


def main():
    args = parse_arguments()
    checks = Checks()
    with WineSession(args.wine_base, args.artifacts, "library_planting") as wine:
        with checks.step("installation and uninstallation beside planted libraries", wine):
            installer = build(args.host, args.engine, args.fixtures, os.path.join(wine.scratch, "download"))
            media = os.path.dirname(installer)
            current = os.path.join(wine.scratch, "current")
            # The newer library is there already, with an old date, so that
            # only its version keeps the older one from replacing it.
            system_copy = wine.drive_c("windows", "system32", "qpkver.dll")
            shutil.copyfile(os.path.join(args.fixtures, "qpkver-1.2.dll"), system_copy)
            os.utime(system_copy, (946684800, 946684800))
            wine.env["WINEDLLOVERRIDES"] += ";%s=n,b" % ",".join(LIBRARIES)
            # Wine takes COMSPEC from the registry, the user's value first.
            added = wine.wine(["reg", "add", "HKCU\\Environment", "/v", "COMSPEC", "/d", "cmd.exe", "/f"])
            checks.check(added.returncode == 0, "COMSPEC names cmd.exe by bare name: %r" % added.stderr)
            plant_where_found(wine, checks, args.fixtures, args.engine, media, current)

            installed = wine.run(installer, ["/a"], cwd=current, timeout=90)
            found = markers(wine)
            check_installed(wine, checks, installed, args.fixtures)
            if uninstall_key(wine, PRODUCT) is not None:
                uninstaller = uninstaller_of(wine, PRODUCT)
                removed = wine.run(uninstaller, ["/a", "/u:" + PRODUCT], cwd=current, timeout=90)
                check_removed(wine, checks, removed, uninstaller)
            checks.check(not found, "the installation loads no planted library or program: markers %r" % found)
            found = [marker for marker in markers(wine) if marker not in found]
            checks.check(not found, "the uninstallation loads no planted library or program: markers %r" % found)
    checks.finish()


if __name__ == "__main__":
    main()
