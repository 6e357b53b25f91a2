"""The end of an installation under Wine: the completion box, Install.LOG and its opening, a silent reinstallation."""
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from wine_harness import Checks, WineSession, parse_arguments
from uninstall_support import build_product, english_messages, uninstall_key, wait_for_wine

MEDIA = "C:\\media"


def project(name, flags):
    return "[Product]\nName = %s\nPublisher = Quillpack Tests\nVersion = 1.0\nFlags = %s\n\n[Files]\napp.txt\n" % (
        name, flags)


# Each product's flags. The log product fails at one step of every run (see
# check_log_question), so that the engine asks whether to open the log.
PRODUCTS = {
    "Log Test": "Uninstallable ReinstallSilently",
    "Plain Test": "Uninstallable",
    "Quiet Test": "Uninstallable NoCompletionMessage",
    "Logged Test": "Uninstallable AlwaysWriteLog",
}

LOG_HOME = "C:\\Log Home"

# The program the shell starts for a .LOG file while the test associates
# one: a batch file that notes the file it was given and the directory it
# runs in.
OPENER = "C:\\qpk-opener.bat"
OPENED = "C:\\qpk-opened.txt"
OPENER_TEXT = "@echo %~1> " + OPENED + "\r\n@cd>> " + OPENED + "\r\n"
LOG_TYPE = "QpkTest.LogFile"


def build_all(host, engine, scratch):
    installers = {}
    for name, flags in PRODUCTS.items():
        folder = os.path.join(scratch, name.replace(" ", "-"))
        installers[name] = build_product(host, engine, folder, project(name, flags),
                                         {"app.txt": ("app.txt of %s\r\n" % name).encode()},
                                         os.path.join(scratch, name.replace(" ", "-") + ".exe"))
    return installers


def read_host(path):
    return open(path, "rb").read().decode("latin-1") if os.path.exists(path) else None


def log_blocks(wine, directory):
    """The blocks of the product's Install.LOG, or None without a log: each
    block begins with an empty line and its header."""
    text = read_host(wine.host_path(directory + "\\Uninstall\\Install.LOG"))
    if text is None:
        return None
    return ["\r\nInstallation log for: " + block for block in text.split("\r\nInstallation log for: ")[1:]] \
        if text.startswith("\r\nInstallation log for: ") else [text]


def header(product, kind, directory):
    """The pattern of a block's header for this engine and version 1.0."""
    return re.compile(r"\r\nInstallation log for: %s\r\n"
                      r"Install date: \d{1,2}-[A-Z][a-z]{2}-\d{4} \d{1,2}:\d\d:\d\d[ap]\r\n"
                      r"Install type: %s\r\n"
                      r"Install location: %s\r\n"
                      r"Installer version: 9\.2\r\n"
                      r"Product version: 1\.0\r\n\r\n" % (re.escape(product), kind, re.escape(directory)))


def texts(result):
    return [box.text for box in result.boxes]


def finished(result):
    return not result.timed_out and result.exit_code == 1


def associate_log_files(wine):
    """.LOG files open with the noting batch file."""
    with open(wine.host_path(OPENER), "w", newline="") as out:
        out.write(OPENER_TEXT)
    command = "C:\\windows\\system32\\cmd.exe /c %s \"%%1\"" % OPENER
    for args in (["HKCR\\.LOG", "/ve", "/d", LOG_TYPE], ["HKCR\\%s\\shell\\open\\command" % LOG_TYPE, "/ve", "/d",
                                                         command]):
        done = wine.wine(["reg", "add"] + args + ["/f"])
        if done.returncode != 0:
            raise RuntimeError("reg add %r: %r" % (args, done.stderr))


