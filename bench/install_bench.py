#!/usr/bin/env python3
"""Installation speed and memory under Wine, beside Wine's own copy.

Makes a tree of 2,000 files (200 MB of mixed sizes: many small texts, some
programs' worth of medium files, a few large ones), packs it twice with
qpkmake (stored and compressed), installs each with /a in a throwaway
prefix and copies the same tree with xcopy /e /i in that prefix. Prints the
times, the ratios against the copy (the bounds: 1.5 for the stored block;
for the compressed one the copy's time plus the decode time, bounded by
qpkmake's native inspection of the same installer), the engine's own decode
time (the compressed installation's time less the stored one's), and the
installer process's peak memory beside installer size + data size (bound: that + 16 MB). Wine's
own libraries and heaps count in a process's resident memory under Wine;
they are measured on a one-file installation and taken off the peaks.

    bench/install_bench.py [--engine build/win64/quillpack.exe] [--host build/host]

Not a test: the figures depend on the machine; the README records a run."""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from wine_harness import WineSession, wine_arch  # noqa: E402

FILE_COUNT = 2000
TOTAL = 200 * 1024 * 1024


def file_sizes():
    """Mixed sizes that add up to TOTAL: 1,800 small, 190 medium, 10 large."""
    generator = random.Random(5)
    small = [generator.randint(200, 20000) for _ in range(1800)]
    medium = [generator.randint(100000, 600000) for _ in range(190)]
    rest = TOTAL - sum(small) - sum(medium)
    large = [rest // 10] * 9 + [rest - 9 * (rest // 10)]
    return small + medium + large


def make_tree(folder):
    """Texts, half-compressible program-like bytes and random bytes."""
    generator = random.Random(9)
    words = [b"install", b"file", b"quill", b"pack", b"window", b"registry", b"folder", b"version"]
    for i, size in enumerate(file_sizes()):
        path = os.path.join(folder, "dir%02d" % (i % 40), "file%04d.bin" % i)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if i % 3 == 0:
            data = b" ".join(generator.choice(words) for _ in range(size // 5))[:size]
        elif i % 3 == 1:
            block = bytes(generator.getrandbits(8) for _ in range(4096))
            data = (block + bytes(4096)) * (size // 8192 + 1)
        else:
            data = os.urandom(size)
        with open(path, "wb") as out:
            out.write(data[:size].ljust(size, b"\0"))


def pack(host, engine, tree, scratch, name, flags):
    project = os.path.join(tree, name + ".qpk")
    with open(project, "w") as out:
        out.write("[Product]\nName = Bench %s\nFlags = %s\n\n[Files]\n" % (name, flags))
        for d in sorted(os.listdir(tree)):
            if os.path.isdir(os.path.join(tree, d)):
                out.write("%s/*.bin | Name = %s\\\n" % (d, d))
    installer = os.path.join(scratch, name + ".exe")
    subprocess.run([os.path.join(host, "qpkmake"), "build", project, "-o", installer, "--stub", engine],
                   check=True, capture_output=True, timeout=3600)
    os.remove(project)
    return installer


class PeakMemory:
    """Samples the resident high-water mark of a process until it ends."""

    def __init__(self, pid):
        self.pid, self.peak = pid, 0
        self.thread = threading.Thread(target=self.sample, daemon=True)
        self.thread.start()

    def sample(self):
        while True:
            try:
                for line in open("/proc/%d/status" % self.pid):
                    if line.startswith("VmHWM:"):
                        self.peak = max(self.peak, int(line.split()[1]) * 1024)
            except OSError:
                return
            time.sleep(0.02)


def timed_install(wine, installer):
    start = time.monotonic()
    running = wine.start(installer, ["/a"])
    memory = PeakMemory(running.process.pid)
    result = running.finish(timeout=3600)
    elapsed = time.monotonic() - start
    memory.thread.join(timeout=1)
    if result.exit_code != 1 or result.boxes:
        raise SystemExit("installation of %s failed: %r" % (installer, result.boxes))
    return elapsed, memory.peak


def timed_copy(wine, tree, target):
    source = "Z:" + tree.replace("/", "\\")
    start = time.monotonic()
    wine.wine(["xcopy", source, target, "/e", "/i", "/q"], timeout=3600)
    return time.monotonic() - start


def decode_time(host, installer):
    """The time qpkmake's inspection needs for the installer: it reads the
    file, checks and decodes the data block natively and checks every
    record, so it bounds the decode's own share from above."""
    start = time.monotonic()
    subprocess.run([os.path.join(host, "qpkmake"), "verify", installer], check=True, capture_output=True,
                   timeout=3600)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", default=os.path.join(ROOT, "build", wine_arch(), "quillpack.exe"))
    parser.add_argument("--host", default=os.path.join(ROOT, "build", "host"))
    parser.add_argument("--wine-base", default=os.path.join(ROOT, "build", wine_arch(), "wine-base"))
    options = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="qpk-bench-")
    try:
        tree = os.path.join(scratch, "tree")
        make_tree(tree)
        stored = pack(options.host, options.engine, tree, scratch, "stored", "Uninstallable")
        packed = pack(options.host, options.engine, tree, scratch, "packed", "Uninstallable CompressedData")
        decode = decode_time(options.host, packed)
        tiny_tree = os.path.join(scratch, "tiny")
        os.makedirs(os.path.join(tiny_tree, "dir00"))
        with open(os.path.join(tiny_tree, "dir00", "one.bin"), "wb") as out:
            out.write(b"one file")
        tiny = pack(options.host, options.engine, tiny_tree, scratch, "tiny", "Uninstallable")
        with WineSession(options.wine_base, os.path.join(scratch, "artifacts"), "bench") as wine:
            copy = timed_copy(wine, tree, "C:\\copy")
            _, baseline = timed_install(wine, tiny)
            results = [(name, installer) + timed_install(wine, installer)
                       for name, installer in (("stored", stored), ("compressed", packed))]
        print("%d files, %.0f MB; Wine %s; xcopy /e /i: %.2f s; native read and decode: %.2f s; "
              "Wine's own memory (a one-file installation): %.0f MB"
              % (FILE_COUNT, TOTAL / 1048576, wine_arch(), copy, max(decode, 0), baseline / 1048576))
        # Both installations write the same files in the same prefix, so the
        # difference of their times is the engine's own decoding under Wine.
        engine_decode = results[1][2] - results[0][2]
        print("engine decode (compressed less stored installation): %.2f s, %.0f MB/s of data"
              % (engine_decode, TOTAL / 1e6 / engine_decode if engine_decode > 0 else float("inf")))
        for name, installer, elapsed, peak in results:
            bound = copy * 1.5 if name == "stored" else copy + max(decode, 0)
            memory_bound = os.path.getsize(installer) + TOTAL + 16 * 1048576
            own = peak - baseline
            print("%-10s install %.2f s = %.2f x copy (bound %.2f s: %s); peak memory %.0f MB less Wine's own: "
                  "%.0f MB of %.0f MB allowed (%s)"
                  % (name, elapsed, elapsed / copy, bound, "met" if elapsed <= bound else "MISSED",
                     peak / 1048576, own / 1048576, memory_bound / 1048576, "met" if own <= memory_bound else "MISSED"))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


main()
