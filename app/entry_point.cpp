// The start of every run: locations, colours, command line, and the choice of run.
#include "app/entry_point.h"

#include "app/command_line.h"
#include "app/run_modes.h"
#include "core/fatal.h"
#include "platform/settings.h"
#include "platform/system_locations.h"
#include "ui/windows.h"

// The platform's colour indexes for window text and window backgrounds.
static const int ColourWindowText = 8;
static const int ColourWindow = 5;

void usage_error(const char* message)
{
    fatal_error(usage_text(message, program_name().c_str()).c_str());
}

static void set_colour_defaults()
{
    settings.title_colour = system_colour(ColourWindowText);
    settings.top_colour = system_colour(ColourWindow);
    settings.mono_colour = true;
}

static void apply_command_line(const CommandLine& line)
{
    settings.automatic = line.automatic;
    if (line.has_directory)
        settings.install_directory = line.directory;
    if (line.has_product_name)
        settings.product_name = line.product_name;
}

void run_program(void* instance, const char* arguments)
{
    init_system_locations();
    settings.instance = instance;
    String text(arguments);
    set_colour_defaults();

    CommandLine line;
    String error = parse_command_line(text, line);
    if (!error.is_empty())
        usage_error(error.c_str());
    apply_command_line(line);

    if (line.uninstall) {
        if (settings.product_name.is_empty())
            usage_error("Product name required");
        /* remove_self = */ uninstall_product(settings.product_name);
        exit_program();
    }
    install_from_own_executable(line.run_afterwards);
}
