"""The engine's command line under Wine: usage errors, their exact texts under
the FATAL ERROR box, and exit code 1 on every path."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from wine_harness import Checks, WineSession, parse_arguments, wine_arch

# What file(1) calls the engine of each architecture.
ENGINE_KINDS = {"win32": "PE32 executable (GUI) Intel 80386", "win64": "PE32+ executable (GUI) x86-64"}

USAGE = ('\n\nUsage:\nquillpack.exe [/a] [/d:"dir"] [/n:"name"] [/u:"name"] [/r:"program"] [/l:"file"] [/x]\n\n'
         '/a                  \tAutomatic mode\n'
         '/d:"dir"        \tOverride installation directory\n'
         '/n:"name"\tOverride product name\n'
         '/u:"name"\tUninstall product by name\r\n'
         '/r:"program"\tRun the specified program after a successful installation\n'
         '/l:"file"\tAppend the log of the run to the file\n'
         '/x\tExit with 0, 3010, 1641, 1602 or 1603 instead of 1')

NO_ARCHIVE = ("This program performs installations and uninstallations.\r\n"
              "There is no installation archive present.\r\n"
              "No Uninstallation parameters were specified.\r\n\r\n"
              "You should not delete this program or execute it directly.")

CASES = [
    # (arguments, the one box's text)
    (["/y"], "Illegal command line atom:\ny" + USAGE),
    (["foo"], "Unexpected command line parameter:\nfoo" + USAGE),
    (["/u"], "Product name required" + USAGE),
    (["-U"], "Product name required" + USAGE),
    (["/ab"], "Illegal command line atom:\nab" + USAGE),
    (["/r:prog.exe"], "Illegal command line atom:\nr:prog.exe" + USAGE),
    (["/a", "/d:C:\\Tools", "extra"], "Unexpected command line parameter:\nextra" + USAGE),
    ([], NO_ARCHIVE),
    ('-A /n:"My Product" /d:"C:\\Program Files\\X"', NO_ARCHIVE),
    ('/n:"A""B" /u', "No product named 'A\"B' is installed."),
    ('/u:"100%s %d"', "No product named '100%s %d' is installed."),
]


def main():
    options = parse_arguments()
    checks = Checks()
    kind = subprocess.run(["file", "-b", options.engine], capture_output=True, text=True, timeout=30).stdout
    checks.check(kind.startswith(ENGINE_KINDS[wine_arch()]), "engine kind: %r" % kind)
    with WineSession(options.wine_base, options.artifacts, "command_line") as wine:
        for arguments, want in CASES:
            label = (arguments if isinstance(arguments, str) else " ".join(arguments)) or "(no arguments)"
            with checks.step(label, wine):
                result = wine.run(options.engine, arguments)
                checks.check(not result.timed_out, "%s: finished in time" % label)
                checks.check(result.exit_code == 1, "%s: exit code %r, want 1" % (label, result.exit_code))
                checks.check(len(result.boxes) == 1 and result.boxes[0].matches(want),
                             "%s: boxes %r, want %r" % (label, result.boxes, want))
    checks.finish()


main()
