#!/usr/bin/env python3
"""The byte-flip campaign: damaged copies of the example products' installers,
volume files and uninstall records, each run in automatic mode under Wine,
and every end sorted into clean ends and faults.

    tests/e2e/flip_campaign.py COUNT [--seed N] [--limit SECONDS]

Each trial flips one to eight random bytes in one file: anywhere in the
Demo's or the Toolkit's installer, or in its payload section only, in one
of the Toolkit's volume files, or (for the uninstaller) in the Uninstall.DAT
an installation left. A trial ends cleanly
when the product is installed or removed, when the corrupt-installer box
shows its code, or with another box that refuses the run. Faults are a crash,
a run past the time limit, a broken-invariant box, a file written or removed
outside what the product's own runs touch, a file placed with other bytes
than the product's while the run reports success, and a registry entry that
a damaged record removes although a sound uninstallation keeps it. A trial
whose flips hit the engine's own program counts apart (see ProgramBytes).

Without options the campaign runs the engine of build/<arch> (the
architecture QPK_WINE_ARCH names) and prints the table of ends; each fault is
printed with what reproduces it: the seed, the file and the flipped bytes."""
import argparse
import collections
import hashlib
import os
import random
import re
import shutil
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from example_products import ROOT, build_examples, example_projects
from installer_bytes import payload_offset
from uninstall_support import uninstaller_of, wait_for_wine
from wine_harness import WineSession, wine_arch

DEMO, TOOLKIT = "Quillpack Demo", "Quillpack Toolkit"

# (what is damaged, product): how often a trial picks it, out of the sum.
# An "installer" trial flips bytes anywhere in the installer, most of which
# is the engine's program; a "payload" trial only in the payload section,
# which the engine's readers check.
TARGETS = [(("installer", DEMO), 2), (("installer", TOOLKIT), 2), (("payload", DEMO), 2), (("payload", TOOLKIT), 2),
           (("volume", TOOLKIT), 2), (("record", DEMO), 1), (("record", TOOLKIT), 1)]

# The low byte of each exit code the engine gives with /x (Wine keeps only
# eight bits): success, restart needed, restart started; cancelled, failed.
SUCCESS_CODES = {0, 3010 & 0xFF, 1641 & 0xFF}
FAILURE_CODES = {1602 & 0xFF, 1603 & 0xFF}

# A volume that is missing or carries the wrong serial is asked for until it
# comes or the user cancels, in automatic mode too: the trial tries once
# more, then cancels and confirms. Any other box takes Return.
VOLUME_ANSWERS = ["Return", "Escape", "y"]

# What Wine writes when a program it runs crashes, with the crash dialog off.
CRASH_SIGNS = ("Unhandled exception", "Unhandled page fault", "unhandled exception", "Backtrace:")

# What Wine writes when the damaged file is no program it can start.
REFUSED_IMAGE = re.compile(r"(?i)bad exe format|not a valid win32|invalid or damaged|cannot execute|"
                           r"could not load|failed to start|not supported on this system")

# Where any run may write: the temporary folders.
TEMPORARY = re.compile(r"^(windows/temp|users/[^/]+/(appdata/local/|local settings/)?temp)(/|$)")

# What Wine itself changes in the registry, whatever runs: it registers its
# display adapter and monitor devices anew at each start, and each start of
# its server boots the prefix, which carries out the renames and deletions
# registered for the next restart and removes their list.
WINE_CHANGES = [re.compile(pattern) for pattern in (
    r"\\system\\currentcontrolset\\control\\class\\\{4d36e968-e325-11ce-bfc1-08002be10318\}",
    r"\\system\\currentcontrolset\\control\\class\\\{4d36e96e-e325-11ce-bfc1-08002be10318\}",
    r"\\control\\session manager \| \"pendingfilerenameoperations\"$",
)]

# The prefix's registry files, which a trial puts back after a run that may
# have left registry state behind.
REGISTRY_FILES = ("system.reg", "user.reg", "userdef.reg")


