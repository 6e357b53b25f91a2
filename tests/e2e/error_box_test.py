"""Error boxes under Wine, as the system shows them: in automatic mode an error
box appears only with ErrorsInAutomaticMode. The unit test binary beside the
engine shows the boxes (its test ErrorBoxTest.ShownForTheEndToEndTrace, which
runs only when asked to); the system's trace of message boxes says which ones
were shown, and the harness answers them."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from wine_harness import Checks, WineSession, parse_arguments

FILTER = "--gtest_filter=ErrorBoxTest.ShownForTheEndToEndTrace"


def main():
    options = parse_arguments()
    checks = Checks()
    tests = os.path.join(os.path.dirname(os.path.abspath(options.engine)), "engine_tests.exe")
    checks.check(os.path.exists(tests), "the unit test binary %s exists" % tests)
    if not os.path.exists(tests):
        checks.finish()
    with WineSession(options.wine_base, options.artifacts, "error_box") as wine:
        wine.env["QPK_SHOW_ERROR_BOXES"] = "1"
        result = wine.run(tests, [FILTER], timeout=120)
        checks.check(not result.timed_out, "finished in time")
        checks.check(result.exit_code == 0, "exit code %r, want 0 (the test passed)" % result.exit_code)
        checks.check("[  PASSED  ] 1 test." in result.log, "the test ran and passed, not skipped")
        checks.check("SKIPPED" not in result.log, "the test was not skipped")
        want = "shown in automatic mode 2"
        checks.check(len(result.boxes) == 1 and result.boxes[0].matches(want),
                     "boxes %r, want only %r (the suppressed one never shown)" % (result.boxes, want))
    checks.finish()


main()
