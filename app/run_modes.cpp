// The two runs that the entry point chooses between. The installation reads
// its archive and then stops, because the installation sequence that follows
// the archive does not exist yet; the uninstallation does not exist yet
// either. Both end with a fatal error that says what is missing instead of
// ending silently.
#include "app/run_modes.h"

#include "core/fatal.h"
#include "install/installer_startup.h"
#include "install/run_state.h"

bool uninstall_product(RunState& run, const String& product_name)
{
    fatal_errorf("Cannot uninstall \"%s\": this engine has no uninstaller yet.", product_name.c_str());
}

// Temporary end of the installer: everything up to the uninstaller image
// has been read and checked when the fatal error is shown.
void install_from_own_executable(RunState& run, const String& run_afterwards)
{
    start_installer(run);
    fatal_error("The installation script was read.\r\n"
                "The installation sequence is not available in this build.");
}
