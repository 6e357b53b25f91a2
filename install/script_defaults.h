// The working values the installer derives from the script once it has been read.
#pragma once

#include "archive/script.h"

struct RunState;

// An empty product name (after the command line) becomes the script's.
void apply_product_name(RunState& run, const InstallScript& script);

// The defaults, on the fields of a script that has been read whole, after
// apply_product_name. The script's fields are replaced by their working
// values where the installer keeps them in the script:
//   shared_path          -> the run's shared_path as well: without
//                           Uninstallable empty; else Publisher (when not
//                           blank) or the product name when empty, made
//                           absolute below the common files directory, which
//                           is created with its parents at once;
//   product_start_menu   -> "Publisher\\product" or "product" when empty;
//   default_install_dir  -> the product name when empty, else with "<os>"
//                           (any case) replaced by the Windows directory and
//                           the variables expanded; then, unless it is
//                           "<master>" (any case), absolute below the program
//                           files directory.
// The colors go to the run's settings: with CustomColors the title, top and
// bottom colors, MonoColor turned off when top and bottom differ; with a
// background bitmap the title color too, and the bitmap becomes the
// background window's picture (the script's copy is then released).
void apply_script_defaults(RunState& run, InstallScript& script);
