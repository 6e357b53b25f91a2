// Deriving the installer's working values from the script: names, folders, colours and picture.
#include "archive/script_defaults.h"

#include "archive/product_flags.h"
#include "install/shared_path.h"
#include "install/variables.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/settings.h"
#include "platform/shell_folders.h"
#include "platform/system_locations.h"
#include "ui/background_window.h"

// Settles the product name, then the folders, colours and picture that depend on the script. The
// name fixed here is the fallback for the shared path, the start menu folder and the install
// directory, so this must run before apply_script_defaults. Results go partly into the script's
// own fields and partly into process-wide state.
void apply_product_name(const InstallScript& script)
{
    if (settings.product_name.is_empty())
        settings.product_name = script.product_name;
}

// Step B. The directory is created at once because the variables that name
// it may be used by later steps before any file is placed there.
static void derive_shared_path(InstallScript& script)
{
    String& path = script.shared_path;
    if (path.is_empty())
        path = script.publisher.is_blank() ? settings.product_name : script.publisher;
    if (has_flag(script.product_flags, Uninstallable)) {
        make_absolute(path, common_files_dir().c_str());
        /* exists = */ create_directories(path);
    } else {
        path.clear();
    }
    shared_path = path;
}

// Step C.
static void derive_start_menu(InstallScript& script)
{
    if (!script.product_start_menu.is_empty())
        return;
    // Publisher "P" with product "Editor" gives "P\Editor"; with no publisher the folder is just
    // "Editor".
    if (!script.publisher.is_empty())
        script.product_start_menu = script.publisher + "\\" + settings.product_name;
    else
        script.product_start_menu = settings.product_name;
}

// Step D.
static void derive_install_dir(InstallScript& script)
{
    String& dir = script.default_install_dir;
    if (dir.is_empty()) {
        // Taken literally: a product name containing "<os>" or a variable is not expanded, only
        // placed below the program files directory.
        dir = settings.product_name;
    } else {
        /* replaced = */ dir.replace("<os>", windows_directory().c_str(), String::IgnoreCase);
        expand_variables(dir);
    }
    // The marker must survive unchanged; made absolute, it would become an ordinary folder path
    // and no longer match.
    if (dir.compare("<master>", false) != 0)
        make_absolute(dir, program_files_dir().c_str());
}

// Step E.
static void apply_colours(InstallScript& script)
{
    if (has_flag(script.product_flags, CustomColors)) {
        settings.title_colour = script.title_color;
        settings.top_colour = script.top_color;
        settings.bottom_colour = script.bottom_color;
        // Equal colours leave mono_colour as it was rather than turning it on.
        if (script.top_color != script.bottom_color)
            settings.mono_colour = false;
    }
    if (!script.background_bitmap.is_empty()) {
        // Needed even without CustomColors, since a picture alone also brings its title colour.
        settings.title_colour = script.title_color;
        /* understood = */ background_picture.set_data(script.background_bitmap.c_str(),
                                                       script.background_bitmap.length());
        // Must follow set_data, which reads from this buffer.
        script.background_bitmap.clear();
    }
}

void apply_script_defaults(InstallScript& script)
{
    derive_shared_path(script);
    derive_start_menu(script);
    derive_install_dir(script);
    apply_colours(script);
}
