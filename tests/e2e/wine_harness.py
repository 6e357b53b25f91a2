"""Runs Windows programs under Wine for end-to-end tests: a throwaway copy of
the base prefix, a display of its own, message boxes read from Wine's trace and
answered with keys, and bounded waits that never hang a test run."""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MSGBOX_TRACE = re.compile(r'MSGBOX_OnInit L"((?:[^"\\]|\\.)*)("(?:\.\.\.)?)')


def decode_wine_string(text):
    """Undoes the C escapes of Wine's debug strings (\\n, \\r, \\t, \\", \\\\, \\xNNNN)."""
    out, i = [], 0
    simple = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\", "0": "\0"}
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            if n in simple:
                out.append(simple[n])
                i += 2
                continue
            if n == "x":
                m = re.match(r"[0-9a-fA-F]{1,4}", text[i + 2:])
                if m:
                    out.append(chr(int(m.group(0), 16)))
                    i += 2 + len(m.group(0))
                    continue
        out.append(c)
        i += 1
    return "".join(out)


class MessageBox:
    """One message box as Wine traced it; long texts are cut by Wine (truncated)."""

    def __init__(self, text, truncated):
        self.text = text
        self.truncated = truncated

    def matches(self, want):
        """True when the box shows want; a cut text need only agree on its start."""
        if self.truncated:
            return want.startswith(self.text) or self.text.startswith(want)
        return self.text == want

    def __repr__(self):
        return "MessageBox(%r%s)" % (self.text, ", cut" if self.truncated else "")


class Result:
    def __init__(self, exit_code, boxes, log, timed_out):
        self.exit_code = exit_code
        self.boxes = boxes
        self.log = log
        self.timed_out = timed_out


def parse_boxes(log):
    return [MessageBox(decode_wine_string(m.group(1)), m.group(2) != '"') for m in MSGBOX_TRACE.finditer(log)]


class WineSession:
    """A throwaway prefix and display; use as a context manager."""

    def __init__(self, base, artifacts, name, windows_version=None):
        self.base = os.path.abspath(base)
        self.artifacts = artifacts
        self.name = name
        self.windows_version = windows_version

    def __enter__(self):
        self.scratch = tempfile.mkdtemp(prefix="qpk-e2e-")
        self.prefix = os.path.join(self.scratch, "prefix")
        subprocess.run(["cp", "-a", self.base, self.prefix], check=True)
        self._start_display()
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEARCH="win32", DISPLAY=self.display,
                        WINEDLLOVERRIDES="mscoree,mshtml=", WINEDEBUG="-all,trace+msgbox")
        if self.windows_version:
            self.wine(["reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d", self.windows_version, "/f"])
        return self

    def __exit__(self, *exc):
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
        self.xvfb.kill()
        self.xvfb.wait()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def _start_display(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            self.display = ":" + pipe.readline().strip()

    def wine(self, args, timeout=60):
        """Runs a Wine tool (reg, wineboot...) to completion."""
        return subprocess.run(["wine"] + args, env=self.env, capture_output=True, timeout=timeout)

    def drive_c(self, *parts):
        return os.path.join(self.prefix, "drive_c", *parts)

    def screenshot(self, label):
        os.makedirs(self.artifacts, exist_ok=True)
        path = os.path.join(self.artifacts, "%s-%s.png" % (self.name, label))
        subprocess.run(["import", "-display", self.display, "-window", "root", path],
                       stderr=subprocess.DEVNULL, timeout=30)
        return path

    def _answer(self, key):
        """Presses key in the window that has the focus (the newest box)."""
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=self.env,
                                 capture_output=True, text=True).stdout.split()
        if windows:
            subprocess.run(["xdotool", "windowfocus", "--sync", windows[-1]], env=self.env,
                           stderr=subprocess.DEVNULL, timeout=10)
        subprocess.run(["xdotool", "key", key], env=self.env, timeout=10)

    def _command(self, program, args):
        """The wine command for a list of arguments, or for a command-line text
        given as a string: Wine would quote and escape list items, so a text
        goes through a batch file that cmd passes on unchanged."""
        program = os.path.abspath(program)
        if not isinstance(args, str):
            return ["wine", program] + list(args)
        batch = os.path.join(self.scratch, "run.bat")
        with open(batch, "w", newline="\r\n") as out:
            out.write("@\"Z:%s\" %s\n" % (program.replace("/", "\\"), args))
        return ["wine", "cmd", "/c", batch]

    def run(self, program, args=(), answers=(), timeout=60, capture=None):
        """Runs program with args (a list, or a command-line text); answers each message box in turn with the given
        key (Return when the list runs out), after a screenshot labelled with
        capture when given. Kills the run at the time bound."""
        log_path = os.path.join(self.scratch, "run.log")
        with open(log_path, "w") as log:
            process = subprocess.Popen(self._command(program, args), env=self.env, stdout=log,
                                       stderr=subprocess.STDOUT, cwd=self.scratch)
        answered, deadline, timed_out = 0, time.time() + timeout, False
        while process.poll() is None:
            if time.time() > deadline:
                timed_out = True
                print("timed out; screenshot: %s" % self.screenshot("timeout"), file=sys.stderr)
                process.send_signal(signal.SIGKILL)
                break
            boxes = parse_boxes(open(log_path, errors="replace").read())
            if len(boxes) > answered:
                time.sleep(0.5)  # let the box map before it gets the key
                if capture:
                    self.screenshot("%s-box%d" % (capture, answered + 1))
                key = answers[answered] if answered < len(answers) else "Return"
                self._answer(key)
                answered += 1
            time.sleep(0.1)
        process.wait()
        log = open(log_path, errors="replace").read()
        return Result(process.returncode, parse_boxes(log), log, timed_out)


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--wine-base", default=os.environ.get("QPK_WINE_BASE"))
    return parser.parse_args()


class Checks:
    """Collects failures so one run reports every case, and closes with a
    'N passed, N failed' line."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, condition, what):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL: %s" % what, file=sys.stderr)

    def finish(self):
        print("%d passed, %d failed" % (self.passed, self.failed))
        sys.exit(1 if self.failed else 0)
