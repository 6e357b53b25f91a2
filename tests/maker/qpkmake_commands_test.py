"""qpkmake's commands run as a packager runs them: build, extract and build
again byte for byte; list --json against the text listing; defines; exit
codes; quiet and redirected output; the output's folder made."""
import argparse
import hashlib
import importlib.util
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

OPTIONS = None


def qpkmake(*args, env=None):
    return subprocess.run([OPTIONS.qpkmake] + [str(a) for a in args], capture_output=True, timeout=600,
                          env=dict(os.environ, TZ="UTC", **(env or {})))


def windows_file(name):
    path = os.path.join(OPTIONS.windows_build, name)
    if not os.path.exists(path):
        raise AssertionError("%s is missing: run scripts/build, which builds the Windows tree" % path)
    return path


def copy_product(name, scratch):
    """The example product in a folder of its own; the toolkit with the
    Windows build's library and a payload that does not compress."""
    product = os.path.join(scratch, name)
    shutil.copytree(os.path.join(OPTIONS.source, "examples", name), product)
    if name == "toolkit":
        shutil.copyfile(windows_file("qpkver-1.2.dll"), os.path.join(product, "qpkver.dll"))
        with open(os.path.join(product, "payload.bin"), "wb") as out:
            out.write(random.Random(7).randbytes(300000))
    return os.path.join(product, name + ".qpk")


def installer_files(folder):
    """Each file's size and digest, which a failed comparison prints briefly."""
    return {name: (os.path.getsize(os.path.join(folder, name)),
                   hashlib.sha256(open(os.path.join(folder, name), "rb").read()).hexdigest())
            for name in sorted(os.listdir(folder))}


