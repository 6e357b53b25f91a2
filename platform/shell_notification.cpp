// The shell's change notification, looked up at run time because the first shells lack it.
#include "platform/shell_notification.h"

#include "platform/library_loader.h"

#include <windows.h>

namespace {

typedef void(WINAPI* ChangeNotifyFunction)(LONG event, UINT flags, const void* item1, const void* item2);

const LONG UpdateDirectory = 0x1000;   // SHCNE_UPDATEDIR
const UINT PathGiven = 0x1;            // SHCNF_PATHA

}  // namespace

void refresh_folder(const String& folder)
{
    ChangeNotifyFunction notify = nullptr;
    if (load_function("shell32.dll", "SHChangeNotify", notify))
        notify(UpdateDirectory, PathGiven, folder.c_str(), nullptr);
}
