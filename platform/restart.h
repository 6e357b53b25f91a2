// Ending the Windows session at the end of an installation, with the privilege it needs.
#pragma once

#include <stdint.h>

// How the session ends; any other number shuts the computer down.
enum RestartMode : int32_t {
    RestartPowerOff = 1,
    RestartReboot = 2,
    RestartLogOff = 3,
};

// The ExitWindowsEx flags for a mode: EWX_FORCE (0x4) when force is set, else
// EWX_FORCEIFHUNG (0x10), plus EWX_POWEROFF (0x8) for RestartPowerOff,
// EWX_REBOOT (0x2) for RestartReboot, nothing for RestartLogOff and
// EWX_SHUTDOWN (0x1) for any other mode.
uint32_t restart_flags(int32_t mode, bool force);

// Enables (or, with enable false, withdraws together with every other
// enabled privilege of the process token) the named privilege. Does nothing
// where the system lacks the token functions (Windows 95, 98 and Me) and when
// the token or the privilege cannot be obtained. Nothing is reported.
void enable_privilege(const char* name, bool enable);

// Asks the system to end the session as the mode says, holding the shutdown
// privilege for the call. True when the system accepted the request.
bool restart_computer(int32_t mode, bool force);