class Commands(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="qpkmake-commands-")
        self.stub = windows_file("quillpack.exe")

    def tearDown(self):
        for root, dirs, files in os.walk(self.scratch):
            for name in dirs + files:
                os.chmod(os.path.join(root, name), 0o755)
        shutil.rmtree(self.scratch)

    def path(self, *parts):
        return os.path.join(self.scratch, *parts)

    def ok(self, *args, env=None):
        done = qpkmake(*args, env=env)
        self.assertEqual(done.returncode, 0, "%r: %s%s" % (args, done.stdout.decode(), done.stderr.decode()))
        return done

    def listing(self, installer):
        return json.loads(self.ok("list", "--json", installer).stdout)

    def test_extract_then_build_gives_the_same_bytes(self):
        """Both examples, compressed or not, with and without volumes, at the
        default and other levels: the rebuilt installer and its volume files
        are the same bytes, and the extracted files carry the records' times
        and the read-only attribute."""
        uncompressed = ["--level", "2"]
        # How many volume files a split gives depends on the engine's size,
        # which the installer's own share of the first volume leaves room
        # for; the cases say only whether there are any.
        cases = [
            ("demo", [], None, False),
            ("demo", ["--level", "1"], None, False),
            ("demo", [], "Uninstallable AskInstallDir", False),
            ("toolkit", [], None, True),
            ("toolkit", ["--level", "6", "--volume-size", "240000"], None, True),
            ("toolkit", ["--volume-size", "0"] + uncompressed, "Uninstallable AskInstallDir", False),
        ]
        for n, (product, options, flags, volumes) in enumerate(cases):
            with self.subTest(product=product, options=options, flags=flags):
                project = copy_product(product, self.path("p%d" % n))
                if flags:
                    text = open(project).read()
                    open(project, "w").write(re.sub(r"(?m)^Flags = .*$", "Flags = " + flags, text))
                first, second, extracted = self.path("a%d" % n), self.path("b%d" % n), self.path("x%d" % n)
                name = product + "-setup.exe"
                self.ok("build", project, "-o", os.path.join(first, name), "--stub", self.stub, *options)
                done = self.ok("extract", os.path.join(first, name), extracted)
                self.assertIn(b"byte for byte", done.stdout)
                self.ok("build", os.path.join(extracted, "project.qpk"), "-o", os.path.join(second, name),
                        "--stub", self.stub)
                built = installer_files(first)
                self.assertEqual(len(built) > 1, volumes, sorted(built))
                self.assertEqual(installer_files(second), built)
                self.check_extracted_files(os.path.join(first, name), extracted)

    def check_extracted_files(self, installer, extracted):
        listing = self.listing(installer)
        for record in listing["files"]:
            path = os.path.join(extracted, "files", *record["name"].split("\\"))
            self.assertEqual(os.path.getsize(path), record["size"])
            stamp = subprocess.run(["date", "-u", "-r", path, "+%Y-%m-%d %H:%M:%S"], capture_output=True, text=True)
            self.assertEqual(stamp.stdout.strip(), record["time"], record["name"])
            self.assertEqual(os.stat(path).st_mode & 0o222 == 0, "ReadOnly" in record["attributes"], record["name"])
        leftovers = [f for _, _, files in os.walk(extracted) for f in files if f.endswith(".part")]
        self.assertEqual(leftovers, [])

    def test_installers_without_the_record_find_their_level(self):
        """An installer whose reserved block holds no maker's record (as an
        older maker left it) is rebuilt byte for byte at the level that gives
        its blocks again; a record that names a level that does not is
        kept, and the level that gives the blocks again is found all the same."""
        zeros = "00" * 20
        record_of_level_2 = b"qpkmake".ljust(12, b"\0").hex() + "64000000" + "02000000"
        cases = [(zeros, "7", True), (zeros, "3", True), (record_of_level_2, "5", True)]
        for n, (block, level, identical) in enumerate(cases):
            with self.subTest(block=block, level=level):
                project = copy_product("demo", self.path("p%d" % n))
                text = open(project).read().replace("[Product]\n", "[Product]\nReservedBlock = %s\n" % block, 1)
                open(project, "w").write(text)
                installer = self.path("a%d" % n, "demo-setup.exe")
                self.ok("build", project, "-o", installer, "--stub", self.stub, "--level", level)
                self.assertEqual(self.listing(installer)["script"]["maker"],
                                 None if block == zeros else {"name": "qpkmake", "version": 100, "level": 2})
                extracted = self.path("x%d" % n)
                done = self.ok("extract", installer, extracted)
                self.assertEqual(b"byte for byte" in done.stdout, identical, done.stdout)
                written = open(os.path.join(extracted, "project.qpk")).read()
                self.assertIn("ReservedBlock = %s" % block.upper(), written)
                rebuilt = self.path("b%d" % n, "demo-setup.exe")
                self.ok("build", os.path.join(extracted, "project.qpk"), "-o", rebuilt, "--stub", self.stub)
                same = open(rebuilt, "rb").read() == open(installer, "rb").read()
                self.assertEqual(same, identical)
                if identical:
                    self.assertIn("Compression = %s" % level, written)

    def test_damaged_installers_give_the_code_and_write_nothing(self):
        """A damaged installer: extract, list and verify exit with 2 and name
        the code of the check that failed; extract leaves no folder."""
        project = copy_product("demo", self.path("p"))
        installer = self.path("demo-setup.exe")
        self.ok("build", project, "-o", installer, "--stub", self.stub)
        listing = self.listing(installer)
        data = bytearray(open(installer, "rb").read())
        # The last byte of the data block, which its checksum covers.
        section = data.rfind(b"\xe5\x3d\xf2\xa4")
        header = listing["header"]
        end = section + header["payload_length"] - 1
        data[end] ^= 0xFF
        damaged = self.path("damaged.exe")
        open(damaged, "wb").write(bytes(data))
        extracted = self.path("x")
        done = qpkmake("extract", damaged, extracted)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn(b"code 55", done.stderr)
        self.assertFalse(os.path.exists(extracted))
        for command in (["list"], ["list", "--json"], ["verify"]):
            done = qpkmake(*command, damaged)
            self.assertEqual(done.returncode, 2, command)
        failure = json.loads(qpkmake("list", "--json", damaged).stdout)["failure"]
        self.assertEqual((failure["check"], failure["code"]), ("data block checksum", 55))

    def test_json_listing_agrees_with_the_text_listing(self):
        """Every file line, language, message count, volume and uninstall
        value of the text listing is in the JSON document, with the same
        values."""
        project = copy_product("toolkit", self.path("p"))
        installer = self.path("t", "toolkit-setup.exe")
        self.ok("build", project, "-o", installer, "--stub", self.stub)
        text = self.ok("list", installer).stdout.decode("latin-1")
        document = self.listing(installer)
        file_lines = re.findall(r"(?m)^ +(\d+) +(\d+)  (\S+ \S+)  \"(.*)\"  kind (\S+)  overwrite (\S+)  flags (.*)  "
                                r"attributes (.*)$", text)
        self.assertEqual(len(file_lines), len(document["files"]))
        for (index, size, time, name, kind, overwrite, flags, attributes), record in zip(file_lines,
                                                                                          document["files"]):
            self.assertEqual((int(size), time, name.replace("\\\\", "\\"), kind, overwrite),
                             (record["size"], record["time"], record["name"], record["kind"], record["overwrite"]))
            self.assertEqual(sorted(flags.split()) if flags != "(none)" else [], sorted(record["flags"]))
            self.assertEqual(sorted(attributes.split()) if attributes != "(none)" else [],
                             sorted(record["attributes"]))
        destinations = re.findall(r"destination \"(.*)\"", text)
        self.assertEqual([d.replace("\\\\", "\\") for d in destinations],
                         [f["destination"] for f in document["files"] if f["text"] or f["icon"] or f["arguments"]
                          or f["destination"]])
        languages, messages = re.search(r"Messages \((\d+) languages, (\d+) messages\)", text).groups()
        script = document["script"]
        self.assertEqual((int(languages), int(messages)), (len(script["languages"]), len(script["messages"])))
        volumes = re.findall(r"(?m)^ +(\d+) +(\d+)  serial (-?\d+)  (.*)$", text)
        self.assertGreaterEqual(len(volumes), 1)
        self.assertEqual([(int(n), int(b), int(s), p) for n, b, s, p in volumes],
                         [(v["number"], v["data_bytes"], v["serial"], v["path"]) for v in document["volumes"]])
        values = re.findall(r"UninstallData +\"(.*?)\" type (\d+) \"(.*)\"", text)
        self.assertEqual(values, [(v["name"], str(v["type_value"]), v["value"].replace("\\", "\\\\"))
                                  for v in script["uninstall_values"]])
        flags = re.search(r"ProductFlags +0x[0-9A-F]+ (.*)", text).group(1).split()
        self.assertEqual(sorted(flags), sorted(script["flags"]))
        self.assertEqual(re.search(r"Engine: (.*)", text).group(1), document["engine"])

    def write_project(self, folder, text):
        os.makedirs(folder, exist_ok=True)
        open(os.path.join(folder, "tool.txt"), "wb").write(b"tool\r\n")
        path = os.path.join(folder, "project.qpk")
        open(path, "wb").write(text)
        return path

    def test_defines_fill_values_and_name_the_line_of_an_undefined_one(self):
        """-D and the environment fill ${...}; $${ stays literal; a byte of
        code page 1252 comes out of the JSON listing as its character; an
        undefined name is an error with the file and line."""
        project = self.write_project(self.path("d"), b"[Product]\nName = Tool\nVersion = ${VERSION}\n"
                                     b"Publisher = ${ENV:QPK_PUBLISHER} \x80\nRegistry = Soft\\$${KEEP}\n"
                                     b"[Files]\ntool.txt\n")
        installer = self.path("d", "tool-setup.exe")
        self.ok("build", project, "-o", installer, "--stub", self.stub, "-D", "VERSION=0.9", "-D", "VERSION=1.2.3-4",
                env={"QPK_PUBLISHER": "Acme"})
        script = self.listing(installer)["script"]
        self.assertEqual((script["display_version"], script["publisher"], script["product_registry"]),
                         ("1.2.3-4", "Acme \u20ac", "Soft\\${KEEP}"))
        for args, env, line in ((["-D", "OTHER=1"], {"QPK_PUBLISHER": "Acme"}, 3), (["-D", "VERSION=1"], {}, 4)):
            environment = dict(os.environ, TZ="UTC")
            environment.pop("QPK_PUBLISHER", None)
            environment.update(env)
            done = subprocess.run([OPTIONS.qpkmake, "build", project, "-o", installer, "--stub", self.stub] + args,
                                  capture_output=True, env=environment)
            self.assertEqual(done.returncode, 2, done.stderr)
            self.assertIn(("project.qpk:%d: '${" % line).encode(), done.stderr)

    def test_exit_codes_quiet_werror_and_the_output_folder(self):
        """Usage errors exit 1, a wrong project 2; --werror makes a warning an
        error; -q prints nothing on success; redirected output has no
        progress line; -o makes the folders it names."""
        warned = self.write_project(self.path("w"), b"[Product]\nName = Tool\n[Files]\n"
                                    b"tool.txt | Kind = Shared | Flags = DesktopShortcut\n")
        broken = self.write_project(self.path("b"), b"[Product]\nName = Tool\nFlags = Nonsense\n")
        setup = self.path("out", "deeper", "setup.exe")
        cases = [
            ([], 1, b"no command"),
            (["build"], 1, b"build needs a project file"),
            (["build", warned, "--level", "12"], 1, b"--level"),
            (["build", warned, "-D", "=x"], 1, b"-D takes NAME=VALUE"),
            (["build", warned, "--threads", "0"], 1, b"--threads takes a number of threads from 1"),
            (["build", warned, "-j", "all"], 1, b"-j takes a number of threads from 1"),
            (["list"], 1, b"usage"),
            (["extract", warned], 1, b"usage"),
            (["build", broken, "--stub", self.stub, "-o", setup], 2, b"project.qpk:3: unknown flag"),
            (["build", self.path("missing.qpk"), "--stub", self.stub], 2, b"missing.qpk"),
            (["build", warned, "--stub", self.stub, "-o", setup, "--werror"], 2, b"error: "),
            (["verify", warned], 2, b""),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                done = qpkmake(*args)
                self.assertEqual(done.returncode, code, done.stderr)
                self.assertIn(message, done.stdout + done.stderr)
        self.assertFalse(os.path.exists(setup))
        done = self.ok("build", warned, "--stub", self.stub, "-o", setup)
        self.assertIn(b"warning: ", done.stderr)
        self.assertNotIn(b"\r", done.stdout + done.stderr)
        self.assertTrue(os.path.isfile(setup))
        done = self.ok("build", warned, "--stub", self.stub, "-o", setup, "-q")
        self.assertEqual((done.stdout, done.stderr), (b"", b""))
        usage = self.ok("--help").stdout
        self.assertIn(b"Exit codes: 0 success; 1 usage error; 2", usage)

    def write_large_product(self, folder):
        """About 20 MB in 40 files, more than two segments of the default
        level and one of level 7: random bytes, which do not compress, and
        text, with the first file packed again near the end, so that copies
        reach back over seams from far away."""
        os.makedirs(folder)
        rng = random.Random(11)
        words = [bytes(rng.choice(b"abcdefghij") for _ in range(rng.randint(2, 9))) for _ in range(400)]
        lines = []
        for i in range(40):
            if i == 38:
                data = open(os.path.join(folder, "f00.bin"), "rb").read()
            elif i % 2:
                data = rng.randbytes(500000)
            else:
                data = b" ".join(rng.choice(words) for _ in range(90000))[:500000]
            open(os.path.join(folder, "f%02d.bin" % i), "wb").write(data)
            lines.append(b"f%02d.bin" % i)
        return self.write_project(folder, b"[Product]\nName = Large\n[Files]\n" + b"\n".join(lines) + b"\n")

    def test_any_number_of_threads_gives_the_same_installer(self):
        """A product of several segments built on 1 thread and on 8 (and on 3
        with -j), at the default level and at level 7, whose finders differ:
        the same bytes, and the installer is sound."""
        project = self.write_large_product(self.path("large"))
        for level in ([], ["--level", "7"]):
            with self.subTest(level=level):
                built = {}
                for threads in (["--threads", "1"], ["--threads", "8"], ["-j", "3"]):
                    folder = self.path("threads", "%s-%s" % ("".join(level), "".join(threads)))
                    installer = os.path.join(folder, "setup.exe")
                    self.ok("build", project, "-o", installer, "--stub", self.stub, "-q", *(level + threads))
                    built[" ".join(threads)] = installer_files(folder)
                    self.ok("verify", installer)
                self.assertEqual(built["--threads 1"], built["--threads 8"])
                self.assertEqual(built["--threads 1"], built["-j 3"])

    def test_limits_of_old_windows_warn_and_fail_under_werror(self):
        """A licence longer than the edit control of Windows 95 and 98 shows
        and a DisplayName longer than Windows 95 lists: the build warns of
        both, with file and line, and --werror refuses it."""
        name = b"A Product Whose Name Is Longer Than Add/Remove Programs Lists It"
        project = self.write_project(self.path("l"), b"[Product]\nName = " + name + b"\nLicense = long.txt\n"
                                     b"[Files]\ntool.txt\n")
        with open(self.path("l", "long.txt"), "wb") as out:
            out.write(b"x" * 65536)
        setup = self.path("l", "setup.exe")
        warnings = [project.encode() + b":3: 'long.txt' holds 65536 bytes",
                    project.encode() + b":2: the uninstall key's DisplayName '" + name + b"' has 64 characters"]
        done = self.ok("build", project, "--stub", self.stub, "-o", setup)
        for warning in warnings:
            self.assertIn(b"qpkmake: warning: " + warning, done.stderr)
        self.assertTrue(os.path.isfile(setup))
        os.remove(setup)
        done = qpkmake("build", project, "--stub", self.stub, "-o", setup, "--werror")
        self.assertEqual(done.returncode, 2, done.stderr)
        for warning in warnings:
            self.assertIn(b"qpkmake: error: " + warning, done.stderr)
        self.assertIn(b"2 warnings, which --werror makes errors", done.stderr)
        self.assertFalse(os.path.exists(setup))

    def test_fonts_take_their_files_names_and_a_different_font_warns(self):
        """A font's record takes the full name its file gives itself; a Font
        that differs from it stays, which the build warns of with file and
        line, -q keeps quiet and --werror refuses."""
        spec = importlib.util.spec_from_file_location("make_font", os.path.join(OPTIONS.source, "scripts",
                                                                                 "make-font.py"))
        make_font = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(make_font)
        project = self.write_project(self.path("f"), b"[Product]\nName = Fonts\n[Files]\ntool.txt\n"
                                     b"own.ttf | Kind = Fonts\nother.ttf | Kind = Fonts | Font = Other Face\n")
        for name, family in (("own.ttf", "Qpk Own Face"), ("other.ttf", "Qpk Other Face")):
            with open(self.path("f", name), "wb") as out:
                out.write(make_font.font(family))
        setup = self.path("f", "setup.exe")
        warning = (project.encode() + b":6: the system's list of fonts will show Font 'Other Face' for other.ttf, "
                   b"which names itself 'Qpk Other Face'")
        done = self.ok("build", project, "--stub", self.stub, "-o", setup)
        self.assertEqual(done.stderr, b"qpkmake: warning: " + warning + b"\n")
        texts = [(f["name"], f["text"]) for f in self.listing(setup)["files"]]
        self.assertEqual(texts, [("tool.txt", ""), ("own.ttf", "Qpk Own Face"), ("other.ttf", "Other Face")])
        done = self.ok("build", project, "--stub", self.stub, "-o", setup, "-q")
        self.assertEqual((done.stdout, done.stderr), (b"", b""))
        os.remove(setup)
        done = qpkmake("build", project, "--stub", self.stub, "-o", setup, "--werror")
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertEqual(done.stderr, b"qpkmake: error: " + warning + b"\n"
                         b"qpkmake: 1 warnings, which --werror makes errors\n")
        self.assertFalse(os.path.exists(setup))

    def test_engine_chooses_the_build(self):
        """--engine win32 or win64 takes that Windows build's engine, as list
        then names it; a wrong name, or a stub beside it, is a usage error."""
        project = self.write_project(self.path("e"), b"[Product]\nName = Tool\n[Files]\ntool.txt\n")
        win64 = os.path.join(OPTIONS.windows_build, "..", "win64", "quillpack.exe")
        kinds = [("win32", b"Engine: PE32 i386 (machine 0x014C)", self.stub),
                 ("win64", b"Engine: PE32+ x86-64 (machine 0x8664)", win64)]
        for engine, listed, stub in kinds:
            with self.subTest(engine=engine):
                # The volume base name comes from the output's name, so both are setup.exe.
                setup, named = self.path(engine, "setup.exe"), self.path(engine + "-stub", "setup.exe")
                fixed = {"SOURCE_DATE_EPOCH": "1700000000"}
                self.ok("build", project, "--engine", engine, "-o", setup, "-q", env=fixed)
                self.assertIn(listed, self.ok("list", setup).stdout)
                # The same installer as --stub with that build's file gives.
                self.ok("build", project, "--stub", stub, "-o", named, "-q", env=fixed)
                with open(setup, "rb") as chosen, open(named, "rb") as given:
                    self.assertTrue(chosen.read() == given.read(), "%s differs from %s" % (setup, named))
        cases = [
            (["--engine", "arm"], 1, b"--engine takes win32 or win64"),
            (["--engine", "win64", "--stub", self.stub], 1, b"leave out --engine"),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                done = qpkmake("build", project, "-o", self.path("x.exe"), *args)
                self.assertEqual(done.returncode, code, done.stderr)
                self.assertIn(message, done.stderr)


def main():
    global OPTIONS
    parser = argparse.ArgumentParser()
    parser.add_argument("--qpkmake", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--windows-build", required=True)
    OPTIONS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
