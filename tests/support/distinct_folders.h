// Every folder the registry gives the variables, set to a value of its own, so that a test sees which value went where.
#pragma once

#include "tests/support/registry_scratch.h"

#include <gtest/gtest.h>
#include <windows.h>

// Sets BootDir to "e:\\" and each other folder to "R:\\" and a name of its
// own (MediaPath with a trailing backslash); the scratch puts the values
// back when it ends. Fails the test when a value cannot be set.
inline void set_distinct_folders(RegistryScratch& registry)
{
    const char* const current_version = "Software\\Microsoft\\Windows\\CurrentVersion";
    const char* const setup = "Software\\Microsoft\\Windows\\CurrentVersion\\Setup";
    const char* const shell_folders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    struct Value {
        HKEY root;
        const char* key;
        const char* name;
        const char* text;
    };
    const Value values[] = {
        { HKEY_LOCAL_MACHINE, setup, "BootDir", "e:\\" },
        { HKEY_LOCAL_MACHINE, current_version, "ProgramFilesDir", "R:\\ProgramFiles" },
        { HKEY_LOCAL_MACHINE, current_version, "DevicePath", "R:\\Device" },
        { HKEY_LOCAL_MACHINE, current_version, "MediaPath", "R:\\Media\\" },
        { HKEY_CURRENT_USER, shell_folders, "Favorites", "R:\\Favorites" },
        { HKEY_LOCAL_MACHINE, shell_folders, "Common Favorites", "R:\\FavoritesAll" },
        { HKEY_CURRENT_USER, shell_folders, "Fonts", "R:\\Fonts" },
        { HKEY_CURRENT_USER, shell_folders, "Desktop", "R:\\Desktop" },
        { HKEY_LOCAL_MACHINE, shell_folders, "Common Desktop", "R:\\DesktopAll" },
        { HKEY_CURRENT_USER, shell_folders, "Personal", "R:\\Documents" },
        { HKEY_LOCAL_MACHINE, shell_folders, "Common Documents", "R:\\DocumentsAll" },
        { HKEY_CURRENT_USER, shell_folders, "Start Menu", "R:\\StartMenu" },
        { HKEY_LOCAL_MACHINE, shell_folders, "Common Start Menu", "R:\\StartMenuAll" },
        { HKEY_CURRENT_USER, shell_folders, "Programs", "R:\\Programs" },
        { HKEY_LOCAL_MACHINE, shell_folders, "Common Programs", "R:\\ProgramsAll" },
        { HKEY_CURRENT_USER, shell_folders, "Startup", "R:\\Startup" },
        { HKEY_LOCAL_MACHINE, shell_folders, "Common Startup", "R:\\StartupAll" },
    };
    for (const Value& v : values)
        ASSERT_TRUE(registry.set(v.root, v.key, v.name, v.text)) << v.name;
}
