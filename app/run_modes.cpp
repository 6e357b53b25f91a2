// The two runs that the entry point chooses between. This engine does not yet
// read installation archives or uninstall records, so both runs end with a
// fatal error that says what is missing instead of ending silently.
#include "app/run_modes.h"

#include "core/fatal.h"

bool uninstall_product(const String& product_name)
{
    fatal_errorf("Cannot uninstall \"%s\": this engine has no uninstaller yet.", product_name.c_str());
}

void install_from_own_executable(const String& run_afterwards)
{
    fatal_error("This program performs installations and uninstallations.\r\n"
                "There is no installation archive present.\r\n"
                "No Uninstallation parameters were specified.\r\n\r\n"
                "You should not delete this program or execute it directly.");
}
