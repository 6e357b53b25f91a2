// The system's folder browser, rooted at the computer's drives.
#include "ui/folder_browser.h"

#include "archive/message_numbers.h"
#include "core/result.h"
#include "ui/center_window.h"

#include <windows.h>
#include <shlobj.h>

namespace {

// Once the browser is up: centre it and select the starting path.
int CALLBACK browser_callback(HWND browser, UINT kind, LPARAM lparam, LPARAM start)
{
    if (kind == BFFM_INITIALIZED) {
        center_window(browser);
        ignore(SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, start));
    }
    return 0;
}

// Item lists from the shell belong to the shell's allocator.
void free_items(LPITEMIDLIST first, LPITEMIDLIST second)
{
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator)))
        return;
    if (first)
        allocator->Free(first);
    if (second)
        allocator->Free(second);
    ignore(allocator->Release());
}

}  // namespace

bool browse_for_folder(WindowHandle owner, const char* title, String& path)
{
    LPITEMIDLIST drives = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(owner, CSIDL_DRIVES, &drives)))
        return false;
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.pidlRoot = drives;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = browser_callback;
    info.lParam = (LPARAM)path.c_str();
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    char buffer[MAX_PATH] = "";
    bool converted = chosen && SHGetPathFromIDListA(chosen, buffer);
    free_items(chosen, drives);
    if (!converted)
        return false;
    path = buffer;
    return true;
}
