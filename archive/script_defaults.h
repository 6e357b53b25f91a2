// The working values the installer derives from the script once it has been read.
#pragma once

#include "archive/script.h"

// Step A: an empty product name (settings.product_name, after the command
// line) becomes the script's.
void apply_product_name(const InstallScript& script);

// Steps B to E, on the fields of a script that has been read whole, after
// apply_product_name. The script's fields are replaced by their working
// values where the installer keeps them in the script:
//   shared_path          -> the process-wide shared_path as well: without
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
// The colours go to the process-wide settings: with CustomColors the title,
// top and bottom colours, MonoColor turned off when top and bottom differ;
// with a background bitmap the title colour too, and the bitmap goes to the
// background window's picture (the script's copy is then released).
void apply_script_defaults(InstallScript& script);
