// Deriving the installer's working values from the script: names, folders, colors and picture.
#include "install/script_defaults.h"

#include "archive/product_flags.h"
#include "core/result.h"
#include "install/run_state.h"
#include "install/variables.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/shell_folders.h"
#include "platform/system_locations.h"
#include "ui/windows.h"

void apply_product_name(RunState& run, const InstallScript& script)
{
    if (run.settings.product_name.is_empty())
        run.settings.product_name = script.product_name;
}

// The directory is created at once because the variables that name it may
// be used by later steps before any file is placed there.
static void derive_shared_path(RunState& run, InstallScript& script)
{
    String& path = script.shared_path;
    if (path.is_empty())
        path = script.publisher.is_blank() ? run.settings.product_name : script.publisher;
    if (has_flag(script.product_flags, Uninstallable)) {
        make_absolute(path, common_files_dir().c_str());
        ignore(create_run_folder(run, path));
    } else {
        path.clear();
    }
    run.shared_path = path;
}

static void derive_start_menu(const RunState& run, InstallScript& script)
{
    if (!script.product_start_menu.is_empty())
        return;
    if (!script.publisher.is_empty())
        script.product_start_menu = script.publisher + "\\" + run.settings.product_name;
    else
        script.product_start_menu = run.settings.product_name;
}

static void derive_install_dir(const RunState& run, InstallScript& script)
{
    String& dir = script.default_install_dir;
    if (dir.is_empty()) {
        dir = run.settings.product_name;
    } else {
        ignore(dir.replace("<os>", windows_directory().c_str(), String::IgnoreCase));
        expand_variables(run, dir);
    }
    if (dir.compare("<master>", false) != 0)
        make_absolute(dir, program_files_dir().c_str());
}

static void apply_colors(RunState& run, InstallScript& script)
{
    Settings& settings = run.settings;
    if (has_flag(script.product_flags, CustomColors)) {
        settings.title_color = script.title_color;
        settings.top_color = script.top_color;
        settings.bottom_color = script.bottom_color;
        if (script.top_color != script.bottom_color)
            settings.mono_color = false;
    }
    if (!script.background_bitmap.is_empty()) {
        settings.title_color = script.title_color;
        ignore(run.background_picture.set_data(script.background_bitmap.c_str(),
                                                           script.background_bitmap.length()));
        script.background_bitmap.clear();
    }
}

void apply_script_defaults(RunState& run, InstallScript& script)
{
    derive_shared_path(run, script);
    derive_start_menu(run, script);
    derive_install_dir(run, script);
    apply_colors(run, script);
}
