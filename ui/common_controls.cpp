// The system's common controls library, loaded from the system directory for the progress bar.
#include "ui/common_controls.h"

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
    InitFunction* init = nullptr;
    controls.ready = load_function("comctl32.dll", "InitCommonControls", init);
    if (controls.ready)
        init();
    return controls.ready;
}