def check_log_question(wine, checks, installer, messages):
    """A product whose record cannot be written (Uninstall.DAT is a
    directory) fails in every run, so each run asks message 40 with the
    log's path: answered No, nothing is opened; answered Yes, the shell
    opens the log with the associated program, started in the installer's
    directory; Yes with no program associated with .LOG, Notepad opens it.
    The second and third runs are reinstallations that ReinstallSilently
    makes without asking; the log gathers one block per run."""
    product = "Log Test"
    log = LOG_HOME + "\\Uninstall\\Install.LOG"
    record = LOG_HOME + "\\Uninstall\\Uninstall.DAT"
    os.makedirs(wine.host_path(record))
    associate_log_files(wine)
    wanted = [messages[1], messages[40].replace("%s", log)]

    # The first run also shows that the question carries its caption.
    running = wine.start(installer, '/d:"%s"' % LOG_HOME)
    for number, key in ((1, "Return"), (2, "n")):
        running.wait_for_box(number, timeout=60)
        if number == 2:
            window = wine.find_window("^%s$" % re.escape(messages[41]), timeout=10)
            checks.check(window is not None, "the log question's caption is message 41: %r" % messages[41])
        running.answer_box(key)
    result = running.finish(timeout=120)
    checks.check(finished(result) and texts(result) == wanted,
                 "log question answered No: exit %r, boxes %r, want %r" % (result.exit_code, texts(result), wanted))
    checks.check(wait_for_wine(wine) and read_host(wine.host_path(OPENED)) is None,
                 "answered No, nothing opened the log: %r" % read_host(wine.host_path(OPENED)))
    checks.check((uninstall_key(wine, product) or {}).get("InstallLocation") == ("REG_SZ", LOG_HOME),
                 "the first run registered its location")

    # The reinstallation without /d: goes to the recorded location, silently.
    result = wine.run(installer, [], answers=["Return", "y"], timeout=120)
    checks.check(finished(result) and texts(result) == wanted,
                 "reinstallation without its question, log question answered Yes: exit %r, boxes %r, want %r"
                 % (result.exit_code, texts(result), wanted))
    checks.check(wait_for_wine(wine), "the log's program ended")
    opened = read_host(wine.host_path(OPENED))
    checks.check(opened == "%s\r\n%s\r\n" % (log, MEDIA),
                 "the shell opened the log with its program, in the installer's directory: %r" % opened)

    # Without a program for .LOG files, Notepad shows the log.
    if os.path.exists(wine.host_path(OPENED)):
        os.remove(wine.host_path(OPENED))
    wine.wine(["reg", "delete", "HKCR\\.LOG", "/f"])
    result = wine.run(installer, [], answers=["Return", "y"], timeout=120)
    checks.check(finished(result) and texts(result) == wanted,
                 "log question answered Yes without an association: exit %r, boxes %r" % (result.exit_code,
                                                                                          texts(result)))
    # Notepad's window is named after the file once it has read it.
    window = wine.find_window(r"^Install\.LOG - Notepad$", timeout=30)
    checks.check(window is not None, "Notepad shows the log: windows %r" % [
        wine.window_name(w) for w in wine.visible_windows()])
    checks.check(read_host(wine.host_path(OPENED)) is None, "the removed association was not used")
    wine.wine(["taskkill", "/f", "/im", "notepad.exe"])
    checks.check(wait_for_wine(wine, timeout=60), "Notepad ended")

    blocks = log_blocks(wine, LOG_HOME) or []
    checks.check(len(blocks) == 3, "one block per run: %d blocks" % len(blocks))
    failure = "%s %s\r\n" % (messages[31], record)
    for number, (block, kind) in enumerate(zip(blocks, ("New", "Reinstall", "Reinstall")), 1):
        checks.check(header(product, kind, LOG_HOME).match(block) is not None,
                     "block %d: header of a %s installation: %r" % (number, kind, block[:300]))
        checks.check(failure in block and messages[43] not in block,
                     "block %d: the failure and no completion text: %r" % (number, block))


def check_completion(wine, checks, installers, messages):
    """A clean run shows message 43 unless NoCompletionMessage is set, and
    writes no log without AlwaysWriteLog; with it, each run appends a block
    that ends with the completion text. A product without ReinstallSilently,
    run again, asks about the installation that is there."""
    cases = [("Plain Test", [], [1, 43], 0), ("Quiet Test", [], [1], 0), ("Logged Test", [], [1, 43], 1),
             ("Logged Test", ["/a"], [], 2)]
    for product, args, numbers, blocks_wanted in cases:
        wanted = [messages[product][number] for number in numbers]
        completion = messages[product][43]
        directory = "C:\\Program Files\\" + product
        result = wine.run(installers[product], args, timeout=120)
        checks.check(finished(result) and texts(result) == wanted,
                     "%s %r: exit %r, boxes %r, want %r" % (product, args, result.exit_code, texts(result), wanted))
        checks.check(os.path.exists(wine.host_path(directory + "\\app.txt")), "%s %r: installed" % (product, args))
        blocks = log_blocks(wine, directory)
        checks.check(len(blocks or []) == blocks_wanted and (blocks_wanted or blocks is None),
                     "%s %r: %d log blocks wanted: %r" % (product, args, blocks_wanted, blocks))
        for number, block in enumerate(blocks or [], 1):
            kind = "New" if number == 1 else "Reinstall"
            checks.check(header(product, kind, directory).match(block) is not None
                         and block.endswith("\r\n" + completion + "\r\n\r\n"),
                         "%s: block %d is a clean %s run: %r" % (product, number, kind, block))

    # The same question that ReinstallSilently leaves out, declined.
    plain = messages["Plain Test"]
    question = "%s\r\nC:\\Program Files\\Plain Test\r\n\r\n%s" % (plain[4], plain[7])
    result = wine.run(installers["Plain Test"], [], answers=["Return", "n"], timeout=120)
    checks.check(finished(result) and texts(result) == [plain[1], question],
                 "without ReinstallSilently the question is asked: boxes %r" % texts(result))


def main():
    options = parse_arguments()
    checks = Checks()
    scratch = tempfile.mkdtemp(prefix="qpk-installation-log-")
    try:
        installers = build_all(options.host, options.engine, scratch)
        messages = {name: english_messages(options.host, installer, name) for name, installer in installers.items()}
        with WineSession(options.wine_base, options.artifacts, "installation-log") as wine:
            media = wine.host_path(MEDIA)
            os.makedirs(media)
            placed = {}
            for name, installer in installers.items():
                # Started by its Windows path, so that its own directory is C:\media.
                shutil.copy(installer, media)
                placed[name] = MEDIA + "\\" + os.path.basename(installer)
            with checks.step("the log question", wine):
                check_log_question(wine, checks, placed["Log Test"], messages["Log Test"])
            with checks.step("the completion box and the log of clean runs", wine):
                check_completion(wine, checks, placed, messages)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    checks.finish()


main()
