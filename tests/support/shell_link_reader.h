// Reading a saved shell link back through the shell's link object, for the tests.
#pragma once

#include <stdio.h>
#include <string>
#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

// What a link holds as the shell reads it: target, arguments, working
// directory and icon location ("path,index"). Empty texts and false when the
// link cannot be loaded.
struct LinkContents {
    std::string target;
    std::string arguments;
    std::string working_directory;
    std::string icon;
};

inline bool read_link(const char* path, LinkContents& out)
{
    const CLSID link_class = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    const IID link_interface = {0x000214EE, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    const IID persist_interface = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    out = LinkContents();
    HRESULT com = CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    wchar_t wide[1024] = {};
    bool loaded = SUCCEEDED(CoCreateInstance(link_class, nullptr, CLSCTX_INPROC_SERVER, link_interface,
                                             reinterpret_cast<void**>(&link)))
        && SUCCEEDED(link->QueryInterface(persist_interface, reinterpret_cast<void**>(&file)))
        && MultiByteToWideChar(CP_ACP, 0, path, -1, wide, 1024) > 0 && SUCCEEDED(file->Load(wide, STGM_READ));
    if (loaded) {
        char text[4][2048] = {};
        int index = 0;
        link->GetPath(text[0], sizeof text[0], nullptr, SLGP_RAWPATH);
        link->GetArguments(text[1], sizeof text[1]);
        link->GetWorkingDirectory(text[2], sizeof text[2]);
        link->GetIconLocation(text[3], sizeof text[3], &index);
        char icon[2100];
        snprintf(icon, sizeof icon, "%s,%d", text[3], index);
        out = LinkContents{text[0], text[1], text[2], icon};
    }
    if (file)
        file->Release();
    if (link)
        link->Release();
    if (SUCCEEDED(com))
        CoUninitialize();
    return loaded;
}
