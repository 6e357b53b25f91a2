"""The script's batch texts and the PATH line under Wine: the batch file
captured while it runs (SET lines in their order, escaped values, the author's
lines with PAUSE dropped in automatic mode, CR LF), the environment it gives
for an installation directory named C:\\A & B 100%, and the PATH line added
to autoexec.bat once."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from wine_harness import Checks, WineSession, parse_arguments

DIRECTORY = "C:\\A & B 100%"
BATCH = ("copy QPKUBAT.BAT C:\\captured.bat\n"
         "set > C:\\environment.txt\n"
         "pause\n@PAUSE\n@ pause\necho pause\n")
SET_NAMES = ["InstallDir", "InstallDrive", "SharedDir", "InstallerFilepath", "InstallerDir", "InstallerFilename",
             "InstallerDrive", "SystemDir", "DeviceDir", "MediaDir", "FavoritesDir", "FavoritesAllDir", "FontDir",
             "DesktopDir", "DesktopAllDir", "DocumentDir", "DocumentAllDir", "ProgramsDir", "StartMenuDir",
             "StartMenuAllDir", "SMProgramsDir", "SMProgramsAllDir", "StartupDir", "StartupAllDir", "BootDrive"]


def build(host, engine, scratch):
    folder = os.path.join(scratch, "batch")
    os.makedirs(folder)
    with open(os.path.join(folder, "app.txt"), "wb") as out:
        out.write(b"app\r\n")
    with open(os.path.join(folder, "first.bat"), "wb") as out:
        out.write(BATCH.encode())
    with open(os.path.join(folder, "blank.bat"), "wb") as out:
        out.write(b" \n\t\n")
    project = os.path.join(folder, "batch.qpk")
    with open(project, "w") as out:
        out.write("[Product]\nName = Batch Test\nFlags = Uninstallable AddToPath\n"
                  "InstallBatch1 = first.bat\nInstallBatch2 = blank.bat\n\n[Files]\napp.txt\n")
    installer = os.path.join(scratch, "batch.exe")
    built = subprocess.run([os.path.join(host, "qpkmake"), "build", project, "-o", installer, "--stub", engine],
                           capture_output=True, text=True, timeout=120)
    if built.returncode != 0:
        raise RuntimeError("qpkmake build: %s%s" % (built.stdout, built.stderr))
    return installer


def check_captured_batch(wine, checks):
    data = open(wine.drive_c("captured.bat"), "rb").read().decode("latin-1")
    lines = data.split("\r\n")
    checks.check("\n" not in data.replace("\r\n", ""), "the batch has CR LF line ends only")
    checks.check(lines[0] == "@echo off", "first line %r" % lines[0])
    names = [re.match(r"SET ([^=]*)=", line).group(1) for line in lines[1:26] if line.startswith("SET ")]
    checks.check(names == SET_NAMES, "SET lines in order: %r" % names)
    checks.check(lines[1] == "SET InstallDir=C:\\A ^& B 100%%", "escaped InstallDir line %r" % lines[1])
    checks.check(lines[2] == "SET InstallDrive=C:", "InstallDrive line %r" % lines[2])
    author = lines[26:]
    want = ["copy QPKUBAT.BAT C:\\captured.bat", "set > C:\\environment.txt", "echo pause", ""]
    checks.check(author == want, "the author's lines without PAUSE: %r" % author)


def main():
    options = parse_arguments()
    checks = Checks()
    scratch = tempfile.mkdtemp(prefix="qpk-batch-")
    try:
        installer = build(options.host, options.engine, scratch)
        with WineSession(options.wine_base, options.artifacts, "batch") as wine:
            autoexec = wine.drive_c("autoexec.bat")
            with open(autoexec, "wb") as out:
                out.write(b"REM start")
            with checks.step("installation with batches", wine):
                result = wine.run(installer, '/a /d:"%s"' % DIRECTORY, timeout=120)
                checks.check(not result.timed_out and result.exit_code == 1 and result.boxes == [],
                             "installation: timed out %r, exit code %r, boxes %r"
                             % (result.timed_out, result.exit_code, result.boxes))
                placed = wine.host_path(DIRECTORY + "\\app.txt")
                checks.check(os.path.exists(placed), "the file is in C:\\A & B 100%")
                checks.check(not os.path.exists(wine.host_path(DIRECTORY + "\\QPKUBAT.BAT")),
                             "the batch file is deleted after its run")
            with checks.step("the captured batch", wine):
                check_captured_batch(wine, checks)
            with checks.step("the environment", wine):
                environment = open(wine.drive_c("environment.txt"), "rb").read().decode("latin-1")
                values = dict(line.split("=", 1) for line in environment.splitlines() if "=" in line)
                checks.check(values.get("InstallDir") == DIRECTORY, "InstallDir=%r" % values.get("InstallDir"))
            with checks.step("autoexec.bat", wine):
                # The record is written after the PATH step; taking it away
                # shows whether the second run went past that step. The
                # project names no uninstall folder, so the maker's one holds it.
                record = wine.host_path(DIRECTORY + "\\Uninstall\\Uninstall.DAT")
                checks.check(os.path.exists(record), "the first installation wrote Uninstall.DAT")
                if os.path.exists(record):
                    os.remove(record)
                result = wine.run(installer, '/a /d:"%s"' % DIRECTORY, timeout=120)
                checks.check(not result.timed_out and result.exit_code == 1 and result.boxes == [],
                             "second installation: timed out %r, exit code %r, boxes %r"
                             % (result.timed_out, result.exit_code, result.boxes))
                checks.check(os.path.exists(record), "the second installation went past the PATH step to the record")
                content = open(autoexec, "rb").read().decode("latin-1")
                found = re.fullmatch(r"REM start\r\nPATH=%PATH%;(C:\\[^\r\n]*)\r\n", content)
                checks.check(found is not None, "autoexec.bat after two installations: %r" % content)
                checks.check(found is not None and " " not in found.group(1),
                             "the PATH line holds the short path: %r" % content)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    checks.finish()


main()
