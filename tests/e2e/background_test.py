"""The background window under Wine: gradient, flat colour and picture over
the whole screen, and the title at the top left, checked by the pixels of
screenshots at two screen sizes; and the picture of an installer that
qpkmake built from a project's Background file. No window manager runs on
the test display, so Wine manages the windows itself (window_frames): only
then does a maximised window get the whole screen."""
import os
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from uninstall_support import DEFAULT_ENGLISH, filled
from wine_harness import Checks, Image, WineSession, parse_arguments

# The test program's colours (tests/ui/dialog_driver.cpp) as red, green, blue.
TOP = (255, 0, 0)
BOTTOM = (0, 0, 255)
TITLE = (0, 192, 0)

# The test picture's corners and the colour of every other pixel.
CORNERS = {"top_left": (255, 0, 0), "top_right": (0, 255, 0),
           "bottom_left": (0, 0, 255), "bottom_right": (255, 255, 0)}
FILL = (128, 128, 128)

# The first box of the installer: the welcome prompt with its built-in text.
WELCOME = filled(DEFAULT_ENGLISH[1], "Picture")


def picture_rows(size):
    """The picture's rows, top row first, each a list of (r, g, b)."""
    rows = [[FILL] * size for _ in range(size)]
    rows[0][0], rows[0][-1] = CORNERS["top_left"], CORNERS["top_right"]
    rows[-1][0], rows[-1][-1] = CORNERS["bottom_left"], CORNERS["bottom_right"]
    return rows


def bmp_file(rows, core_header):
    """A 24-bit ".bmp" file; rows are stored bottom row first, blue first,
    each padded to four bytes."""
    width, height = len(rows[0]), len(rows)
    pixels = b""
    for row in reversed(rows):
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        pixels += line + b"\0" * (-len(line) % 4)
    if core_header:
        header = struct.pack("<IHHHH", 12, width, height, 1, 24)
    else:
        header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    packed = header + pixels
    return b"BM" + struct.pack("<IHHI", 14 + len(packed), 0, 0, 14 + len(header)) + packed


def near(colour, want, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, want))


def title_pixels(image, left, top, right, bottom):
    """The positions of pixels in the title colour inside the rectangle."""
    return [(x, y) for y in range(top, min(bottom, image.height)) for x in range(left, min(right, image.width))
            if image.pixel(x, y) == TITLE]


