// Which registry keys an uninstallation may delete whole: a product's own, never the system's.
#include "uninstall/key_guard.h"

namespace {

const char* const SystemSoftwareKeys[] = {
    "Microsoft", "Microsoft\\Windows", "Microsoft\\Windows\\CurrentVersion", "Classes", "Policies",
    "Wow6432Node", "Clients", "RegisteredApplications",
};
const char* const SystemClassKeys[] = {
    "CLSID", "Interface", "TypeLib", "AppID", "*", "Directory", "Folder", "Drive", "AllFilesystemObjects",
};

// True when the key path has a component without a name: one that starts
// or ends with a backslash, or holds two in a row. A blank path has one.
bool has_empty_component(const String& path)
{
    return path.is_blank() || path.starts_with('\\') || path.ends_with('\\') || path.find("\\\\") >= 0;
}

template <int32_t N>
bool is_one_of(const String& key, const char* const (&names)[N])
{
    for (const char* name : names)
        if (key.compare(name, false) == 0)
            return true;
    return false;
}

}  // namespace

bool is_removable_product_key(const String& name)
{
    return !has_empty_component(name) && !is_one_of(name, SystemSoftwareKeys);
}

bool is_removable_class_key(const String& key)
{
    return !has_empty_component(key) && !is_one_of(key, SystemClassKeys);
}
