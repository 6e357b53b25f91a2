#!/usr/bin/env python3
"""Quillpack beside other installer systems under Wine: build, size, installation and removal times.

Three products are copied from this machine's own files (/usr/bin, /usr/lib
and /usr/share, walked in sorted order, symbolic links and unreadable files
left out, so the same machine gives the same selection): "empty" is one
46-byte file, "small" 30 files of about 2 MB in two folder levels, "large"
1,988 files of about 195 MB in five. Each product is packed by Quillpack
three ways (stored, the default level, level 9; otherwise the maker's
default flags), by NSIS twice (zlib, and solid LZMA; an uninstaller written
by WriteUninstaller that deletes the files it placed) and by wixl as an MSI.

One throwaway Wine prefix serves every system and Wine's own xcopy /e /i and
rmdir /s /q, the baselines, so that all of them meet the same prefix; each
run is checked to leave nothing of its product behind, so no run changes the
prefix for the next. Before the timed rounds every system installs and
removes the empty product once, untimed, so that Wine's desktop and COM
processes, which start with the first program that needs them, run before
any timed program. Then each round copies and removes each product with
Wine's tools and installs and uninstalls it with every system, the systems'
order turned by one each round. A run lasts until every program of the
prefix that it started has ended (an NSIS uninstaller hands its work to a
copy of itself in %TEMP%, Quillpack's to a batch file that removes the
uninstaller). Every installed tree must equal its source byte for byte.
What a run leaves on drive C: or under the Uninstall key is listed; for
Quillpack it is a failure, as is any failed run.

    bench/peer_bench.py [--products empty,small,large] [--rounds 3] [--systems qpk-stored,...]
                        [--engine build/win32/quillpack.exe] [--host build/host]

Exit status 1 on any failure. The figures depend on the machine; the README
records a run."""
import argparse
import hashlib
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import uuid
from xml.sax.saxutils import quoteattr

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from wine_harness import WineSession, wine_arch, windows_path  # noqa: E402

# Each product's number of files, bytes in all and folder levels.
PRODUCTS = {"empty": (1, 46, 0), "small": (30, 2000000, 2), "large": (1988, 195000000, 5)}
SOURCES = ["/usr/bin", "/usr/lib", "/usr/share"]
# No single file larger than this, so that no one file decides a product's time.
LARGEST_SOURCE = 16 << 20
# Every folder of a product has this many subfolders, down to its levels.
BRANCHING = 3

# NSIS's stub for the engine's architecture, so that both run wherever the
# engine does (some hosts run no 32-bit code).
NSIS_TARGETS = {"win32": "x86-unicode", "win64": "amd64-unicode"}
SYSTEMS = ["qpk-stored", "qpk-default", "qpk-best", "nsis-zlib", "nsis-lzma", "msi"]
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
BENCH_FOLDER = "C:\\Bench"
SYSTEM32 = "C:\\windows\\system32\\"
# Wine's own processes, which keep running between programs.
WINE_SERVICES = {"services.exe", "winedevice.exe", "plugplay.exe", "svchost.exe", "explorer.exe", "rpcss.exe"}
# One build or run may take this long; the large product's take minutes.
RUN_TIMEOUT = 1800
# Message boxes are all the runs need to be read for; the harness's font
# and image traces would write thousands of lines into every timed run.
WINE_DEBUG = "-all,trace+msgbox"


