"""The main job's tour: the example product installed and uninstalled by keys
as a newcomer would, a screenshot of each screen it shows, and one labelled
contact sheet of them all."""
import glob
import os
import re
import shutil
import subprocess
import tempfile
import time

from wine_harness import WineSession

# The screens in the order a user meets them: (name, file label).
SCREENS = [("language", "language"), ("welcome", "welcome"), ("licence", "licence"), ("readme", "readme"),
           ("directory", "directory"), ("progress", "progress"), ("completion", "completion"),
           ("uninstall question", "uninstall-question"), ("uninstall report", "uninstall-report")]

# The demo product shows one language and leaves its progress window up for
# a blink; the tour's copy adds a second language, so that the language
# dialog comes, and a pause at each progress step long enough for a
# screenshot. The bundled project stays as the tests know it.
TOUR_SETTINGS = "Languages = English, Deutsch\nProgressPause = 1500\n"

PRODUCT = "Quillpack Demo"
UNINSTALLER = "C:\\Program Files\\Quillpack Demo\\Uninstall\\Uninstall.exe"

# The labels' font: ImageMagick's default (Helvetica) is a Ghostscript font
# that Debian does not install with it; scripts/bootstrap installs this one.
LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

# The longest wait for any one screen; a screen that does not come within it
# is reported as missing and the tour goes on.
SCREEN_WAIT = 30


def tour_project(root, scratch):
    """A scratch copy of examples/demo with the tour's settings; its project file."""
    folder = os.path.join(scratch, "demo")
    shutil.copytree(os.path.join(root, "examples", "demo"), folder)
    project = os.path.join(folder, "demo.qpk")
    with open(project) as source:
        text = source.read()
    with open(project, "w") as out:
        out.write(text.replace("[Product]\n", "[Product]\n" + TOUR_SETTINGS, 1))
    return project


class Tour:
    """One walk through the installer and the uninstaller: the screenshots
    taken, by screen, and a line for each screen that did not come."""

    def __init__(self, wine):
        self.wine = wine
        self.shots = {}
        self.boxes_seen = 0

    def missing(self, screen, why):
        print("tour: no %s screen: %s" % (screen, why))

    def shoot(self, screen):
        path = self.wine.screenshot(dict(SCREENS)[screen])
        if os.path.isfile(path):
            self.shots[screen] = path
        else:
            self.missing(screen, "the screenshot failed: %s" % path)

    def dialog(self, screen, caption, keys):
        """Waits for the window of that caption, shoots it and presses keys."""
        window = self.wine.find_window("^%s$" % re.escape(caption), timeout=SCREEN_WAIT)
        if window is None:
            self.missing(screen, "no window %r within %d seconds" % (caption, SCREEN_WAIT))
            return
        time.sleep(0.5)
        self.shoot(screen)
        self.wine.key(window, *keys)

    def box(self, running, screen, text, key="Return"):
        """Waits for the next message box, shoots it when it begins with text,
        and answers it with key either way, so that the run goes on."""
        boxes = running.wait_for_box(self.boxes_seen + 1, timeout=SCREEN_WAIT)
        if not boxes:
            self.missing(screen, "no message box within %d seconds" % SCREEN_WAIT)
            return
        shown = boxes[self.boxes_seen].text
        self.boxes_seen = len(boxes)
        if shown.startswith(text):
            self.shoot(screen)
        else:
            self.missing(screen, "a box said %r instead" % shown)
        running.answer_box(key)

    def end(self, running, program):
        """Waits for the program's end; one that hangs is killed and said so."""
        if running.finish(timeout=60, hang_expected=True).timed_out:
            print("tour: the %s did not end within 60 seconds and was killed" % program)

    def progress(self):
        """The progress window, caught while the pauses between its steps hold it."""
        window = self.wine.find_window("^%s Setup$" % re.escape(PRODUCT), timeout=SCREEN_WAIT)
        if window is None:
            self.missing("progress", "no progress window within %d seconds" % SCREEN_WAIT)
            return
        # Past the first pause the bar has moved on to the data check.
        time.sleep(2)
        self.shoot("progress")

    def install(self, installer):
        running = self.wine.start(installer)
        self.dialog("language", "Choose Your Language", ["Return"])
        self.box(running, "welcome", "This will install %s" % PRODUCT)
        self.dialog("licence", "Licence Agreement", ["Return"])
        self.dialog("readme", "Read Me", ["Return"])
        self.dialog("directory", "Installation Folder", ["Return"])
        self.progress()
        self.box(running, "completion", "%s has been installed" % PRODUCT)
        self.end(running, "installer")

    def uninstall(self):
        running = self.wine.start(UNINSTALLER, '/u:"%s"' % PRODUCT)
        self.boxes_seen = 0
        self.box(running, "uninstall question", "Do you want to remove %s" % PRODUCT)
        self.box(running, "uninstall report", "%s has been removed" % PRODUCT)
        self.end(running, "uninstaller")
        subprocess.run(["wineserver", "-w"], env=self.wine.env, timeout=90)


def contact_sheet(shots, sheet):
    """Tiles the screenshots, each labelled with its screen, into sheet; the
    sheet's path, or None when there was nothing to tile or montage failed."""
    if not shots:
        return None
    command = ["montage", "-font", LABEL_FONT, "-pointsize", "20"]
    for screen, _ in SCREENS:
        if screen in shots:
            command += ["-label", screen, shots[screen]]
    command += ["-tile", "3x", "-geometry", "512x384+8+8", sheet]
    made = subprocess.run(command, capture_output=True, text=True, timeout=120)
    if made.returncode != 0:
        print("tour: montage failed: %s" % made.stderr.strip())
        return None
    return sheet


def run_tour(root, maker, engine, wine_base, artifacts):
    """Builds the tour's installer, walks through every screen under Wine and
    makes artifacts/screens.png; prints each step and the sheet's path."""
    for old in glob.glob(os.path.join(artifacts, "tour-*.png")) + [os.path.join(artifacts, "screens.png")]:
        if os.path.exists(old):
            os.remove(old)
    scratch = tempfile.mkdtemp(prefix="qpk-tour-")
    try:
        setup = os.path.join(scratch, "tour-setup.exe")
        print("\n$ qpkmake build demo.qpk -o tour-setup.exe   (a copy with '%s')"
              % TOUR_SETTINGS.strip().replace("\n", "' and '"))
        subprocess.run([maker, "build", tour_project(root, scratch), "-o", setup, "--stub", engine],
                       check=True, timeout=300, stdout=subprocess.DEVNULL)
        print("tour: installing and uninstalling by keys, a screenshot of each screen")
        with WineSession(wine_base, artifacts, "tour", window_frames=True) as wine:
            tour = Tour(wine)
            tour.install(setup)
            tour.uninstall()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for screen, _ in SCREENS:
        if screen in tour.shots:
            print("  %-20s %s" % (screen, tour.shots[screen]))
    missed = [screen for screen, _ in SCREENS if screen not in tour.shots]
    if missed:
        print("tour: %d of %d screens missing: %s" % (len(missed), len(SCREENS), ", ".join(missed)))
    sheet = contact_sheet(tour.shots, os.path.join(artifacts, "screens.png"))
    if sheet:
        print("\n%d of %d screens on one sheet: %s" % (len(tour.shots), len(SCREENS), sheet))
    elif not tour.shots:
        print("\nno contact sheet: no screen was captured")
    return sheet
