"""The dialogs and the progress window under Wine, driven like a user would:
keys and clicks on a test program that shows one of them with a message
table of three languages, and screenshots at two screen sizes."""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from wine_harness import Checks, Image, WineSession, parse_arguments

# The test program's texts (tests/ui/dialog_driver.cpp), by language.
LICENCE = ("LICENCE AGREEMENT\r\n\r\nYou may install this product on one computer.\r\n"
           "Line four of the licence.\r\nThe last line.")
README = "README\r\n\r\nThank you for choosing the demo product.\r\nEnd of the readme."
CANCEL_QUESTION = "Do you really want to cancel the installation?"
WELCOME = "This will install Demo Product into C:\\windows. Continue?"

# Dialog templates' rectangles in dialog units: x, y, width, height.
LANGUAGE_LIST = (3, 3, 174, 104)
LANGUAGE_OK = (3, 110, 85, 12)
LANGUAGE_CANCEL = (92, 110, 85, 12)
LICENCE_ACCEPT = (3, 145, 277, 14)
README_DECLINE = (121, 133, 115, 12)
DIRECTORY_CANCEL = (121, 42, 115, 12)
DIRECTORY_BROWSE = (174, 25, 62, 12)


def unescape(text):
    return text.replace("\\r", "\r").replace("\\n", "\n").replace("\\\\", "\\")


class Layout:
    """Where a dialog's controls are on the screen: the size of a dialog unit
    and the offset of the client area, measured once by the test program."""

    def __init__(self, wine, driver):
        result = wine.run(driver, ["metrics"])
        m = re.search(r"metrics per1000x=(\d+) per1000y=(\d+) offsetx=(\d+) offsety=(\d+)", result.log)
        if not m:
            raise RuntimeError("the test program reported no metrics: %r" % result.log[-400:])
        self.unit_x, self.unit_y = int(m.group(1)) / 1000, int(m.group(2)) / 1000
        self.offset_x, self.offset_y = int(m.group(3)), int(m.group(4))

    def point(self, geometry, x, y):
        """The screen position of the dialog-unit point in a window at geometry."""
        return (geometry[0] + self.offset_x + round(x * self.unit_x),
                geometry[1] + self.offset_y + round(y * self.unit_y))

    def centre(self, geometry, rect):
        return self.point(geometry, rect[0] + rect[2] / 2, rect[1] + rect[3] / 2)

    def band(self, geometry, rect):
        """The screen rectangle (left, top, right, bottom) of a control."""
        left, top = self.point(geometry, rect[0], rect[1])
        right, bottom = self.point(geometry, rect[0] + rect[2], rect[1] + rect[3])
        return left, top, right, bottom

    def list_item(self, geometry, index):
        """The middle of a list item: items are one character high (8 vertical units)."""
        x, top = self.point(geometry, LANGUAGE_LIST[0] + 20, LANGUAGE_LIST[1])
        height = round(8 * self.unit_y)
        return x, top + 2 + height * index + height // 2


def report(result, pattern):
    m = re.search(r"driver: " + pattern, result.log)
    return m.groups() if m else None


