// The system's common controls library, loaded from the system directory for the progress bar.
#include "ui/common_controls.h"

#include "core/result.h"
#include "platform/library_loader.h"

#include <windows.h>

namespace {

typedef void(WINAPI InitFunction)();

// The library is set up once per process.
struct CommonControls {
    bool looked_up = false;
    bool ready = false;
};
CommonControls controls;

}  // namespace

bool init_common_controls()
{
    if (controls.looked_up)
        return controls.ready;
    controls.looked_up = true;
    // The themed controls load the theme library by bare name when they
    // first need it, which systems without a restricted library search
    // (library_search.h) would look for beside the installer; loaded first
    // from the system directory, it is found among the loaded libraries.
    // Systems without themes have no such library, which is no failure.
    ignore(load_functions("uxtheme.dll", nullptr, 0));
    InitFunction* init = nullptr;
    controls.ready = load_function("comctl32.dll", "InitCommonControls", init);
    if (controls.ready)
        init();
    return controls.ready;
}
