// The bits of ProductFlags, the script's 64-bit word of the author's switches.
#pragma once

#include <stdint.h>

// The word is read first from the script, kept for the whole run and stored
// in the uninstall record, from which the uninstaller reads it back. Every
// test of a bit names it here; bits not listed have no effect.
constexpr uint64_t RefuseReinstall = 0x1;               // an existing installation stops the installer
constexpr uint64_t UninstallerInProgramGroup = 0x2;     // uninstaller shortcut in the program group
constexpr uint64_t Uninstallable = 0x4;                 // keep uninstall information
constexpr uint64_t ConfirmFontRemoval = 0x10;           // uninstaller asks before removing a font
constexpr uint64_t CompressedData = 0x20;               // the data block is compressed
constexpr uint64_t AlwaysWriteLog = 0x40;               // write the log even when nothing failed
constexpr uint64_t AskInstallDir = 0x80;                // show the directory dialog
constexpr uint64_t ForceAutomatic = 0x100;              // automatic mode as with /a
constexpr uint64_t AutomaticUninstall = 0x200;          // the uninstaller runs in automatic mode
constexpr uint64_t RemoveInstallDirTree = 0x400;        // the uninstaller removes the whole directory
constexpr uint64_t DeferLockedProductFiles = 0x800;     // replace locked new files at restart too
constexpr uint64_t AddToPath = 0x1000;                  // the directory goes into the PATH
constexpr uint64_t CustomColors = 0x2000;               // the script's colours are used
constexpr uint64_t RestartNeeded = 0x4000;              // set during the run, never by the script
constexpr uint64_t KeepBackgroundBitmap = 0x8000;       // save the bitmap for the uninstaller
constexpr uint64_t RequiresMaster = 0x10000;            // the script carries MasterProduct
constexpr uint64_t ConfirmSharedRemoval = 0x20000;      // uninstaller asks before removing a shared file
constexpr uint64_t VerifyFiles = 0x40000;               // read every placed file back
constexpr uint64_t OverwriteReadOnly = 0x80000;         // clear attributes of an unwritable destination
constexpr uint64_t LogFileCopies = 0x100000;            // one activity-log line per placed file
constexpr uint64_t NoCancel = 0x200000;                 // the progress window cannot be cancelled
constexpr uint64_t NoCompletionMessage = 0x400000;      // no completion box on success
constexpr uint64_t QuietInstallBatch1 = 0x800000;       // InstallBatch1 hidden, without PAUSE
constexpr uint64_t QuietInstallBatch2 = 0x1000000;
constexpr uint64_t QuietInstallBatch3 = 0x2000000;
constexpr uint64_t QuietUninstallBatch1 = 0x4000000;
constexpr uint64_t QuietUninstallBatch2 = 0x8000000;
constexpr uint64_t ReinstallSilently = 0x10000000;      // reinstall without asking
constexpr uint64_t NoBackground = 0x20000000;           // no background window
constexpr uint64_t ConfirmInstallDir = 0x80000000;      // the chosen directory must be confirmed
constexpr uint64_t VerifyImageChecksum = 0x100000000;   // check the image checksum of the installer
constexpr uint64_t UninstallerOnDesktop = 0x200000000;  // uninstaller shortcut on the desktop
constexpr uint64_t ErrorsInAutomaticMode = 0x800000000; // error boxes in automatic mode too

// True when every bit of flag is set in flags.
constexpr bool has_flag(uint64_t flags, uint64_t flag)
{
    return (flags & flag) == flag;
}
