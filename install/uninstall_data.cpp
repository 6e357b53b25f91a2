// "Uninstall.DAT": the record file the installation leaves for the uninstaller, as text.
#include "install/uninstall_data.h"

#include "ui/ui_state.h"

const char* const UninstallDataName = "Uninstall.DAT";

const int32_t RecordedMessages[RecordedMessageCount] = {10, 15, 20, 30, 34, 35, 53, 55, 56, 57, 58, 59};

String uninstall_data_text(UiState& ui, const String& paths, const String& associations)
{
    String text = paths;
    text.append("\r\n\r\n[Strings]\r\n");
    for (int32_t number : RecordedMessages) {
        text.append('~');
        text.append(String::from_integer(number));
        text.append("\r\n");
        text.append(ui.message(number));
        text.append("\r\n");
    }
    if (!associations.is_empty()) {
        text.append("\r\n\r\n[Associations]\r\n");
        text.append(associations);
    }
    return text;
}