def parse_arguments(argv=None):
    arch = wine_arch()
    tree = os.path.join(ROOT, "build", arch)
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("count", type=int, help="how many trials")
    parser.add_argument("--seed", type=int, default=None, help="the campaign's random seed (from the clock if not given)")
    parser.add_argument("--limit", type=int, default=60, help="seconds a run may take before it counts as a hang")
    parser.add_argument("--session-trials", type=int, default=100, help="trials before a fresh prefix")
    parser.add_argument("--engine", default=os.path.join(tree, "quillpack.exe"))
    parser.add_argument("--host", default=os.path.join(ROOT, "build", "host"))
    parser.add_argument("--fixtures", default=tree)
    parser.add_argument("--artifacts", default=os.path.join(tree, "flip-artifacts"))
    parser.add_argument("--wine-base", default=os.environ.get("QPK_WINE_BASE", os.path.join(tree, "wine-base")))
    options = parser.parse_args(argv)
    if options.seed is None:
        options.seed = int(time.time())
    return options


def snapshot(wine):
    """Every folder and file below drive C: by lower-case name: "dir", or the
    file's size and modification time. A prefix holds hundreds of megabytes
    that no run touches, so a trial compares times; bytes are read only
    where they matter (see digest)."""
    root = wine.drive_c()
    entries = {}
    for folder, directories, names in os.walk(root):
        relative = os.path.relpath(folder, root)
        for name in directories:
            entries[os.path.normpath(os.path.join(relative, name)).lower()] = "dir"
        for name in names:
            status = os.lstat(os.path.join(folder, name))
            entries[os.path.normpath(os.path.join(relative, name)).lower()] = "%d %d" % (status.st_size,
                                                                                        status.st_mtime_ns)
    return entries


def folder_digests(folder):
    """The digests of every file below folder."""
    return {digest(os.path.join(place, name)) for place, _, names in os.walk(folder) for name in names}


# Wine's own programs, which run as long as its server does.
WINE_SERVICES = {"services.exe", "winedevice.exe", "plugplay.exe", "explorer.exe", "svchost.exe", "rpcss.exe",
                 "conhost.exe", "wineboot.exe", "winedbg.exe"}


def wait_for_programs(wine, timeout=60):
    """Waits until no program of the prefix but Wine's own runs: a batch
    text or a program a run started may still be writing. Wine's server
    stays up for the next run. False when one still runs at the time limit."""
    marker = ("WINEPREFIX=%s" % wine.prefix).encode()
    deadline = time.time() + timeout
    while time.time() < deadline:
        running = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/environ" % pid, "rb") as environ:
                    if marker not in environ.read().split(b"\0"):
                        continue
                with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                    program = cmdline.read().split(b"\0")[0].decode("latin-1")
            except OSError:
                continue
            name = re.split(r"[\\/]", program)[-1].lower()
            if name not in WINE_SERVICES and not name.startswith("wineserver"):
                running.append(name)
        if not running:
            return True
        time.sleep(0.2)
    return False


def registry_entries(wine):
    """Every key and value name of HKLM and HKCU (HKCR lies in HKLM) as the
    prefix's registry files hold them, in lower case: "hklm\\key" and
    "hklm\\key | name". Wine writes the files when its server ends, so the
    caller waits for that first."""
    entries = set()
    for root, file_name in (("hklm", "system.reg"), ("hkcu", "user.reg")):
        key = None
        with open(os.path.join(wine.prefix, file_name), encoding="utf-8", errors="replace") as text:
            for line in text:
                if line.startswith("["):
                    key = root + "\\" + line[1:line.rindex("]")].replace("\\\\", "\\").lower()
                    entries.add(key)
                elif key and (line.startswith('"') or line.startswith("@")):
                    name = line[:line.index("=")] if "=" in line else line.rstrip()
                    entries.add("%s | %s" % (key, name.lower()))
    return entries


def removed_entries(before, after):
    """The registry keys and values of before that after lacks, by name."""
    return {name for name in set(before) - set(after) if not any(p.search(name) for p in WINE_CHANGES)}


