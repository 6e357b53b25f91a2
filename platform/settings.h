// The process-wide settings that the command line and the script fill at start-up.
#pragma once

#include "core/string.h"

#include <stdint.h>

// A colour as the platform stores it: 0x00BBGGRR.
typedef uint32_t Colour;

// One instance, alive for the whole run; every field starts as given here.
// The settings sit in the platform layer so that every layer above (archive,
// install, ui, app) can read them; the entry point and the script reader
// write them.
struct Settings {
    void* instance = nullptr;       // the module instance handle, for windows and dialogs
    bool automatic = false;         // /a, or the script's ForceAutomatic flag
    // The ErrorsInAutomaticMode bit of the product flags, copied here by the
    // script reader (and by the uninstaller from its record) so that the
    // error box need not look into the archive's flags word.
    bool errors_in_automatic_mode = false;
    String install_directory;       // /d:"dir"; later the installation sequence
    String product_name;            // /n:"name" or /u:"name"; else the script's
    Colour title_colour = 0;        // TitleColor
    Colour top_colour = 0;          // TopColor
    Colour bottom_colour = 0;       // BottomColor
    bool mono_colour = false;       // MonoColor
};

extern Settings settings;
