// Settings: the run's choices that the command line and the script fill at start-up.
#pragma once

#include "core/string.h"

#include <stdint.h>

// A color as the platform stores it: 0x00BBGGRR.
typedef uint32_t Color;

// Part of the run state; every field starts as given here. The entry point
// and the script's defaults write them; the user interface and the
// installation read them.
struct Settings {
    void* instance = nullptr;       // the module instance handle, for windows and dialogs
    bool automatic = false;         // /a, or the script's ForceAutomatic flag
    // The ErrorsInAutomaticMode bit of the product flags, copied here as soon
    // as the flags are read (and by the uninstaller from its record) so that
    // the error box need not look into the archive's flags word.
    bool errors_in_automatic_mode = false;
    String install_directory;       // /d:"dir"; later the installation sequence
    String product_name;            // /n:"name" or /u:"name"; else the script's
    Color title_color = 0;          // TitleColor
    Color top_color = 0;            // TopColor
    Color bottom_color = 0;         // BottomColor
    bool mono_color = false;        // MonoColor
    String log_file;                // /l:"file": the run's block always goes there
    bool deployment_exit_codes = false;  // /x: exit codes that tell how the run ended
};