class DialogTests:
    def __init__(self, options, checks, wine, driver):
        self.checks, self.wine, self.driver = checks, wine, driver
        self.layout = Layout(wine, driver)

    def check(self, condition, what):
        self.checks.check(condition, what)

    def open(self, args, caption):
        running = self.wine.start(self.driver, args)
        window = self.wine.find_window(caption)
        self.check(window is not None, "%s: window %r opened" % (args, caption))
        time.sleep(0.5)
        return running, window, (self.wine.geometry(window) if window else (0, 0, 0, 0))

    def finish(self, running, label, pattern):
        result = running.finish(30)
        self.check(not result.timed_out and result.exit_code == 0,
                   "%s: ended (exit %r, timed out %r)" % (label, result.exit_code, result.timed_out))
        found = report(result, pattern)
        self.check(found is not None, "%s: report %r in %r" % (label, pattern, result.log[-400:]))
        return found or ()

    def button_strip(self, image, geometry):
        """The pixels of the language dialog's two buttons."""
        left, top, _, _ = self.layout.band(geometry, LANGUAGE_OK)
        _, _, right, bottom = self.layout.band(geometry, LANGUAGE_CANCEL)
        return image.region(left, top, right, bottom)

    def language_relabels_and_double_click(self):
        running, window, geometry = self.open(["language"], "Choose Your Language")
        english = self.button_strip(Image(self.wine.screenshot("language-english")), geometry)
        self.wine.key(window, "Down")
        german = self.button_strip(Image(self.wine.screenshot("language-german")), geometry)
        self.wine.key(window, "Up")
        back = self.button_strip(Image(self.wine.screenshot("language-english-again")), geometry)
        self.check(english != german, "language: moving to Deutsch relabels the buttons")
        self.check(english == back, "language: moving back to English gives the English labels again")
        self.wine.click(*self.layout.list_item(geometry, 2), count=2)
        found = self.finish(running, "language double click", r"result=(\d+) language=(\d+)")
        self.check(found == ("1001", "2"), "language: a double click on Nederlands gives %r" % (found,))

    def language_buttons(self):
        running, window, geometry = self.open(["language"], "Choose Your Language")
        self.wine.key(window, "Down")
        self.wine.click(*self.layout.centre(geometry, LANGUAGE_OK))
        found = self.finish(running, "language ok", r"result=(\d+) language=(\d+)")
        self.check(found == ("1001", "1"), "language: OK after moving to Deutsch gives %r" % (found,))

        running, window, geometry = self.open(["language"], "Choose Your Language")
        self.wine.key(window, "Escape")
        self.wine.click(*self.layout.centre(geometry, LANGUAGE_CANCEL))
        found = self.finish(running, "language cancel", r"result=(\d+) language=(\d+)")
        self.check(found == ("1003", "0"), "language: Cancel gives %r" % (found,))

    def licence(self):
        running, window, geometry = self.open(["licence"], "Licence Agreement")
        self.wine.screenshot("licence")
        # Tabbing into the text selects all of it; the user copies it.
        self.wine.key(window, "Tab", "Tab", "ctrl+c")
        self.wine.click(*self.layout.centre(geometry, LICENCE_ACCEPT))
        found = self.finish(running, "licence", r"result=(\d+) clipboard=\[(.*)\]")
        self.check(found and found[0] == "1001", "licence: accepting gives %r" % (found,))
        self.check(found and unescape(found[1]) == LICENCE, "licence: the text shown is %r" % (found,))

    def readme(self):
        running, window, geometry = self.open(["readme", "/lang:1"], "Liesmich")
        self.wine.screenshot("readme-german")
        self.wine.key(window, "Tab", "Tab", "ctrl+c")
        self.wine.click(*self.layout.centre(geometry, README_DECLINE))
        found = self.finish(running, "readme", r"result=(\d+) clipboard=\[(.*)\]")
        self.check(found and found[0] == "1003", "readme: declining gives %r" % (found,))
        self.check(found and unescape(found[1]) == README, "readme: the text shown is %r" % (found,))

    def directory_typed(self, typed, want):
        running, window, geometry = self.open(["directory", "C:\\Program Files\\Demo"], "Installation Directory")
        self.wine.key(window, "End", "shift+Home")
        self.wine.type_text(window, typed)
        self.wine.screenshot("directory-typed-%d" % len(typed))
        self.wine.key(window, "Return")
        found = self.finish(running, "directory", r"result=(\d+) directory=\[(.*)\]")
        self.check(found and found[0] == "1" and unescape(found[1]) == want,
                   "directory: typing %r gives %r, want %r" % (typed, found, want))

    def directory_cancel(self):
        running, window, geometry = self.open(["directory", "C:\\Program Files\\Demo", "/lang:2"], "Installatiemap")
        self.wine.screenshot("directory-dutch")
        self.wine.type_text(window, "D:\\elsewhere")
        # Escape and the system menu's close are no answer; Cancel is.
        self.wine.key(window, "Escape")
        self.wine.click(*self.layout.centre(geometry, DIRECTORY_CANCEL))
        found = self.finish(running, "directory cancel", r"result=(\d+) directory=\[(.*)\]")
        self.check(found and found[0] == "0" and unescape(found[1]) == "C:\\Program Files\\Demo",
                   "directory: Cancel keeps the directory, got %r" % (found,))

    def directory_browse(self, answer, typed, want):
        running, window, geometry = self.open(["directory", "C:\\Program Files\\Demo"], "Installation Directory")
        self.wine.key(window, "End", "shift+Home")
        self.wine.type_text(window, typed)
        self.wine.click(*self.layout.centre(geometry, DIRECTORY_BROWSE))
        browser = self.wine.find_window("Browse for Folder")
        self.check(browser is not None, "directory: the folder browser opened")
        if browser:
            time.sleep(1)
            self.wine.screenshot("browser-%s" % answer)
            self.wine.key(browser, answer)
        time.sleep(0.5)
        self.wine.key(window, "Return")
        found = self.finish(running, "browse", r"result=(\d+) directory=\[(.*)\]")
        self.check(found and found[0] == "1" and unescape(found[1]) == want,
                   "directory: browsing from %r and pressing %s gives %r, want %r" % (typed, answer, found, want))

    def progress_cancelled(self):
        running = self.wine.start(self.driver, ["progress", "30000"])
        m = running.wait_for_output(r"progress cancel=(-?\d+),(-?\d+),(-?\d+),(-?\d+) enabled=(\d)")
        self.check(m is not None and m.group(5) == "1", "progress: the cancel button is enabled")
        if m:
            time.sleep(0.5)
            self.wine.screenshot("progress")
            left, top, right, bottom = map(int, m.groups()[:4])
            self.wine.click((left + right) // 2, (top + bottom) // 2)
            boxes = running.wait_for_box(1)
            self.check(boxes and boxes[0].matches(CANCEL_QUESTION), "progress: Cancel asks %r" % (boxes,))
            self.wine.screenshot("progress-question")
            running.answer_box("Return")
        result = running.finish(30)
        self.check(result.exit_code == 1 and "driver: finished" not in result.log,
                   "progress: Yes ends the program with exit code 1 (got %r)" % result.exit_code)

    def progress_goes_on(self, args, answer):
        running = self.wine.start(self.driver, args)
        m = running.wait_for_output(r"progress cancel=(-?\d+),(-?\d+),(-?\d+),(-?\d+) enabled=(\d)")
        no_cancel = "nocancel" in args
        self.check(m is not None and m.group(5) == ("0" if no_cancel else "1"),
                   "%s: the cancel button's state" % args)
        if m:
            left, top, right, bottom = map(int, m.groups()[:4])
            self.wine.click((left + right) // 2, (top + bottom) // 2)
            if no_cancel:
                time.sleep(2)
                self.wine.screenshot("progress-nocancel")
            else:
                running.wait_for_box(1)
                running.answer_box(answer)
        result = running.finish(30)
        self.check(result.exit_code == 0 and "driver: finished" in result.log,
                   "%s: the run goes on (exit %r)" % (args, result.exit_code))
        self.check(len(result.boxes) == (0 if no_cancel else 1), "%s: boxes %r" % (args, result.boxes))

    def welcome(self):
        for answer, stop in (("Return", "0"), ("n", "1")):
            result = self.wine.run(self.driver, ["welcome"], answers=[answer])
            found = report(result, r"stop=(\d)")
            self.check(len(result.boxes) == 1 and result.boxes[0].matches(WELCOME),
                       "welcome: the prompt shows %r" % (result.boxes,))
            self.check(found == (stop,), "welcome: %s gives stop=%r" % (answer, found))


def small_screen(checks, options, driver):
    """At 640 x 480 every dialog fits the screen; screenshots for the eye."""
    with WineSession(options.wine_base, options.artifacts, "dialogs-640", screen="640x480",
                     window_frames=True) as wine:
        # (arguments, caption, keys before the screenshot, keys that end the dialog)
        cases = [(["language"], "Choose Your Language", ["Down"], ["Return"]),
                 (["licence"], "Licence Agreement", [], ["space"]),
                 (["readme", "/lang:2"], "Leesmij", [], ["space"]),
                 (["directory", "C:\\Program Files\\Demo", "/lang:1"], "Installationsverzeichnis", [], ["Return"])]
        for args, caption, before, keys in cases:
            running = wine.start(driver, args)
            window = wine.find_window(caption)
            checks.check(window is not None, "640x480 %s: window opened" % args)
            if window:
                time.sleep(0.5)
                x, y, width, height = wine.geometry(window)
                checks.check(x >= 0 and y >= 0 and x + width <= 640 and y + height <= 480,
                             "640x480 %s: window %r lies on the screen" % (args, (x, y, width, height)))
                if before:
                    wine.key(window, *before)
                wine.screenshot(args[0])
                wine.key(window, *keys)
            result = running.finish(30)
            checks.check(result.exit_code == 0, "640x480 %s: ended" % args)
        running = wine.start(driver, ["progress", "3000", "/lang:1"])
        checks.check(running.wait_for_output(r"progress cancel") is not None, "640x480 progress: shown")
        time.sleep(0.5)
        wine.screenshot("progress")
        checks.check(running.finish(30).exit_code == 0, "640x480 progress: ended")


def main():
    options = parse_arguments()
    driver = os.path.join(os.path.dirname(os.path.abspath(options.engine)), "ui_driver.exe")
    checks = Checks()
    long_path = "C:\\" + "\\".join(["folder%02d" % i for i in range(40)])
    system = "C:\\WINDOWS\\System32\\"
    with WineSession(options.wine_base, options.artifacts, "dialogs", window_frames=True) as wine:
        with checks.step("dialog metrics", wine):
            tests = DialogTests(options, checks, wine, driver)
            steps = [("language relabels", tests.language_relabels_and_double_click),
                     ("language buttons", tests.language_buttons),
                     ("licence", tests.licence),
                     ("readme", tests.readme),
                     ("directory typed", lambda: tests.directory_typed("D:\\Neue Programme\\Demo 2",
                                                                       "D:\\Neue Programme\\Demo 2")),
                     ("long directory", lambda: tests.directory_typed(long_path, long_path[:259])),
                     ("directory cancel", tests.directory_cancel),
                     ("browse escape", lambda: tests.directory_browse("Escape", system, system)),
                     ("browse return", lambda: tests.directory_browse("Return", system, "C:\\windows\\system32")),
                     ("progress cancelled", tests.progress_cancelled),
                     ("progress goes on", lambda: tests.progress_goes_on(["progress", "4000"], "n")),
                     ("progress no cancel", lambda: tests.progress_goes_on(["progress", "4000", "nocancel"], None)),
                     ("welcome", tests.welcome)]
            for what, run in steps:
                with checks.step(what, wine):
                    run()
    with checks.step("640x480 dialogs"):
        small_screen(checks, options, driver)
    checks.finish()


main()