class BackgroundTests:
    def __init__(self, checks, wine, driver, label):
        self.checks, self.wine, self.driver, self.label = checks, wine, driver, label

    def check(self, condition, what):
        self.checks.check(condition, "%s: %s" % (self.label, what))

    def show(self, kind, *extra, label=None):
        """Runs the test program with the background of the kind and gives a
        screenshot taken while its marker box is open."""
        running = self.wine.start(self.driver, ["background", kind] + list(extra))
        boxes = running.wait_for_box(1)
        self.check(boxes and boxes[0].matches("Background shown"), "%s: shown" % kind)
        shot = self.wine.screenshot("%s-%s" % (self.label, label or kind))
        running.answer_box("Return")
        result = running.finish(30)
        self.check(result.exit_code == 1 and not result.timed_out,
                   "%s: ends through the single exit (exit %r)" % (kind, result.exit_code))
        return Image(shot), result

    def gradient(self):
        image, _ = self.show("gradient")
        right, last = image.width - 1, image.height - 1
        self.check(near(image.pixel(right, 0), TOP, 2), "gradient: top row %r" % (image.pixel(right, 0),))
        self.check(near(image.pixel(right, last), BOTTOM, 2), "gradient: bottom row %r" % (image.pixel(right, last),))
        self.check(near(image.pixel(0, last), BOTTOM, 2), "gradient: bottom left %r" % (image.pixel(0, last),))
        column = [image.pixel(right, y) for y in range(0, image.height, 8)]
        self.check(all(a[0] >= b[0] and a[2] <= b[2] and a[1] == 0 for a, b in zip(column, column[1:])),
                   "gradient: red falls and blue rises down the screen")
        middle = image.pixel(right, image.height // 2)
        self.check(near(middle, (128, 0, 127), 4), "gradient: the middle row is halfway %r" % (middle,))
        self.check(len(title_pixels(image, 0, 0, image.width // 2, 60)) > 30, "gradient: the title is drawn")

    def mono(self):
        image, _ = self.show("mono")
        w, h = image.width, image.height
        for x, y in ((w - 1, 0), (0, h - 1), (w - 1, h - 1), (w // 2, h - 1), (0, h // 2), (w - 1, h // 2)):
            self.check(image.pixel(x, y) == TOP, "mono: pixel %d,%d is %r" % (x, y, image.pixel(x, y)))
        found = title_pixels(image, 0, 0, w // 2, 80)
        self.check(len(found) > 30, "mono: the title is drawn in its colour")
        if found:
            self.check(min(x for x, _ in found) < 20 and min(y for _, y in found) < 15,
                       "mono: the title starts at the top left (%r)" % (min(found),))
            self.check(max(y for _, y in found) >= 15, "mono: the title is large (26 points)")
        self.check(not title_pixels(image, 0, 80, w, h), "mono: nothing of the title below it")

    def blank_title(self):
        image, _ = self.show("blank")
        self.check(not title_pixels(image, 0, 0, image.width, 80), "blank title: nothing is drawn")
        self.check(image.pixel(5, 5) == TOP, "blank title: the background is painted")

    def long_title(self):
        image, _ = self.show("longtitle")
        found = title_pixels(image, 0, 0, image.width, 80)
        self.check(len(found) > 30, "long title: drawn")
        if found:
            self.check(max(y for _, y in found) <= 12, "long title: shrunk to 6 points (rows to %d)"
                       % max(y for _, y in found))
            self.check(max(x for x, _ in found) >= image.width - 60, "long title: runs to the right edge")

    def picture(self, core_header):
        name = "qpk-picture-%s" % ("core" if core_header else "info")
        with open(self.wine.drive_c(name + ".bmp"), "wb") as out:
            out.write(bmp_file(picture_rows(4), core_header))
        image, result = self.show("picture", "C:\\" + name, label=name)
        kind = "picture (%s header)" % ("core" if core_header else "info")
        self.check(re.search(r"driver: picture loaded=1", result.log), "%s: loaded without extension" % kind)
        w, h = image.width - 1, image.height - 1
        for (x, y), corner in (((0, 0), "top_left"), ((w, 0), "top_right"), ((0, h), "bottom_left"),
                               ((w, h), "bottom_right")):
            self.check(image.pixel(x, y) == CORNERS[corner],
                       "%s: corner %s is %r" % (kind, corner, image.pixel(x, y)))
        self.check(image.pixel(w // 2, h // 2 + 100) == FILL, "%s: stretched over the screen" % kind)

    def installer_picture(self, host, engine):
        """An installer made by qpkmake from a project whose Background is a
        .bmp file shows that picture over the whole screen behind its first
        box: the maker stores the picture as the engine draws it. The title
        is blank, so nothing is drawn over the corners."""
        folder = self.wine.drive_c("qpk-project")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "pic.bmp"), "wb") as out:
            out.write(bmp_file(picture_rows(4), core_header=False))
        project = os.path.join(folder, "picture.qpk")
        with open(project, "w") as out:
            out.write("[Product]\nName = Picture\nBackground = pic.bmp\n[Messages]\n0 =\n")
        installer = os.path.join(folder, "picture-setup.exe")
        built = subprocess.run([os.path.join(host, "qpkmake"), "build", project, "-o", installer, "--stub", engine],
                               capture_output=True, text=True, timeout=120)
        self.check(built.returncode == 0, "installer picture: qpkmake build: %s%s" % (built.stdout, built.stderr))
        if built.returncode != 0:
            return
        running = self.wine.start(installer)
        boxes = running.wait_for_box(1, timeout=60)
        text = boxes[0].text if boxes else ""
        self.check(text == WELCOME, "installer picture: first box %r, want %r" % (text, WELCOME))
        image = Image(self.wine.screenshot("%s-installer-picture" % self.label))
        running.answer_box("n")
        result = running.finish(60)
        self.check(not result.timed_out and result.exit_code == 1 and len(result.boxes) == 1,
                   "installer picture: declined at the welcome: exit %r, boxes %r" % (result.exit_code, result.boxes))
        w, h = image.width - 1, image.height - 1
        for (x, y), corner in (((0, 0), "top_left"), ((w, 0), "top_right"), ((0, h), "bottom_left"),
                               ((w, h), "bottom_right")):
            self.check(image.pixel(x, y) == CORNERS[corner],
                       "installer picture: corner %s is %r" % (corner, image.pixel(x, y)))
        self.check(image.pixel(w // 2, h // 2 + 150) == FILL, "installer picture: stretched over the screen")


def main():
    options = parse_arguments()
    driver = os.path.join(os.path.dirname(os.path.abspath(options.engine)), "ui_driver.exe")
    checks = Checks()
    with WineSession(options.wine_base, options.artifacts, "background", window_frames=True) as wine:
        tests = BackgroundTests(checks, wine, driver, "1024x768")
        for what, run in (("gradient", tests.gradient), ("mono", tests.mono), ("blank title", tests.blank_title),
                          ("long title", tests.long_title),
                          ("info picture", lambda: tests.picture(core_header=False)),
                          ("core picture", lambda: tests.picture(core_header=True)),
                          ("installer picture", lambda: tests.installer_picture(options.host, options.engine))):
            with checks.step(what, wine):
                run()
    with WineSession(options.wine_base, options.artifacts, "background", screen="640x480",
                     window_frames=True) as wine:
        tests = BackgroundTests(checks, wine, driver, "640x480")
        for what, run in (("640x480 gradient", tests.gradient), ("640x480 mono", tests.mono)):
            with checks.step(what, wine):
                run()
    checks.finish()


main()
