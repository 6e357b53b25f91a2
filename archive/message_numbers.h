// MessageNumber: the name of every row of the script's message table, shared by the engine and the maker.
#pragma once

#include <stdint.h>

// The engine looks every user-visible text up by one of these numbers and the
// maker writes a built-in text for each of them, so the numbers are part of
// the archive format: a script made by any maker must keep them. They are
// explicit so that reordering the list can never renumber a row. "Format"
// means the text is used as a printf format with the arguments named.
enum MessageNumber : int32_t {
    MessageBackgroundTitle = 0,            // drawn on the background window during installation
    MessageWelcome = 1,                    // text of the welcome prompt
    MessageExistingCaption = 2,            // caption of the question about an existing installation
    MessageExistingUnknownVersion = 3,     // its first line when either version is blank
    MessageExistingSameVersion = 4,        // its first line when the versions are equal
    MessageExistingOlderVersion = 5,       // its first line when the installed version is older
    MessageExistingNewerVersion = 6,       // its first line when the installed version is newer
    MessageExistingQuestion = 7,           // its last line
    MessagePreparingStatus = 8,            // first status text of the progress window
    MessageAlreadyInstalled = 9,           // error box: the product may not be reinstalled
    MessageUninstallIncomplete = 10,       // format (the list of failures) ending an incomplete uninstallation
    MessageChooseDirectory = 11,           // title of the folder browser, heading of the directory dialog
    MessageMasterMissing = 12,             // error box: the required master product is not installed
    MessageCorruptInstaller = 13,          // format (the code) of the corrupt-installer error
    MessageInvalidDirectory = 14,          // error box: the entry is not a full path
    MessageUninstallCompleteCaption = 15,  // caption of the box ending a complete uninstallation
    MessageMissingDrive = 16,              // error box, format (the drive letter): no such drive
    MessageDriveRootDirectory = 17,        // error box: the entry is a drive root
    MessageProgramFilesDirectory = 18,     // error box, format (the folder): the program files folder itself
    MessageLowDiskSpace = 19,              // format (required size, drive letter, free size) of that question
    MessageQuestionCaption = 20,           // caption of question boxes and of the incomplete-uninstallation box
    MessageErrorCaption = 21,              // caption of error boxes
    MessageConfirmExistingDirectory = 22,  // format (the folder): confirm installing into an existing folder
    MessageConfirmNewDirectory = 23,       // format (the folder): confirm creating the folder
    MessageDirectoryCaption = 24,          // caption of the directory dialog and of its confirmation
    MessageDirectoryNotCreated = 25,       // reports a folder that cannot be created
    MessageNextVolume = 26,                // format (volume number, drive letter): prompt for the next volume
    MessageNextVolumeCaption = 27,         // caption of that prompt
    MessageConfirmCancel = 28,             // question that confirms cancelling
    MessageDecompressingStatus = 29,       // status text while the data block is decompressed
    MessageWrongVolume = 30,               // line put in front of the volume prompt on a repeated attempt
    MessageFailedOperation = 31,           // first word of a line reporting a failure with the system's reason
    MessageShortcutsStatus = 32,           // status text while shortcuts and registry entries are made
    MessageUninstallShortcutName = 33,     // name of the shortcut that starts the uninstaller
    MessageUninstallComplete = 34,         // text of the box ending a complete uninstallation
    MessageSharedFileCaption = 35,         // caption of the question about removing a shared file
    MessageFinishingStatus = 36,           // last status text of the progress window
    MessageRestartQuestion = 37,           // question about restarting the computer
    MessageShortcutName = 38,              // format (the file name) of a shortcut's default name
    MessageProgressHeading = 39,           // text above the progress bar
    MessageShowLogQuestion = 40,           // format (the log file path): show the installation log?
    MessageShowLogCaption = 41,            // caption of that question
    MessageCompletionCaption = 42,         // caption of the completion box
    MessageCompletionText = 43,            // text of the completion box
    MessageLicenseCaption = 44,            // license dialog: caption
    MessageLicenseAccept = 45,             // license dialog: accept button
    MessageLicenseDecline = 46,            // license dialog: decline button
    MessageLicenseHeading = 47,            // license dialog: text above the license
    MessageOk = 48,                        // OK button of the language, readme and directory dialogs
    MessageCancel = 49,                    // their Cancel button and the progress window's
    MessageReadmeCaption = 50,             // readme dialog: caption
    MessageReadmeHeading = 51,             // readme dialog: text above the readme
    MessageBrowse = 52,                    // the directory dialog's browse button
    MessageConfirmUninstall = 53,          // question that confirms uninstalling
    MessageProgressCaption = 54,           // caption of the progress window
    MessageConfirmUninstallCaption = 55,   // caption of that question
    MessageRemoveFont = 56,                // format (the font name): remove the font?
    MessageRemoveFontCaption = 57,         // caption of that question
    MessageNotRemoved = 58,                // first word of the line for a file or font that stays
    MessageRemoveSharedFile = 59,          // format (the file path): remove the shared file?
    MessageUnused = 60,                    // no text uses this row; it keeps the later numbers in place
    MessageUnsupportedSystem = 61,         // error box, format (the system's name)
    MessageCheckingDataStatus = 62,        // status text while the data block is checked
    MessageLeadingLicense = 63,            // a license text shown before the script's own, when not blank
    MessageLeadingReadme = 64,             // a readme text shown before the script's own, when not blank
};

// The rows every message table made by the maker has: one per name above.
constexpr int32_t MessageNumberCount = MessageLeadingReadme + 1;
