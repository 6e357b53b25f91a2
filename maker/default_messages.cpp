// The built-in English message texts and the printf arguments of those used as formats.
#include "maker/default_messages.h"

#include <stddef.h>

namespace {

// One built-in text, keyed by the message it is for.
struct DefaultText {
    // The search key, which has to rise from row to row.
    MessageNumber number;
    // A string literal, so default_message can hand out the pointer without copying. Its printf
    // conversions must agree in kind and order with what message_arguments returns for the same
    // number.
    const char* text;
};

// The rows that are missing here (MessageUnused, MessageLeadingLicense and
// MessageLeadingReadme) are meant to be empty by default.
constexpr DefaultText default_texts[] = {
    { MessageBackgroundTitle, "<product>" },
    { MessageWelcome, "This will install <product> on your computer.\r\n\r\nDo you want to continue?" },
    { MessageExistingCaption, "<product> Is Already Installed" },
    { MessageExistingUnknownVersion, "<product> is already installed in:" },
    { MessageExistingSameVersion, "This version of <product> is already installed in:" },
    { MessageExistingOlderVersion, "An older version of <product> is installed in:" },
    { MessageExistingNewerVersion, "A newer version of <product> is installed in:" },
    { MessageExistingQuestion, "Do you want to install <product> over it?" },
    { MessagePreparingStatus, "Preparing the installation..." },
    { MessageAlreadyInstalled, "<product> is already installed and cannot be installed again." },
    { MessageUninstallIncomplete, "<product> could not be removed completely:\r\n\r\n%s" },
    { MessageChooseDirectory, "Choose the folder for <product>:" },
    { MessageMasterMissing, "<product> needs %s, which is not installed." },
    { MessageCorruptInstaller,
      "This installer is damaged, probably by an incomplete download.  Please get a new copy of it."
      "\r\n\r\nError code: %d" },
    { MessageInvalidDirectory,
      "This is not a valid folder name.  Please enter a full path, such as C:\\Program Files\\<product>:" },
    { MessageUninstallCompleteCaption, "Removal Complete" },
    { MessageMissingDrive, "Drive %c: does not exist." },
    { MessageDriveRootDirectory, "Please choose a folder, not the root of a drive." },
    { MessageProgramFilesDirectory, "Please choose a folder inside %s, not that folder itself." },
    { MessageLowDiskSpace, "<product> needs %s on drive %c:, but only %s are free.\r\n\r\nInstall anyway?" },
    { MessageQuestionCaption, "<product> Setup" },
    { MessageErrorCaption, "Error" },
    { MessageConfirmExistingDirectory, "Install <product> into %s?" },
    { MessageConfirmNewDirectory, "The folder %s does not exist yet.  Create it and install <product> there?" },
    { MessageDirectoryCaption, "Installation Folder" },
    { MessageDirectoryNotCreated, "Could not create the folder" },
    { MessageNextVolume, "Setup needs volume %d.  Put it beside the installer (drive %c:) and press OK." },
    { MessageNextVolumeCaption, "Next Volume" },
    { MessageConfirmCancel, "Do you really want to cancel the installation of <product>?" },
    { MessageDecompressingStatus, "Unpacking files..." },
    { MessageWrongVolume, "That is not the right volume." },
    { MessageFailedOperation, "Failed:" },
    { MessageShortcutsStatus, "Creating shortcuts and registry entries..." },
    { MessageUninstallShortcutName, "Uninstall <product>" },
    { MessageUninstallComplete, "<product> has been removed from your computer." },
    { MessageSharedFileCaption, "Remove Shared File" },
    { MessageFinishingStatus, "Finishing the installation..." },
    { MessageRestartQuestion,
      "Your computer must be restarted to complete the installation of <product>.\r\n\r\nRestart now?" },
    { MessageShortcutName, "%s" },
    { MessageProgressHeading, "Installing <product>, please wait:" },
    { MessageShowLogQuestion,
      "Some parts of <product> could not be installed.  The details are in\r\n%s\r\n\r\nShow them now?" },
    { MessageShowLogCaption, "Installation Incomplete" },
    { MessageCompletionCaption, "Installation Complete" },
    { MessageCompletionText, "<product> has been installed." },
    { MessageLicenseCaption, "Licence Agreement" },
    { MessageLicenseAccept, "I &Agree" },
    { MessageLicenseDecline, "&Decline" },
    { MessageLicenseHeading, "Please read the following licence agreement:" },
    { MessageOk, "OK" },
    { MessageCancel, "Cancel" },
    { MessageReadmeCaption, "Read Me" },
    { MessageReadmeHeading, "Please read the following information:" },
    { MessageBrowse, "&Browse..." },
    { MessageConfirmUninstall, "Do you want to remove <product> and all of its components from your computer?" },
    { MessageProgressCaption, "<product> Setup" },
    { MessageConfirmUninstallCaption, "Remove <product>" },
    { MessageRemoveFont, "Do you want to remove the font %s?" },
    { MessageRemoveFontCaption, "Remove Font" },
    { MessageNotRemoved, "Not removed:" },
    { MessageRemoveSharedFile, "No program uses the shared file\r\n%s\r\nany more.  Do you want to remove it?" },
    { MessageUnsupportedSystem, "<product> cannot be installed on %s." },
    { MessageCheckingDataStatus, "Checking the installation data..." },
};

// The entries are kept in ascending message order, which also makes sure
// that no number has two texts of which only the first would ever be used.
constexpr bool in_message_order()
{
    // Starts at the second row and compares each with the one before it. Equal numbers fail as
    // well as falling ones: 3, 5, 5 is refused at i = 2.
    for (size_t i = 1; i < sizeof default_texts / sizeof default_texts[0]; ++i)
        if (default_texts[i - 1].number >= default_texts[i].number)
            return false;
    return true;
}

// Checked while compiling, so a new row has to go in at its number's place; one added at the end
// with a lower number stops the build.
static_assert(in_message_order(), "the built-in texts are listed once each, in message order");

}  // namespace

