// The name tables of the archive's bits and codes, and the lookups over them.
#include "maker/name_tables.h"

#include "archive/layout.h"
#include "archive/product_flags.h"

#include <inttypes.h>

const NamedValue product_flag_names[] = {
    { "RefuseReinstall", RefuseReinstall },
    { "UninstallerInProgramGroup", UninstallerInProgramGroup },
    { "Uninstallable", Uninstallable },
    { "ConfirmFontRemoval", ConfirmFontRemoval },
    { "CompressedData", CompressedData },
    { "AlwaysWriteLog", AlwaysWriteLog },
    { "AskInstallDir", AskInstallDir },
    { "ForceAutomatic", ForceAutomatic },
    { "AutomaticUninstall", AutomaticUninstall },
    { "RemoveInstallDirTree", RemoveInstallDirTree },
    { "DeferLockedProductFiles", DeferLockedProductFiles },
    { "AddToPath", AddToPath },
    { "CustomColors", CustomColors },
    { "RestartNeeded", RestartNeeded },
    { "KeepBackgroundBitmap", KeepBackgroundBitmap },
    { "RequiresMaster", RequiresMaster },
    { "ConfirmSharedRemoval", ConfirmSharedRemoval },
    { "VerifyFiles", VerifyFiles },
    { "OverwriteReadOnly", OverwriteReadOnly },
    { "LogFileCopies", LogFileCopies },
    { "NoCancel", NoCancel },
    { "NoCompletionMessage", NoCompletionMessage },
    { "QuietInstallBatch1", QuietInstallBatch1 },
    { "QuietInstallBatch2", QuietInstallBatch2 },
    { "QuietInstallBatch3", QuietInstallBatch3 },
    { "QuietUninstallBatch1", QuietUninstallBatch1 },
    { "QuietUninstallBatch2", QuietUninstallBatch2 },
    { "ReinstallSilently", ReinstallSilently },
    { "NoBackground", NoBackground },
    { "ConfirmInstallDir", ConfirmInstallDir },
    { "VerifyImageChecksum", VerifyImageChecksum },
    { "UninstallerOnDesktop", UninstallerOnDesktop },
    { "ErrorsInAutomaticMode", ErrorsInAutomaticMode },
    { nullptr, 0 },
};

const NamedValue file_kind_names[] = {
    { "InstallDir", FileKindInstallDir },
    { "Shared", FileKindSharedDir },
    { "Fonts", FileKindFontsDir },
    { "Startup", FileKindStartupShortcut },
    { "System", FileKindSystemDir },
    { nullptr, 0 },
};

const NamedValue file_flag_names[] = {
    { "DesktopShortcut", FileFlagDesktopShortcut },
    { "ProgramGroupShortcut", FileFlagProgramGroupShortcut },
    { "Permanent", FileFlagPermanent },
    { "UninstallFolder", FileFlagUninstallFolder },
    { nullptr, 0 },
};

const NamedValue overwrite_mode_names[] = {
    { "Always", FileOverwriteAlways },
    { "Never", FileOverwriteNever },
    { "IfExists", FileOverwriteIfExists },
    { "IfMissing", FileOverwriteIfMissing },
    { nullptr, 0 },
};

const NamedValue file_attribute_names[] = {
    { "ReadOnly", 0x1 },
    { "Hidden", 0x2 },
    { "System", 0x4 },
    { "Archive", 0x20 },
    { "Temporary", 0x100 },
    { "Offline", 0x1000 },
    { nullptr, 0 },
};

const NamedValue system_kind_names[] = {
    { "Other", 0x1 },
    { "Win32s", 0x2 },
    { "Win95", 0x4 },
    { "Win98", 0x8 },
    { "WinMe", 0x10 },
    { "NT3", 0x20 },
    { "NT4", 0x40 },
    { "Win2000", 0x80 },
    { "WinXP", 0x100 },
    { nullptr, 0 },
};

const NamedValue deletion_condition_names[] = {
    { "Always", 0 },
    { "DateIs", 1 },
    { "DateNotBefore", 2 },
    { "DateNotAfter", 3 },
    { "SizeIs", 4 },
    { "SizeAtLeast", 5 },
    { "SizeAtMost", 6 },
    { nullptr, 0 },
};

bool find_named_value(const NamedValue* table, const char* name, uint64_t& value)
{
    String wanted(name);
    for (const NamedValue* entry = table; entry->name; ++entry) {
        if (wanted.compare(entry->name, false) == 0) {
            value = entry->value;
            return true;
        }
    }
    return false;
}

const char* name_of_value(const NamedValue* table, uint64_t value)
{
    for (const NamedValue* entry = table; entry->name; ++entry)
        if (entry->value == value)
            return entry->name;
    return nullptr;
}

bool parse_named_bits(const NamedValue* table, const String& text, uint64_t& bits, String& unknown)
{
    const char* separators = " \t,|";
    int32_t pos = text.find_first_not_of(separators);
    while (pos >= 0) {
        int32_t end = text.find_first_of(separators, pos);
        String name = text.substring(pos, end < 0 ? All : end - pos);
        uint64_t value = 0;
        if (!find_named_value(table, name.c_str(), value)) {
            unknown = name;
            return false;
        }
        bits |= value;
        pos = end < 0 ? -1 : text.find_first_not_of(separators, end);
    }
    return true;
}

String names_of_bits(const NamedValue* table, uint64_t bits)
{
    String out;
    uint64_t named = 0;
    for (const NamedValue* entry = table; entry->name; ++entry) {
        if (entry->value != 0 && (bits & entry->value) == entry->value) {
            if (!out.is_empty())
                out.append(' ');
            out.append(entry->name);
            named |= entry->value;
        }
    }
    if (bits & ~named)
        out.append_format("%s0x%" PRIX64, out.is_empty() ? "" : " ", bits & ~named);
    if (out.is_empty())
        out = "(none)";
    return out;
}
