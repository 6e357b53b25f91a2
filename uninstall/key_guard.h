// Which registry keys an uninstallation may delete whole: a product's own, never the system's.
#pragma once

#include "core/string.h"

// True when the name, below "Software" of HKEY_LOCAL_MACHINE or
// HKEY_CURRENT_USER, may be deleted with everything below it as a product's
// own key: not blank, no empty component (no leading, trailing or doubled
// backslash), and not itself one of the system's own keys ("Microsoft",
// "Microsoft\\Windows", "Microsoft\\Windows\\CurrentVersion", "Classes",
// "Policies", "Wow6432Node", "Clients", "RegisteredApplications"; letters
// compared without regard to case). A product's key below them
// ("Microsoft\\Product") may go.
bool is_removable_product_key(const String& name);

// True when the key below HKEY_CLASSES_ROOT may be deleted whole: not
// blank, no empty component, and not one of the keys the whole system's
// classes hang from ("CLSID", "Interface", "TypeLib", "AppID", "*",
// "Directory", "Folder", "Drive", "AllFilesystemObjects").
bool is_removable_class_key(const String& key);
