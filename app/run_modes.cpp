// The two runs that the entry point chooses between. The uninstallation
// does not exist yet: it ends with a fatal error that says so instead of
// ending silently.
#include "app/run_modes.h"

#include "core/fatal.h"
#include "install/installation_sequence.h"
#include "install/installer_startup.h"
#include "install/run_state.h"

bool uninstall_product(RunState& run, const String& product_name)
{
    fatal_errorf("Cannot uninstall \"%s\": this engine has no uninstaller yet.", product_name.c_str());
}

void install_from_own_executable(RunState& run, const String& run_afterwards)
{
    start_installer(run);
    run_installation(run, run_afterwards);
}