// Walks the table from the top and returns the first row with this number. The result is never
// null and stays valid for the whole run, since it points at a literal.
const char* default_message(int32_t number)
{
    // The numbers have gaps, so a row's index is not its message number and the table cannot be
    // indexed directly.
    for (const DefaultText& entry : default_texts)
        if (entry.number == number)
            return entry.text;
    // Also reached for negative numbers, as number is only compared and never used as an index.
    return "";
}

// The conversions are listed by hand and not read from the texts above, so a changed conversion in
// a text needs the same change here.
const char* message_arguments(int32_t number)
{
    switch (number) {
    // These texts take one string each, wherever it stands: MessageMasterMissing has it in the
    // middle, MessageUninstallIncomplete at the end, and MessageShortcutName consists of nothing
    // else.
    case MessageUninstallIncomplete:
    case MessageMasterMissing:
    case MessageProgramFilesDirectory:
    case MessageConfirmExistingDirectory:
    case MessageConfirmNewDirectory:
    case MessageShortcutName:
    case MessageShowLogQuestion:
    case MessageRemoveFont:
    case MessageRemoveSharedFile:
    case MessageUnsupportedSystem:
        return "%s";
    case MessageCorruptInstaller:
        // The error code, passed as an integer.
        return "%d";
    case MessageMissingDrive:
        // The drive letter alone; the colon after it is part of the text.
        return "%c";
    case MessageLowDiskSpace:
        // The order is that of the text: the space needed, the drive letter, the space that is
        // free. Two of the three are strings, so exchanging those would still fit the conversions
        // but give a wrong message.
        return "%s%c%s";
    case MessageNextVolume:
        // The volume number comes first, then the drive letter: 2 and D give "volume 2" and "drive
        // D:".
        return "%d%c";
    default:
        // Covers the built-in texts without a conversion, the numbers without a text and those
        // outside the table. A text that gains its first conversion needs a case above, or it
        // would still be reported as taking no arguments.
        return "";
    }
}
