// Shell links made and read through the shell's COM link object.
#include "platform/shell_link.h"

#include "platform/file_system.h"
#include "platform/path.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

namespace {

// The class and interfaces by their numbers, so that no GUID library is needed.
const CLSID ShellLinkClass = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID ShellLinkInterface = {0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID PersistFileInterface = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// COM for the calling thread, for as long as one link is handled.
class ComScope {
public:
    ComScope() : ok_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope()
    {
        if (ok_)
            CoUninitialize();
    }
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// A COM failure is kept as the thread's last error, so that the caller's
// failure paragraph carries the system's reason.
bool failed(HRESULT result)
{
    if (SUCCEEDED(result))
        return false;
    SetLastError(static_cast<DWORD>(result));
    return true;
}

// The path in UTF-16 by the ANSI code page, sized to what it needs: a path
// longer than the usual limit is saved whole or refused, never cut.
class WidePath {
public:
    WidePath() = default;
    WidePath(const WidePath&) = delete;
    WidePath& operator=(const WidePath&) = delete;
    ~WidePath() { delete[] text_; }

    // False when the path cannot be converted; the last error says why.
    bool convert(const String& path)
    {
        int needed = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
        if (needed <= 0)
            return false;
        text_ = new WCHAR[needed]();
        return MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, text_, needed) == needed;
    }
    const WCHAR* text() const { return text_; }

private:
    WCHAR* text_ = nullptr;
};

void add_link_extension(String& link_path)
{
    if (link_path.find(".LNK", 0, String::IgnoreCase) < 0)
        link_path.append(".LNK");
}

bool save_link(IShellLinkA* link, String& link_path)
{
    IPersistFile* file = nullptr;
    if (failed(link->QueryInterface(PersistFileInterface, reinterpret_cast<void**>(&file))))
        return false;
    add_link_extension(link_path);
    bool saved = false;
    if (create_directories(directory_part(link_path))) {
        WidePath wide;
        saved = wide.convert(link_path) && !failed(file->Save(wide.text(), TRUE));
    }
    file->Release();
    return saved;
}

}  // namespace

bool create_shortcut(String& link_path, const String& target, const String& arguments,
                     const String& working_directory, const String& icon)
{
    ComScope com;
    if (!com.ok())
        return false;
    IShellLinkA* link = nullptr;
    if (failed(CoCreateInstance(ShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, ShellLinkInterface,
                                reinterpret_cast<void**>(&link))))
        return false;
    link->SetPath(target.c_str());
    link->SetIconLocation(icon.is_empty() ? target.c_str() : icon.c_str(), 0);
    if (!arguments.is_empty())
        link->SetArguments(arguments.c_str());
    if (!working_directory.is_empty())
        link->SetWorkingDirectory(working_directory.c_str());
    bool saved = save_link(link, link_path);
    link->Release();
    return saved;
}
