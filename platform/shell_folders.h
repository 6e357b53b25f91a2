// The Windows shell's folders, the system's program and driver places, and the boot drive.
#pragma once

#include "core/string.h"

// Each lookup reads the registry afresh (nothing is cached) and never fails:
// a missing or empty value gives the fixed fallback named below. A value
// longer than three characters loses one trailing backslash, so only a drive
// root such as "D:\\" keeps it. "Windows directory" is windows_directory(),
// and joining is join_path.
//
// The current user's folders are values of HKEY_CURRENT_USER, the all-users
// folders values of HKEY_LOCAL_MACHINE, below
// "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// with all_users set, a missing value gives the current user's folder.

// "Desktop" / "Common Desktop"; else the Windows directory joined with "Desktop".
String desktop_dir(bool all_users);
// "Personal" / "Common Documents"; else "c:\\My Documents".
String documents_dir(bool all_users);
// "Favorites" / "Common Favorites"; else the Windows directory joined with "Favorites".
String favorites_dir(bool all_users);
// "Fonts" of the current user; else the Windows directory joined with "Fonts".
String fonts_dir();
// "Start Menu" / "Common Start Menu"; else the Windows directory joined with "Start Menu".
String start_menu_dir(bool all_users);
// "Programs" / "Common Programs"; else the current user's start menu joined with "Programs".
String programs_dir(bool all_users);
// "Startup" / "Common Startup"; else the current user's Programs folder joined with "StartUp".
String startup_dir(bool all_users);

// Values of HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion.

// "ProgramFilesDir"; else "c:\\Program Files".
String program_files_dir();
// "CommonFilesDir"; else the program files directory joined with "Common Files".
String common_files_dir();
// "MediaPath"; else the Windows directory joined with "Media".
String media_dir();
// "DevicePath", with its first "%SystemRoot%" (any letter case) replaced by
// the environment's expansion when that expansion is not empty; a list of
// directories separated by ';' is kept whole. Else the Windows directory
// joined with "INF".
String device_dir();

// The upper-case letter of the "BootDir" value of the Setup key below the
// CurrentVersion key when it starts with a letter and ':', else 'C'.
char boot_drive();