def digest(path):
    """The SHA-1 of a file's bytes, or None when there is no such file."""
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as data:
        return hashlib.sha1(data.read()).hexdigest()


class ProgramBytes:
    """Which bytes of an installer are the engine's program: its headers and
    sections up to the payload section's data, except the fields through
    which the engine finds its payload (the PE header's offset and the
    payload section's table entry), which its own readers check. Damaged
    program bytes are code and tables that the system loads and runs as
    they are: what then happens is the system's to decide, and no check of
    the engine's can come first."""

    def __init__(self, data):
        self.payload_start = payload_offset(data)
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        table = pe + 24 + struct.unpack_from("<H", data, pe + 20)[0]
        count = struct.unpack_from("<H", data, pe + 6)[0]
        self.readers = [(0x3C, 0x40)]
        for entry in range(table, table + 40 * count, 40):
            if data[entry:entry + 8].rstrip(b"\0") == b".qpku":
                self.readers.append((entry, entry + 40))

    def holds(self, offset):
        return offset < self.payload_start and not any(a <= offset < b for a, b in self.readers)


class Trial:
    """One damaged file: which product and file, and the flips that damage it."""

    def __init__(self, number, generator, installers):
        self.number = number
        self.kind, self.product = generator.choices([t for t, _ in TARGETS], [w for _, w in TARGETS])[0]
        media = os.path.dirname(installers[self.product])
        if self.kind == "volume":
            volumes = sorted(n for n in os.listdir(media) if n.upper().endswith(".QPK"))
            self.file_name = generator.choice(volumes)
        else:
            self.file_name = "Uninstall.DAT" if self.kind == "record" else "setup.exe"
        self.flip_seed = generator.getrandbits(32)
        self.flips = []
        self.program_damaged = False

    def damage(self, path):
        """Flips one to eight bytes of the file in place; each flip keeps its
        offset and mask. Notes whether a flip hit the engine's program."""
        generator = random.Random(self.flip_seed)
        data = bytearray(open(path, "rb").read())
        program = ProgramBytes(data) if self.file_name == "setup.exe" else None
        first = program.payload_start if self.kind == "payload" else 0
        for _ in range(generator.randint(1, 8)):
            offset, mask = generator.randrange(first, len(data)), generator.randrange(1, 256)
            data[offset] ^= mask
            self.flips.append((offset, mask))
            self.program_damaged = self.program_damaged or (program is not None and program.holds(offset))
        with open(path, "wb") as out:
            out.write(data)

    def __str__(self):
        return "trial %d: %s of %s, %s, flips %s" % (self.number, self.kind, self.product, self.file_name,
                                                    ", ".join("0x%X^0x%02X" % flip for flip in self.flips))


def boxes_text(result):
    return [box.drawn or box.text for box in result.boxes]


def run_end(result):
    """The run's end as a row of the table, and whether it is a fault; the
    run reported success when the second value is 'success'."""
    if result.timed_out:
        return "FAULT: still running at the time limit", "fault"
    if any(sign in result.log for sign in CRASH_SIGNS):
        return "FAULT: crash", "fault"
    texts = boxes_text(result)
    if any(text.startswith("Internal Fatal Error") for text in texts):
        return "FAULT: broken invariant box", "fault"
    code = result.exit_code & 0xFF if result.exit_code is not None else None
    if not texts and code not in SUCCESS_CODES | FAILURE_CODES:
        if REFUSED_IMAGE.search(result.log):
            return "not started: Wine refused the damaged program", "failure"
        return "FAULT: exit code %r with no box" % result.exit_code, "fault"
    if texts:
        corrupt = re.search(r"Error code: (\d+)", texts[0]) or re.search(r'L"Error code: (\d+)"', result.log)
        if corrupt:
            return "corrupt-installer box, code %s" % corrupt.group(1), "failure"
        first = texts[0].replace("\r", " ").replace("\n", " ")
        first = re.sub(r"\d+", "N", re.sub(r"\s+", " ", first))[:70]
        return "box: %s" % first, "failure"
    if code in SUCCESS_CODES:
        return "completed", "success"
    return "ended with a failure code and no box", "failure"


