// NameTable: the names by which a project file and the listing spell the archive's bits and codes.
#pragma once

#include "core/string.h"

#include <stdint.h>

// One name and the value it stands for. A table ends with a null name.
struct NamedValue {
    const char* name;
    uint64_t value;
};

// ProductFlags bits (archive/product_flags.h), by their own names. RestartNeeded
// is listed for the listing; a project may not set it.
extern const NamedValue product_flag_names[];
// FileRecord kinds: InstallDir, Shared, Fonts, Startup, System.
extern const NamedValue file_kind_names[];
// FileRecord flag bits other than the overwrite mode: DesktopShortcut,
// ProgramGroupShortcut, Permanent, UninstallFolder.
extern const NamedValue file_flag_names[];
// The overwrite modes: Always, Never, IfExists, IfMissing.
extern const NamedValue overwrite_mode_names[];
// File attributes within FileAttributeMask: ReadOnly, Hidden, System,
// Archive, Temporary, Offline.
extern const NamedValue file_attribute_names[];
// The system kinds of ExcludedSystems: Other, Win32s, Win95, Win98, WinMe,
// NT3, NT4, Win2000, WinXP.
extern const NamedValue system_kind_names[];
// FileDeletion conditions: Always (0), DateIs, DateNotBefore, DateNotAfter,
// SizeIs, SizeAtLeast, SizeAtMost.
extern const NamedValue deletion_condition_names[];

// Finds name in the table, letters compared without regard to case. False,
// with value unchanged, when the table has no such name.
bool find_named_value(const NamedValue* table, const char* name, uint64_t& value);

// The name of exactly value; null when the table has none.
const char* name_of_value(const NamedValue* table, uint64_t value);

// Parses a list of names separated by blanks, commas or '|' and ORs their
// values into bits. False at the first unknown name, which is copied into
// unknown; bits then holds the names before it.
bool parse_named_bits(const NamedValue* table, const String& text, uint64_t& bits, String& unknown);

// The names of the bits set in bits, separated by single spaces, followed by
// any bits that have no name as one hexadecimal number; "(none)" for 0.
String names_of_bits(const NamedValue* table, uint64_t bits);
