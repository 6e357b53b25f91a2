"""What the uninstallation tests share: products built with qpkmake, real
fonts, files held open, the uninstall key's commands, runs of the
uninstaller, the wait for Wine's server, and snapshots of a prefix's files
and registry."""
import hashlib
import importlib.util
import os
import re
import subprocess

from wine_harness import parse_registry_export

UNINSTALL_KEYS = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
SHARED_DLLS = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"


def qpkmake(host, *args):
    return subprocess.run([os.path.join(host, "qpkmake")] + list(args), capture_output=True, text=True, timeout=120)


ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


def real_font(family):
    """A TrueType font the system registers, made as the examples' fonts are."""
    spec = importlib.util.spec_from_file_location("make_font", os.path.join(ROOT, "scripts", "make-font.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.font(family)


class Holder:
    """A file of the prefix held open without sharing by the fixture program."""

    def __init__(self, wine, program, path):
        self.running = wine.start(program, [path])
        if not self.running.wait_for_output(r"holding", timeout=30):
            raise RuntimeError("the holder did not take %s: %r" % (path, self.running.log()))

    def release(self):
        self.running.process.kill()
        self.running.process.wait()


def build_product(host, engine, folder, project_text, files, installer):
    """Writes the project and its files (name to bytes) into folder and builds the installer."""
    os.makedirs(folder, exist_ok=True)
    for name, content in files.items():
        path = os.path.join(folder, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(content)
    project = os.path.join(folder, "product.qpk")
    with open(project, "w") as out:
        out.write(project_text)
    built = qpkmake(host, "build", project, "-o", installer, "--stub", engine)
    if built.returncode != 0:
        raise RuntimeError("qpkmake build: %s%s" % (built.stdout, built.stderr))
    return installer


# The built-in English texts of the messages the end-to-end tests see, as a
# project that gives none of its own gets them from the maker: the welcome,
# the question about an existing installation, the directory and log boxes,
# the completion text and the dozen texts the uninstall record keeps. They
# are written out here rather than read back from the installer, so that a
# wrong built-in text fails the tests instead of becoming what they expect.
DEFAULT_ENGLISH = {
    1: "This will install <product> on your computer.\r\n\r\nDo you want to continue?",
    4: "This version of <product> is already installed in:",
    7: "Do you want to install <product> over it?",
    10: "<product> could not be removed completely:\r\n\r\n%s",
    14: "This is not a valid folder name.  Please enter a full path, such as C:\\Program Files\\<product>:",
    15: "Removal Complete",
    20: "<product> Setup",
    30: "That is not the right volume.",
    31: "Failed:",
    34: "<product> has been removed from your computer.",
    35: "Remove Shared File",
    40: "Some parts of <product> could not be installed.  The details are in\r\n%s\r\n\r\nShow them now?",
    41: "Installation Incomplete",
    43: "<product> has been installed.",
    53: "Do you want to remove <product> and all of its components from your computer?",
    55: "Remove <product>",
    56: "Do you want to remove the font %s?",
    57: "Remove Font",
    58: "Not removed:",
    59: "No program uses the shared file\r\n%s\r\nany more.  Do you want to remove it?",
    61: "<product> cannot be installed on %s.",
}


def listed_english(host, installer):
    """The installer's English texts as qpkmake list shows them, placeholders
    and all: a dict of message number to text."""
    listed = qpkmake(host, "list", installer).stdout
    texts = {}
    for number, text in re.findall(r'(?m)^\s+(\d+) English\s+"(.*)"$', listed):
        texts[int(number)] = re.sub(r'\\(.)', lambda m: {"r": "\r", "n": "\n", "t": "\t"}.get(m.group(1), m.group(1)),
                                    text)
    return texts


def filled(text, product):
    """The text with <product> and <os> filled in as the engine fills them."""
    text = re.sub("(?i)<product>", lambda m: product, text)
    return re.sub("(?i)<os>", lambda m: "C:\\windows", text)


def english_messages(host, installer, product, own=()):
    """The installer's English texts with <product> and <os> filled in as the
    engine fills them. The texts of DEFAULT_ENGLISH come from that table,
    except the numbers in own, for which the project gives its own text;
    the installer must carry exactly those built-in texts, or this raises."""
    listed = listed_english(host, installer)
    wrong = ["%d: %r, want %r" % (number, listed.get(number), text) for number, text in sorted(DEFAULT_ENGLISH.items())
             if number not in own and listed.get(number) != text]
    if wrong:
        raise RuntimeError("%s carries other built-in English texts than the tests know:\n  %s"
                           % (os.path.basename(installer), "\n  ".join(wrong)))
    texts = dict(listed)
    texts.update((number, text) for number, text in DEFAULT_ENGLISH.items() if number not in own)
    return {number: filled(text, product) for number, text in texts.items()}


def uninstall_key(wine, product):
    return wine.registry_key(UNINSTALL_KEYS + product)


def uninstaller_of(wine, product):
    """The uninstaller's Windows path, from the key's UninstallString."""
    values = uninstall_key(wine, product) or {}
    command = values.get("UninstallString", ("", ""))[1]
    match = re.match(r'^"([^"]+)"|^(\S+)', command)
    if not match:
        raise RuntimeError("no UninstallString for %s: %r" % (product, values))
    return match.group(1) or match.group(2)


def uninstall(wine, product, automatic=True, answers=(), timeout=90):
    """Runs the product's uninstaller by the Windows path the key names, /a
    when automatic."""
    program = uninstaller_of(wine, product)
    arguments = ('/a /u:"%s"' if automatic else '/u:"%s"') % product
    return wine.run(program, arguments, answers=answers, timeout=timeout)


def wait_for_wine(wine, timeout=90):
    """Waits until every process of the prefix has ended and Wine's server
    has gone, so that a batch file left running has finished."""
    try:
        subprocess.run(["wineserver", "-w"], env=wine.env, timeout=timeout)
        return True
    except subprocess.TimeoutExpired:
        return False


def file_snapshot(wine):
    """Every directory and file below drive C: (names in lower case), files
    with their size and a digest of their bytes."""
    root = wine.drive_c()
    entries = {}
    for folder, directories, names in os.walk(root):
        relative = os.path.relpath(folder, root)
        for name in directories:
            entries[os.path.join(relative, name).lower()] = "dir"
        for name in names:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                entries[os.path.join(relative, name).lower()] = "link " + os.readlink(path)
                continue
            with open(path, "rb") as data:
                digest = hashlib.sha1(data.read()).hexdigest()
            entries[os.path.join(relative, name).lower()] = "%d %s" % (os.path.getsize(path), digest)
    return entries


REGISTRY_ROOTS = ["HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT"]


def registry_snapshot(wine):
    """Every key and value of the three roots as reg export writes them: a
    dict of 'key' and 'key | value name' to the value's text."""
    entries = {}
    exported = os.path.join(wine.scratch, "snapshot.reg")
    for root in REGISTRY_ROOTS:
        if os.path.exists(exported):
            os.remove(exported)
        done = wine.wine(["reg", "export", root, exported, "/y"], timeout=180)
        if done.returncode != 0:
            raise RuntimeError("reg export %s failed: %r" % (root, done.stderr[-300:]))
        raw = open(exported, "rb").read()
        text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("latin-1")
        key = None
        lines = text.replace("\r\n", "\n").split("\n")
        joined = []
        for line in lines:
            if joined and joined[-1].endswith("\\") and not joined[-1].startswith("["):
                joined[-1] = joined[-1][:-1] + line.strip()
            else:
                joined.append(line)
        for line in joined:
            if line.startswith("[") and line.rstrip().endswith("]"):
                key = line.strip()[1:-1].lower()
                entries[key] = "key"
            elif key and "=" in line:
                name, _, value = line.partition("=")
                entries["%s | %s" % (key, name.lower())] = value
    return entries


# What Wine itself changes in a prefix between two snapshots, whatever runs.
# It registers its display adapter and monitor devices anew at each start.
# HKLM\HARDWARE is volatile, as on Windows: the device services fill it in
# (serial and parallel ports, SCSI) a moment after each start of Wine's
# server, and in the same moment the mount manager writes its drive letters
# and the service manager counts its start (ServiceCurrent), so a snapshot
# taken right after a start may come before them.
WINE_CHANGES = [re.compile(pattern) for pattern in (
    r"^hkey_local_machine\\system\\currentcontrolset\\control\\class\\\{4d36e968-e325-11ce-bfc1-08002be10318\}",
    r"^hkey_local_machine\\system\\currentcontrolset\\control\\class\\\{4d36e96e-e325-11ce-bfc1-08002be10318\}",
    r"^hkey_local_machine\\hardware(\\| |$)",
    r"^hkey_local_machine\\system\\mounteddevices(\\| |$)",
    r"^hkey_local_machine\\system\\currentcontrolset\\control\\servicecurrent(\\| |$)",
)]


def differences(before, after, ignored):
    """The entries added, removed or changed, except those an ignored
    pattern matches: a list of readable lines."""
    lines = []
    for name in sorted(set(before) | set(after)):
        if any(pattern.search(name) for pattern in ignored):
            continue
        if name not in after:
            lines.append("removed: %s = %s" % (name, before[name][:120]))
        elif name not in before:
            lines.append("added: %s = %s" % (name, after[name][:120]))
        elif before[name] != after[name]:
            lines.append("changed: %s: %s -> %s" % (name, before[name][:80], after[name][:80]))
    return lines