class Campaign:
    """The examples built once, and per session: the prefix's files before
    any run, and what a sound run of each product changes."""

    def __init__(self, options, scratch):
        self.options = options
        self.scratch = scratch
        projects = example_projects(scratch, options.fixtures)
        self.installers = build_examples(options.host, options.engine, scratch, options.fixtures, projects)
        self.product_bytes = {name: folder_digests(os.path.dirname(project)) for name, project in projects.items()}
        self.ends = collections.Counter()
        self.faults = []

    # --- The prefix -----------------------------------------------------------------------------------------------

    def restore_files(self, wine, baseline, now):
        """Puts drive C: back as baseline holds it: what was added goes, what
        changed or went comes back from the copy taken with the baseline."""
        base = self.pristine
        for name in sorted(set(now) | set(baseline), key=len, reverse=True):
            path = os.path.join(wine.drive_c(), self.cased(wine, name))
            if name not in baseline:
                if os.path.isdir(path) and not os.path.islink(path):
                    shutil.rmtree(path, ignore_errors=True)
                elif os.path.lexists(path):
                    os.remove(path)
            elif now.get(name) != baseline[name] and baseline[name] != "dir":
                source = os.path.join(base, self.cased(wine, name, base))
                os.makedirs(os.path.dirname(path), exist_ok=True)
                if os.path.lexists(path) and not os.path.isdir(path):
                    os.remove(path)
                shutil.copy2(source, path, follow_symlinks=False)
            elif baseline[name] == "dir":
                os.makedirs(path, exist_ok=True)

    def restore_registry(self, wine):
        """Puts the registry back as it was at the session's start: a damaged
        program may have recorded anything, and an uninstallation that
        stopped leaves its product's keys, which the next trial would meet."""
        wait_for_wine(wine)
        for name in REGISTRY_FILES:
            shutil.copy2(os.path.join(self.pristine, name), os.path.join(wine.prefix, name))

    def host_file(self, wine, name):
        return os.path.join(wine.drive_c(), self.cased(wine, name))

    def cased(self, wine, name, root=None):
        """The path of a snapshot name (lower case) with the case it has on disk."""
        root = root or wine.drive_c()
        parts, folder = [], root
        for part in name.split(os.sep):
            match = part
            if os.path.isdir(folder):
                match = next((entry for entry in os.listdir(folder) if entry.lower() == part), part)
            parts.append(match)
            folder = os.path.join(folder, match)
        return os.path.join(*parts)

    def sound_runs(self, wine, baseline):
        """What a sound installation of each product changes on drive C:
        (name to its state after), the files that hold bytes of the product's
        own files in two installations alike (name to digest), the record's
        name and the folders the installation makes."""
        sound = {}
        for product, installer in self.installers.items():
            states, digests = [], []
            for _ in range(2):
                result = wine.run(installer, ["/a", "/x"], timeout=self.options.limit)
                if run_end(result)[1] != "success":
                    raise RuntimeError("%s did not install cleanly: %r" % (product, run_end(result)))
                wait_for_programs(wine)
                states.append(snapshot(wine))
                digests.append({name: digest(self.host_file(wine, name)) for name, value in states[-1].items()
                                if value != "dir" and baseline.get(name) != value})
                self.restore_files(wine, baseline, states[-1])
            changed = {name: value for name, value in states[0].items() if baseline.get(name) != value}
            stable = {name: value for name, value in digests[0].items()
                      if digests[1].get(name) == value and value in self.product_bytes[product]}
            record = next(name for name in changed if name.endswith("/uninstall.dat"))
            sound[product] = {"changed": changed, "removed": set(baseline) - set(states[0]), "stable": stable,
                              "record": record, "folders": self.product_folders(changed, baseline)}
        return sound

    @staticmethod
    def product_folders(changed, baseline):
        """The folders an installation makes: a damaged run may leave anything in them."""
        return [name for name, value in changed.items() if value == "dir" and name not in baseline]

    # --- The checks -----------------------------------------------------------------------------------------------

    def outside(self, name, sound):
        return not (name in sound["changed"] or TEMPORARY.match(name)
                    or any(name.startswith(folder + "/") for folder in sound["folders"]))

    def file_faults(self, wine, sound, baseline, after, outcome, allowed=None):
        """The faults drive C: shows after a trial: files written or removed
        outside the product's reach, and product files with other bytes after
        a run that reported success. allowed maps names to a further state
        each may have (the installed state, for an uninstallation)."""
        allowed = allowed or {}
        faults = []
        for name in sorted(set(baseline) | set(after)):
            state = after.get(name)
            if state == baseline.get(name) or (allowed and state == allowed.get(name)):
                continue
            if state is None and name not in sound["removed"]:
                faults.append("FAULT: file removed: " + name)
            elif state is not None and self.outside(name, sound):
                faults.append("FAULT: file written outside the product's folders: " + name)
        if outcome == "success":
            for name, want in sorted(sound["stable"].items()):
                if digest(self.host_file(wine, name)) != want:
                    faults.append("FAULT: success reported but %s does not hold the product's bytes" % name)
        return faults

    # --- The trials -----------------------------------------------------------------------------------------------

    def media_copy(self, trial):
        """A copy of the product's media in a folder of the trial's own, kept
        until the session ends, so that no run meets a file of an earlier
        trial's copy."""
        media = os.path.join(self.scratch, "media-trial-%d" % trial.number)
        shutil.copytree(os.path.dirname(self.installers[trial.product]), media)
        return media

    def installer_trial(self, wine, trial, sound, baseline):
        media = self.media_copy(trial)
        trial.damage(os.path.join(media, trial.file_name))
        result = wine.run(os.path.join(media, "setup.exe"), ["/a", "/x"], answers=VOLUME_ANSWERS,
                          timeout=self.options.limit, hang_expected=True)
        end, outcome = run_end(result)
        wait_for_programs(wine)
        faults = self.file_faults(wine, sound[trial.product], baseline, snapshot(wine), outcome)
        if not trial.program_damaged and (faults or outcome == "fault"):
            self.keep_log(trial, result)
        return end, faults

    def keep_log(self, trial, result):
        """Keeps a faulty run's exit code and Wine's output in the artifacts
        folder: the same trial alone may end otherwise."""
        os.makedirs(self.options.artifacts, exist_ok=True)
        path = os.path.join(self.options.artifacts, "trial-%d-seed-%d.log" % (trial.number, self.options.seed))
        with open(path, "w") as out:
            out.write("%s\nexit code %r, timed out %r\n\n%s" % (trial, result.exit_code, result.timed_out, result.log))
        print("%s: the run's output is kept in %s" % (trial, path), flush=True)

    def record_trial(self, wine, trial, sound, baseline):
        product = sound[trial.product]
        self.restore_registry(wine)
        result = wine.run(self.installers[trial.product], ["/a", "/x"], timeout=self.options.limit)
        if run_end(result)[1] != "success":
            return "FAULT: the sound installer failed before the record was damaged", []
        wait_for_wine(wine)
        installed, registry = snapshot(wine), registry_entries(wine)
        trial.damage(self.host_file(wine, product["record"]))
        result = wine.run(product["uninstaller"], '/a /x /u:"%s"' % trial.product, timeout=self.options.limit, hang_expected=True)
        end, _ = run_end(result)
        wait_for_wine(wine)
        faults = self.file_faults(wine, product, baseline, snapshot(wine), "failure", allowed=installed)
        removed = removed_entries(registry, registry_entries(wine))
        faults += ["FAULT: registry entry removed: " + name for name in sorted(removed - product["registry_removed"])]
        return end, faults

    def sound_registry(self, wine, sound, baseline):
        """For each product, what its sound uninstallation removes from the
        registry right after its installation on the session's first
        registry, which each record trial starts from too; the files go back
        to baseline."""
        for name, product in sound.items():
            self.restore_registry(wine)
            result = wine.run(self.installers[name], ["/a", "/x"], timeout=self.options.limit)
            if run_end(result)[1] != "success":
                raise RuntimeError("%s did not install cleanly" % name)
            product["uninstaller"] = uninstaller_of(wine, name)
            wait_for_wine(wine)
            installed = registry_entries(wine)
            wine.run(product["uninstaller"], '/a /x /u:"%s"' % name, timeout=self.options.limit)
            wait_for_wine(wine)
            product["registry_removed"] = removed_entries(installed, registry_entries(wine))
            self.restore_files(wine, baseline, snapshot(wine))

    def session(self, trials):
        with WineSession(self.options.wine_base, self.options.artifacts, "flip-campaign") as wine:
            wine.wine(["reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t", "REG_DWORD",
                       "/d", "0", "/f"])
            wait_for_wine(wine)
            baseline = snapshot(wine)
            self.pristine = os.path.join(self.scratch, "pristine-drive-c")
            shutil.rmtree(self.pristine, ignore_errors=True)
            shutil.copytree(wine.drive_c(), self.pristine, symlinks=True)
            for name in REGISTRY_FILES:
                shutil.copy2(os.path.join(wine.prefix, name), os.path.join(self.pristine, name))
            sound = self.sound_runs(wine, baseline)
            if any(trial.kind == "record" for trial in trials):
                self.sound_registry(wine, sound, baseline)
            for trial in trials:
                run = self.record_trial if trial.kind == "record" else self.installer_trial
                end, faults = run(wine, trial, sound, baseline)
                self.tally(trial, end, faults)
                wait_for_programs(wine)
                self.restore_files(wine, baseline, snapshot(wine))
                if trial.program_damaged or trial.kind == "record":
                    self.restore_registry(wine)
        for trial in trials:
            shutil.rmtree(os.path.join(self.scratch, "media-trial-%d" % trial.number), ignore_errors=True)

    def tally(self, trial, end, faults):
        """Counts the trial's end. When a flip hit the engine's program, the
        system ran damaged code or tables: the end is listed in rows of
        its own and nothing it did counts as a fault of the engine."""
        faults = ([end] if end.startswith("FAULT") else []) + faults
        if trial.program_damaged:
            self.ends[(trial.kind + ", program bytes hit", end.replace("FAULT: ", "program damaged: "))] += 1
            for fault in faults:
                print("%s\n    not counted, the program was damaged: %s" % (trial, fault), flush=True)
            return
        self.ends[(trial.kind, end)] += 1
        for fault in faults:
            self.faults.append("%s\n    %s" % (trial, fault))
            print("%s\n    %s" % (trial, fault), flush=True)

    def run(self):
        generator = random.Random(self.options.seed)
        trials = [Trial(number + 1, generator, self.installers) for number in range(self.options.count)]
        size = max(1, self.options.session_trials)
        for first in range(0, len(trials), size):
            self.session(trials[first:first + size])
            print("%d of %d trials run, %d faults" % (min(first + size, len(trials)), len(trials),
                                                      len(self.faults)), flush=True)

    def table(self):
        lines = ["| Damaged | End | Trials |", "|---|---|---:|"]
        for (kind, end), count in sorted(self.ends.items()):
            lines.append("| %s | %s | %d |" % (kind, end, count))
        return "\n".join(lines)


def main(argv=None):
    """Runs the campaign; returns the faults found (a list of texts)."""
    options = parse_arguments(argv)
    scratch = tempfile.mkdtemp(prefix="qpk-flips-")
    try:
        campaign = Campaign(options, scratch)
        print("seed %d, %d trials, engine %s" % (options.seed, options.count, options.engine), flush=True)
        campaign.run()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(campaign.table())
    print("%d trials, %d faults" % (options.count, len(campaign.faults)))
    return campaign.faults


if __name__ == "__main__":
    sys.exit(1 if main() else 0)
