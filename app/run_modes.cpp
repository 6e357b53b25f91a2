// The two runs that the entry point chooses between.
#include "app/run_modes.h"

#include "core/result.h"
#include "install/installation_sequence.h"
#include "install/installer_startup.h"
#include "install/run_state.h"
#include "uninstall/self_removal.h"
#include "uninstall/uninstall_sequence.h"

bool uninstall_product(RunState& run, const String& product_name)
{
    // A copy first: the name may be the settings' own.
    run.settings.product_name = String(product_name);
    if (!run_uninstall(run))
        return false;
    // Nothing is shown when the self-removal cannot start: the uninstaller
    // and its folders merely stay behind.
    ignore(remove_self(run));
    return true;
}

void install_from_own_executable(RunState& run, const String& run_afterwards)
{
    start_installer(run);
    run_installation(run, run_afterwards);
}