class Product:
    """A tree of files in a scratch folder: their relative paths ("/"
    between parts), digests and total size."""

    def __init__(self, name, folder, levels):
        self.name, self.folder, self.levels = name, folder, levels
        self.digests = {}

    def add(self, relative, source):
        target = os.path.join(self.folder, *relative.split("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(source, target)
        self.digests[relative] = file_digest(target)

    def files(self):
        return sorted(self.digests)

    def folders(self):
        """Every folder that holds a file, or a folder that does, parents first."""
        found = set()
        for relative in self.digests:
            parts = relative.split("/")[:-1]
            found.update("/".join(parts[:n]) for n in range(1, len(parts) + 1))
        return sorted(found, key=lambda folder: (folder.count("/"), folder))

    def size(self):
        return sum(os.path.getsize(os.path.join(self.folder, *f.split("/"))) for f in self.digests)


def file_digest(path):
    with open(path, "rb") as data:
        return hashlib.sha1(data.read()).hexdigest()


def source_files():
    """(path, size) of every regular, readable, non-empty file of the
    sources up to LARGEST_SOURCE, in sorted order."""
    found = []
    for root in SOURCES:
        for folder, folders, names in os.walk(root):
            folders.sort()
            for name in sorted(names):
                path = os.path.join(folder, name)
                if os.path.islink(path) or not os.path.isfile(path) or not os.access(path, os.R_OK):
                    continue
                size = os.path.getsize(path)
                if 0 < size <= LARGEST_SOURCE:
                    found.append((path, size))
    return found


def spread(candidates, count):
    """The candidates in an order that visits the whole sorted list early:
    every stride-th one, then the same from the next offset, and so on."""
    stride = max(1, len(candidates) // count)
    return [c for offset in range(stride) for c in candidates[offset::stride]]


def pick(candidates, count, total):
    """count files that add up to about total: a file is taken when the sum
    stays within a band around the straight line from 0 to total; the band
    narrows towards the end, so the last files close the gap."""
    chosen, used, mean = [], 0, total / count
    for path, size in spread(candidates, count):
        if len(chosen) == count:
            break
        band = 8 * mean * (count - len(chosen)) / count
        if abs(used + size - mean * (len(chosen) + 1)) <= band:
            chosen.append(path)
            used += size
    if len(chosen) < count:
        raise SystemExit("only %d files fit the selection of %d" % (len(chosen), count))
    return chosen


def folder_nodes(levels):
    """The product's folders as digit strings, the root ("") first: every
    folder has BRANCHING subfolders down to levels."""
    nodes, level = [""], [""]
    for _ in range(levels):
        level = [node + str(digit) for node in level for digit in range(BRANCHING)]
        nodes += level
    return nodes


def folder_path(node):
    """d0/d02/d021 for the node 021: each part names the path to it."""
    return "/".join("d" + node[:n] for n in range(1, len(node) + 1))


def safe_name(index, path):
    """A Windows file name from a source path: the index keeps names unique
    and clear of reserved names, and letters outside [A-Za-z0-9._-] become
    "_"; Windows drops trailing dots, so there are none."""
    base = re.sub(r"[^A-Za-z0-9._-]", "_", os.path.basename(path))[:40].rstrip(".")
    return "%04d-%s" % (index, base)


def make_product(name, folder, candidates):
    count, total, levels = PRODUCTS[name]
    if count == 1:
        sources = [path for path, size in candidates if size == total][:1]
        if not sources:
            raise SystemExit("no file of %d bytes in %s" % (total, ", ".join(SOURCES)))
    else:
        sources = pick(candidates, count, total)
    product, nodes = Product(name, folder, levels), folder_nodes(levels)
    for index, source in enumerate(sources):
        parent = folder_path(nodes[index % len(nodes)])
        product.add((parent + "/" if parent else "") + safe_name(index, source), source)
    return product


def windows_relative(relative):
    return relative.replace("/", "\\")


# Each system builds an installer of a product and names the commands
# that install it into a directory and remove it again.

class Quillpack:
    ours = True
    own_files = ("Uninstall/",)

    def __init__(self, name, flags, level, options):
        self.name, self.flags, self.level, self.options = name, flags, level, options

    def product_name(self, product):
        return "PeerBench-%s-%s" % (product.name, self.name)

    def build(self, product, folder):
        project = os.path.join(folder, "%s-%s.qpk" % (product.name, self.name))
        installer = project[:-4] + ".exe"
        with open(project, "w") as out:
            out.write("[Product]\nName = %s\n" % self.product_name(product))
            out.write("Flags = %s\n" % self.flags if self.flags else "")
            out.write("\n[Files]\n")
            for relative in product.files():
                out.write("%s | Name = %s\n" % (os.path.join(product.folder, relative), windows_relative(relative)))
        level = ["--level", str(self.level)] if self.level else []
        command = [os.path.join(self.options.host, "qpkmake"), "build", project, "-o", installer,
                   "--stub", self.options.engine, "-q"] + level
        subprocess.run(command, check=True, timeout=RUN_TIMEOUT)
        return installer

    def install(self, installer, directory):
        return [installer, "/a", "/x", "/d:" + directory]

    def uninstall(self, wine, product, installer, directory):
        return uninstall_string(wine, self.product_name(product)) + ["/a", "/x"]


class Nsis:
    ours = False
    own_files = ("Uninstall.exe",)
    tool, package = "makensis", "nsis"

    def __init__(self, name, compressor):
        self.name, self.compressor = name, compressor

    def product_name(self, product):
        return "PeerBench-%s-%s" % (product.name, self.name)

    def build(self, product, folder):
        script = os.path.join(folder, "%s-%s.nsi" % (product.name, self.name))
        with open(script, "w") as out:
            out.write(self.script(product, script[:-4] + ".exe"))
        subprocess.run(["makensis", "-V2", script], check=True, timeout=RUN_TIMEOUT, stdout=subprocess.DEVNULL)
        return script[:-4] + ".exe"

    def script(self, product, installer):
        key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + self.product_name(product)
        lines = ["Target " + NSIS_TARGETS[wine_arch()], 'Name "%s"' % self.product_name(product),
                 'OutFile "%s"' % installer, 'InstallDir "%s\\%s"' % (BENCH_FOLDER, self.product_name(product)),
                 "RequestExecutionLevel admin", "SetCompressor " + self.compressor, "Section"]
        for folder in [""] + product.folders():
            lines.append('SetOutPath "$INSTDIR%s"' % ("\\" + windows_relative(folder) if folder else ""))
            lines += ['File "%s"' % os.path.join(product.folder, f) for f in product.files()
                      if os.path.dirname(f) == folder]
        lines += ['WriteUninstaller "$INSTDIR\\Uninstall.exe"',
                  'WriteRegStr HKLM "%s" "DisplayName" "%s"' % (key, self.product_name(product)),
                  'WriteRegStr HKLM "%s" "UninstallString" \'"$INSTDIR\\Uninstall.exe"\'' % key,
                  "SectionEnd", 'Section "Uninstall"']
        # The files it placed and their folders, deepest first, as a careful
        # script removes them: not RMDir /r, which takes whatever else is there.
        lines += ['Delete "$INSTDIR\\%s"' % windows_relative(f) for f in product.files()]
        lines += ['RMDir "$INSTDIR\\%s"' % windows_relative(f) for f in reversed(product.folders())]
        lines += ['Delete "$INSTDIR\\Uninstall.exe"', 'RMDir "$INSTDIR"', 'DeleteRegKey HKLM "%s"' % key,
                  "SectionEnd"]
        return "\n".join(lines) + "\n"

    def install(self, installer, directory):
        return [installer, "/S", "/D=" + directory]

    def uninstall(self, wine, product, installer, directory):
        return uninstall_string(wine, self.product_name(product)) + ["/S"]


class MsiGuids:
    """The same GUID for the same product and name on every run, and other
    GUIDs for other products, so that no two products share a component."""

    def __init__(self, product):
        self.product = product

    def __call__(self, name):
        return "{%s}" % str(uuid.uuid5(uuid.NAMESPACE_URL, "peer-bench/%s/%s" % (self.product, name))).upper()


class Msi:
    ours = False
    own_files = ()
    name, tool, package = "msi", "wixl", "wixl (from msitools)"

    def build(self, product, folder):
        source = os.path.join(folder, "%s-msi.wxs" % product.name)
        with open(source, "w") as out:
            out.write(self.wxs(product))
        installer = source[:-4] + ".msi"
        # wixl takes sources relative to the folder it runs in, and no others.
        subprocess.run(["wixl", "-o", installer, source], check=True, timeout=RUN_TIMEOUT, cwd=product.folder)
        return installer

    def wxs(self, product):
        guid = MsiGuids(product.name)
        folders = product.folders()
        ids = {folder: "dir%d" % n for n, folder in enumerate(folders)}
        ids[""] = "INSTALLDIR"
        files = product.files()
        lines = ['<?xml version="1.0" encoding="utf-8"?>', '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">',
                 '<Product Id="%s" Name="PeerBench-%s-msi" Language="1033" Version="1.0.0" Manufacturer="Peer bench"'
                 ' UpgradeCode="%s">' % (guid("product"), product.name, guid("upgrade")),
                 '<Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine"/>',
                 '<Media Id="1" Cabinet="product.cab" EmbedCab="yes"/>',
                 '<Directory Id="TARGETDIR" Name="SourceDir">']
        lines += self.directory(product, "", ids, files, guid)
        lines.append("</Directory>")
        lines.append('<Feature Id="all" Level="1">')
        lines += ['<ComponentRef Id="c%d"/>' % n for n in range(len(files))]
        lines += ["</Feature>", "</Product>", "</Wix>"]
        return "\n".join(lines) + "\n"

    def directory(self, product, folder, ids, files, guid):
        """A folder's Directory element: one component for each of its
        files, as the installer's rules want, and its subfolders."""
        name = os.path.basename(folder) or "PeerBench-%s-msi" % product.name
        lines = ['<Directory Id="%s" Name=%s>' % (ids[folder], quoteattr(name))]
        for n, relative in enumerate(files):
            if os.path.dirname(relative) == folder:
                lines.append('<Component Id="c%d" Guid="%s"><File Id="f%d" Source=%s Name=%s KeyPath="yes"/>'
                             '</Component>' % (n, guid(relative), n, quoteattr(relative),
                                               quoteattr(os.path.basename(relative))))
        for child in product.folders():
            if os.path.dirname(child) == folder and child:
                lines += self.directory(product, child, ids, files, guid)
        return lines + ["</Directory>"]

    def install(self, installer, directory):
        return [SYSTEM32 + "msiexec.exe", "/i", windows_path(installer), "/qn", "INSTALLDIR=" + directory]

    def uninstall(self, wine, product, installer, directory):
        # Wine's installer works INSTALLDIR out again at /x from the
        # package's own default, C:\ and the folder's name, and there it
        # finds nothing to remove: so the directory is given again.
        return [SYSTEM32 + "msiexec.exe", "/x", windows_path(installer), "/qn", "INSTALLDIR=" + directory]


def make_systems(options):
    return {"qpk-stored": Quillpack("qpk-stored", "Uninstallable AskInstallDir VerifyImageChecksum", None, options),
            "qpk-default": Quillpack("qpk-default", None, None, options),
            "qpk-best": Quillpack("qpk-best", None, 9, options),
            "nsis-zlib": Nsis("nsis-zlib", "zlib"), "nsis-lzma": Nsis("nsis-lzma", "/SOLID lzma"), "msi": Msi()}


def missing_tool(system):
    tool = getattr(system, "tool", None)
    return tool if tool and not shutil.which(tool) else None


def keep_wine_running(wine):
    """A server that stays, with Wine's services started outside every timed
    run: otherwise each run would start them again and pay for it, and a
    service started by a run whose output is a pipe would hold it open."""
    wine.env["WINEDEBUG"] = WINE_DEBUG
    subprocess.run(["wineserver", "-p"], env=wine.env, check=True, timeout=60)
    subprocess.run([wine.loader, "cmd", "/c", "exit"], env=wine.env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=300)
    os.makedirs(wine.host_path(BENCH_FOLDER), exist_ok=True)


def running_programs(wine):
    """The command names of the prefix's programs that still run, Wine's
    services aside."""
    marker, programs = ("WINEPREFIX=" + wine.prefix).encode(), []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % pid, "rb") as environment:
                if marker not in environment.read().split(b"\0"):
                    continue
            with open("/proc/%s/cmdline" % pid, "rb") as line:
                command = line.read().split(b"\0")[0].decode("latin-1")
        except OSError:
            continue  # The process ended meanwhile.
        name = re.split(r"[\\/]", command)[-1].lower()
        if name not in WINE_SERVICES and not name.startswith("wineserver"):
            programs.append(command)
    return programs


def wait_for_programs(wine, timeout):
    """Waits until none of the prefix's programs runs; False at the bound."""
    deadline = time.monotonic() + timeout
    while running_programs(wine):
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


def wait_bounded(process, timeout):
    """Waits for the process, killing it at the bound; False when it was
    killed. A plain wait returns as the process ends, where one with a time
    bound polls at up to 50 ms, too coarse for the small products."""
    killed = threading.Event()

    def kill():
        killed.set()
        process.kill()

    bound = threading.Timer(timeout, kill)
    bound.start()
    process.wait()
    bound.cancel()
    return not killed.is_set()


def timed(wine, command):
    """Runs a Windows program (a list: program and arguments) and gives the
    seconds until every program that it started has ended, and what went
    wrong (None when nothing did)."""
    began = time.monotonic()
    running = wine.start(command[0], command[1:])
    ended = wait_bounded(running.process, RUN_TIMEOUT) and wait_for_programs(wine, RUN_TIMEOUT)
    seconds = time.monotonic() - began
    result = running.finish()
    if not ended:
        return seconds, "did not end within %d s" % RUN_TIMEOUT
    if result.exit_code != 0 or result.boxes:
        return seconds, "exit code %r, message boxes %r" % (result.exit_code, result.boxes)
    return seconds, None


def tool_output(wine, program, args):
    """The output of one of Wine's console tools, by way of a file."""
    return wine.start(SYSTEM32 + program, args).finish(timeout=120).log


def uninstall_keys(wine):
    lines = tool_output(wine, "reg.exe", ["query", UNINSTALL_KEY]).splitlines()
    return {line.strip().rsplit("\\", 1)[-1] for line in lines if line.startswith("HKEY_LOCAL_MACHINE\\")}


def uninstall_string(wine, name):
    """The product's uninstall command from its key, as words."""
    output = tool_output(wine, "reg.exe", ["query", UNINSTALL_KEY + "\\" + name, "/v", "UninstallString"])
    found = re.search(r"UninstallString\s+REG_SZ\s+(.*)", output)
    if not found:
        raise RuntimeError("no UninstallString for %s: %r" % (name, output[-300:]))
    return command_words(found.group(1).strip())


def command_words(text):
    """A command line as words without their quotes. The products' names
    have no blanks, so no word needs quotes again when Wine joins them."""
    return [word.replace('"', "") for word in re.findall(r'(?:"[^"]*"|[^\s"])+', text)]


def tree_differences(folder, product, own_files):
    """What differs between an installed folder and the product: missing,
    changed and unexpected files; the system's own files aside."""
    found = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            found[os.path.relpath(path, folder).replace(os.sep, "/")] = path
    missing = [f for f in product.files() if f not in found]
    changed = [f for f in product.files() if f in found and file_digest(found[f]) != product.digests[f]]
    extra = [f for f in found if f not in product.digests and not f.startswith(own_files)]
    return ["%s %s" % (kind, f) for kind, names in (("missing", missing), ("changed", changed), ("unexpected", extra))
            for f in sorted(names)]


def prefix_state(wine):
    """Every file and folder on drive C: and every key below the Uninstall
    key, by their Windows names; a file with its modification time, so that
    a file written again under a name it had before counts as new."""
    root, entries = wine.drive_c(), {}
    for folder, folders, names in os.walk(root):
        for name in folders + names:
            path = os.path.join(folder, name)
            written = os.lstat(path).st_mtime_ns if name in names else None
            entries["C:\\" + windows_relative(os.path.relpath(path, root))] = written
    entries.update((UNINSTALL_KEY + "\\" + key, None) for key in uninstall_keys(wine))
    return entries


def left_behind(before, after):
    """What a run added, or wrote again, and did not remove."""
    return sorted(name for name, written in after.items() if name not in before or before[name] != written)


class Figures:
    """What was measured of one product with one system, or with Wine's
    copy and removal (install: the copy, uninstall: the removal)."""

    def __init__(self):
        self.build = self.size = None
        self.install, self.uninstall, self.install_ratio, self.uninstall_ratio = [], [], [], []
        self.leftovers = []

    def record(self, baseline, install, uninstall, left):
        self.install.append(install)
        self.uninstall.append(uninstall)
        self.install_ratio.append(install / baseline[0])
        self.uninstall_ratio.append(uninstall / baseline[1])
        self.leftovers.append(left)


class Bench:
    """The installers of every product and system, their figures and the
    failures; the runs, once a Wine session is given."""

    def __init__(self, systems):
        self.systems, self.wine = systems, None
        self.builds, self.figures, self.failures = {}, {}, []

    def figures_of(self, product, system):
        return self.figures.setdefault((product.name, system), Figures())

    def fail(self, what):
        self.failures.append(what)
        print("FAIL: " + what, file=sys.stderr)

    def build(self, product, folder):
        for system in self.systems:
            began = time.monotonic()
            installer = system.build(product, folder)
            figures = self.figures_of(product, system.name)
            figures.build, figures.size = time.monotonic() - began, os.path.getsize(installer)
            self.builds[(product.name, system.name)] = installer

    def run_round(self, number, products, timed_round=True):
        """Every product copied and removed by Wine, then installed and
        uninstalled by each system, their order turned by the round's number."""
        turn = number % len(self.systems)
        for product in products:
            baseline = self.baseline(product)
            if baseline is None:
                continue
            if timed_round:
                copies = self.figures_of(product, "xcopy")
                copies.install.append(baseline[0])
                copies.uninstall.append(baseline[1])
            for system in self.systems[turn:] + self.systems[:turn]:
                measured = self.run_system(product, system)
                if measured and timed_round:
                    self.figures_of(product, system.name).record(baseline, *measured)

    def baseline(self, product):
        """Wine's copy of the product's tree and its removal: their seconds, or None."""
        target = "%s\\%s-xcopy" % (BENCH_FOLDER, product.name)
        copy, failed = timed(self.wine, [SYSTEM32 + "xcopy.exe", windows_path(product.folder), target, "/e", "/i",
                                         "/q"])
        differences = tree_differences(self.wine.host_path(target), product, ())
        removal, removal_failed = timed(self.wine, [SYSTEM32 + "cmd.exe", "/c", "rmdir", "/s", "/q", target])
        what = failed or (differences and "the copy differs: %s" % "; ".join(differences[:5])) or removal_failed
        if not what and os.path.exists(self.wine.host_path(target)):
            what = "rmdir left the copy"
        if what:
            self.fail("%s, xcopy or rmdir: %s" % (product.name, what))
            return None
        return copy, removal

    def run_system(self, product, system):
        """One installation and uninstallation, checked: (install seconds,
        uninstall seconds, what was left behind), or None after a failure."""
        installer = self.builds[(product.name, system.name)]
        directory = "%s\\%s-%s" % (BENCH_FOLDER, product.name, system.name)
        label = "%s, %s" % (product.name, system.name)
        before = prefix_state(self.wine)
        install, failed = timed(self.wine, system.install(installer, directory))
        if failed:
            return self.fail("%s: the installation: %s" % (label, failed))
        differences = tree_differences(self.wine.host_path(directory), product, system.own_files)
        if differences:
            self.fail("%s: the installed tree differs from its source: %s" % (label, "; ".join(differences[:5])))
        try:
            command = system.uninstall(self.wine, product, installer, directory)
        except RuntimeError as error:
            return self.fail("%s: %s" % (label, error))
        uninstall, failed = timed(self.wine, command)
        if failed:
            return self.fail("%s: the uninstallation: %s" % (label, failed))
        left = left_behind(before, prefix_state(self.wine))
        if left and system.ours:
            self.fail("%s: left behind: %s" % (label, "; ".join(left)))
        return install, uninstall, left


def median_text(values, form="%.2f"):
    return form % statistics.median(values) if values else "-"


def left_text(figures):
    most = max((len(entries) for entries in figures.leftovers), default=0)
    return "%d entr%s" % (most, "y" if most == 1 else "ies") if most else "none"


def print_table(bench, products):
    print("| product | system | build s | installer bytes | install s | / xcopy | uninstall s | / rmdir "
          "| left behind |")
    print("|---|---|---|---|---|---|---|---|---|")
    for product in products:
        copies = bench.figures_of(product, "xcopy")
        print("| %s | xcopy /e /i, rmdir /s /q | | | %s | 1 | %s | 1 | |"
              % (product.name, median_text(copies.install), median_text(copies.uninstall)))
        for system in bench.systems:
            figures = bench.figures_of(product, system.name)
            print("| %s | %s | %.2f | {:,} | %s | %s | %s | %s | %s |".format(figures.size)
                  % (product.name, system.name, figures.build, median_text(figures.install),
                     median_text(figures.install_ratio), median_text(figures.uninstall),
                     median_text(figures.uninstall_ratio), left_text(figures)))


def print_leftovers(bench, products):
    for product in products:
        for system in bench.systems:
            runs = bench.figures_of(product, system.name).leftovers
            if any(runs):
                print("left behind by %s (%s), in %d of %d runs, the first time: %s"
                      % (system.name, product.name, sum(1 for r in runs if r), len(runs),
                         "; ".join(next(r for r in runs if r))))


def print_rounds(bench, products):
    """Every round's times, for the spread that the medians hide."""
    for product in products:
        for name in ["xcopy"] + [system.name for system in bench.systems]:
            figures = bench.figures_of(product, name)
            print("%s, %s: install %s s; uninstall %s s" % (product.name, name,
                  " ".join("%.2f" % t for t in figures.install), " ".join("%.2f" % t for t in figures.uninstall)))


def print_header(options, products):
    wine = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    load = " ".join(open("/proc/loadavg").read().split()[:3])
    print("%s, one %s prefix for every system; %d round%s; %d processors, load average %s at the end"
          % (wine, wine_arch(), options.rounds, "s" if options.rounds > 1 else "", os.cpu_count(), load))
    engine = os.path.abspath(options.engine)
    print("engine: %s" % (os.path.relpath(engine, ROOT) if engine.startswith(ROOT + os.sep) else engine))
    for product in products:
        count = len(product.digests)
        print("%s: {:,} file%s, {:,} bytes, %d folder levels ({:,} folders)".format(count, product.size(),
              len(product.folders())) % (product.name, "s" if count > 1 else "", product.levels))


def parse_options():
    arch = wine_arch()
    parser = argparse.ArgumentParser(description="Quillpack beside NSIS and MSI under Wine.")
    parser.add_argument("--products", default="empty,small,large", help="a comma-separated subset of %s"
                        % ",".join(PRODUCTS))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--systems", default=",".join(SYSTEMS), help="a comma-separated subset")
    parser.add_argument("--engine", default=os.path.join(ROOT, "build", arch, "quillpack.exe"))
    parser.add_argument("--host", default=os.path.join(ROOT, "build", "host"), help="the tree that holds qpkmake")
    parser.add_argument("--wine-base", default=os.path.join(ROOT, "build", arch, "wine-base"))
    parser.add_argument("--artifacts", help="where the traces of a crash are kept (default: discarded)")
    options = parser.parse_args()
    options.products, options.systems = options.products.split(","), options.systems.split(",")
    unknown = [p for p in options.products if p not in PRODUCTS] + [s for s in options.systems if s not in SYSTEMS]
    if unknown or options.rounds < 1:
        parser.error("unknown products or systems %s, or fewer than one round" % unknown)
    return options


def available_systems(options):
    """The chosen systems whose tools are installed; a line for each that is not."""
    systems = []
    for name, system in make_systems(options).items():
        tool = missing_tool(system)
        if name in options.systems and tool:
            print("skipped %s: %s is not on PATH (install the Debian package %s)" % (name, tool, system.package))
        elif name in options.systems:
            systems.append(system)
    return systems


def run_rounds(options, bench, products, scratch):
    """The untimed warm-up on the empty product, then the rounds."""
    artifacts = options.artifacts or os.path.join(scratch, "artifacts")
    with WineSession(options.wine_base, artifacts, "peer-bench") as wine:
        keep_wine_running(wine)
        bench.wine = wine
        bench.run_round(0, [products["empty"]], timed_round=False)
        for number in range(options.rounds):
            bench.run_round(number, [products[name] for name in options.products])
    for fault in wine.faults:
        bench.fail("Wine: " + fault)


def main():
    options = parse_options()
    began = time.monotonic()
    bench = Bench(available_systems(options))
    scratch = tempfile.mkdtemp(prefix="qpk-peer-")
    try:
        candidates = source_files()
        os.makedirs(os.path.join(scratch, "builds"))
        products = {}
        # The empty product always: the warm-up installs it.
        for name in dict.fromkeys(["empty"] + options.products):
            products[name] = make_product(name, os.path.join(scratch, "products", name), candidates)
            bench.build(products[name], os.path.join(scratch, "builds"))
        run_rounds(options, bench, products, scratch)
        chosen = [products[name] for name in options.products]
        print_header(options, chosen)
        print()
        print_table(bench, chosen)
        print()
        print_leftovers(bench, chosen)
        print("\nthe times of each round, in order:")
        print_rounds(bench, chosen)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("whole run: %.0f s" % (time.monotonic() - began))
    if bench.failures:
        print("%d failures:\n  %s" % (len(bench.failures), "\n  ".join(bench.failures)))
    sys.exit(1 if bench.failures else 0)


if __name__ == "__main__":
    main()
