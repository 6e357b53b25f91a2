// The start of every run: locations, colors, command line, and the choice of run.
#include "app/entry_point.h"

#include "app/command_line.h"
#include "app/run_modes.h"
#include "core/fatal.h"
#include "core/result.h"
#include "install/run_state.h"
#include "platform/library_search.h"
#include "platform/system_locations.h"
#include "ui/windows.h"

// The platform's color indexes for window text and window backgrounds.
static const int ColorWindowText = 8;
static const int ColorWindow = 5;

void usage_error(const char* message)
{
    fatal_error(usage_text(message, program_name().c_str()).c_str());
}

static void set_color_defaults(Settings& settings)
{
    settings.title_color = system_color(ColorWindowText);
    settings.top_color = system_color(ColorWindow);
    settings.mono_color = true;
}

static void apply_command_line(Settings& settings, const CommandLine& line)
{
    settings.automatic = line.automatic;
    settings.log_file = line.log_file;
    if (line.has_directory)
        settings.install_directory = line.directory;
    if (line.has_product_name)
        settings.product_name = line.product_name;
}

// The run's state lives here, in the frame that every path leaves through
// exit_program, so it outlives every window that refers to it.
void run_program(void* instance, const char* arguments)
{
    // First, before anything can make the system load a library on the
    // engine's behalf. The outcome is not needed: on a system that allows
    // neither restriction, the engine's own loads by full path remain.
    ignore(restrict_library_search());
    init_system_locations();
    RunState run;
    register_fatal_error_state(&run);
    Settings& settings = run.settings;
    settings.instance = instance;
    String text(arguments);
    set_color_defaults(settings);

    CommandLine line;
    String error = parse_command_line(text, line);
    // Taken before a usage error, which then ends with the failure code.
    settings.deployment_exit_codes = line.deployment_exit_codes;
    if (!error.is_empty())
        usage_error(error.c_str());
    apply_command_line(settings, line);

    if (line.uninstall) {
        if (settings.product_name.is_empty())
            usage_error("Product name required");
        ignore(uninstall_product(run, settings.product_name));
        exit_program(run);
    }
    install_from_own_executable(run, line.run_afterwards);
}
