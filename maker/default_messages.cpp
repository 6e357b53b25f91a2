// The built-in English message texts and the printf arguments of those used as formats.
#include "maker/default_messages.h"

static const char* const messages[DefaultMessageCount] = {
    /* 0 */ "<product>",
    /* 1 */ "This will install <product> on your computer.\r\n\r\nDo you want to continue?",
    /* 2 */ "<product> Is Already Installed",
    /* 3 */ "<product> is already installed in:",
    /* 4 */ "This version of <product> is already installed in:",
    /* 5 */ "An older version of <product> is installed in:",
    /* 6 */ "A newer version of <product> is installed in:",
    /* 7 */ "Do you want to install <product> over it?",
    /* 8 */ "Preparing the installation...",
    /* 9 */ "<product> is already installed and cannot be installed again.",
    /* 10 */ "<product> could not be removed completely:\r\n\r\n%s",
    /* 11 */ "Choose the folder for <product>:",
    /* 12 */ "<product> needs %s, which is not installed.",
    /* 13 */ "This installer is damaged, probably by an incomplete download.  Please get a new copy of it."
             "\r\n\r\nError code: %d",
    /* 14 */ "This is not a valid folder name.  Please enter a full path, such as C:\\Program Files\\<product>:",
    /* 15 */ "Removal Complete",
    /* 16 */ "Drive %c: does not exist.",
    /* 17 */ "Please choose a folder, not the root of a drive.",
    /* 18 */ "Please choose a folder inside %s, not that folder itself.",
    /* 19 */ "<product> needs %s on drive %c:, but only %s are free.\r\n\r\nInstall anyway?",
    /* 20 */ "<product> Setup",
    /* 21 */ "Error",
    /* 22 */ "Install <product> into %s?",
    /* 23 */ "The folder %s does not exist yet.  Create it and install <product> there?",
    /* 24 */ "Installation Folder",
    /* 25 */ "Could not create the folder",
    /* 26 */ "Setup needs volume %d.  Put it beside the installer (drive %c:) and press OK.",
    /* 27 */ "Next Volume",
    /* 28 */ "Do you really want to cancel the installation of <product>?",
    /* 29 */ "Unpacking files...",
    /* 30 */ "That is not the right volume.",
    /* 31 */ "Failed:",
    /* 32 */ "Creating shortcuts and registry entries...",
    /* 33 */ "Uninstall <product>",
    /* 34 */ "<product> has been removed from your computer.",
    /* 35 */ "Remove Shared File",
    /* 36 */ "Finishing the installation...",
    /* 37 */ "Your computer must be restarted to complete the installation of <product>.\r\n\r\nRestart now?",
    /* 38 */ "%s",
    /* 39 */ "Installing <product>, please wait:",
    /* 40 */ "Some parts of <product> could not be installed.  The details are in\r\n%s\r\n\r\nShow them now?",
    /* 41 */ "Installation Incomplete",
    /* 42 */ "Installation Complete",
    /* 43 */ "<product> has been installed.",
    /* 44 */ "Licence Agreement",
    /* 45 */ "I &Agree",
    /* 46 */ "&Decline",
    /* 47 */ "Please read the following licence agreement:",
    /* 48 */ "OK",
    /* 49 */ "Cancel",
    /* 50 */ "Read Me",
    /* 51 */ "Please read the following information:",
    /* 52 */ "&Browse...",
    /* 53 */ "Do you want to remove <product> and all of its components from your computer?",
    /* 54 */ "<product> Setup",
    /* 55 */ "Remove <product>",
    /* 56 */ "Do you want to remove the font %s?",
    /* 57 */ "Remove Font",
    /* 58 */ "Not removed:",
    /* 59 */ "No program uses the shared file\r\n%s\r\nany more.  Do you want to remove it?",
    /* 60 */ "",
    /* 61 */ "<product> cannot be installed on %s.",
    /* 62 */ "Checking the installation data...",
    /* 63 */ "",
    /* 64 */ "",
};

const char* default_message(int32_t number)
{
    return number >= 0 && number < DefaultMessageCount ? messages[number] : "";
}

const char* message_arguments(int32_t number)
{
    switch (number) {
    case 10: case 12: case 18: case 22: case 23: case 38: case 40: case 56: case 59: case 61:
        return "%s";
    case 13:
        return "%d";
    case 16:
        return "%c";
    case 19:
        return "%s%c%s";
    case 26:
        return "%d%c";
    default:
        return "";
    }
}
