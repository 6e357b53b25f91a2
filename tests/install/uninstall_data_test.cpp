// Tests of the Uninstall.DAT text: the path list, the messages in their order, the associations.
#include "install/uninstall_data.h"

#include "ui/ui_state.h"

#include <gtest/gtest.h>

namespace {

// A message table whose row n reads "text n", and row 34 two lines.
void fill_messages(UiState& ui)
{
    ui.settings.product_name = "Tool";
    ui.messages.set_count(60);
    for (int32_t n = 0; n < 60; ++n)
        ui.messages.at(n)->append(String::formatted("text %d", n));
    *ui.messages.at(34)->at(0) = "<product> is gone.\r\nThank you.";
}

}  // namespace

TEST(UninstallData, PathsStringsAndAssociations)
{
    UiState ui;
    fill_messages(ui);
    String text = uninstall_data_text(ui, "C:\\A\\x.txt\r\n~C:\\A\r\n", ".tl~!~Tool.Doc~!~open\r\n");
    EXPECT_STREQ(text.c_str(),
                 "C:\\A\\x.txt\r\n~C:\\A\r\n"
                 "\r\n\r\n[Strings]\r\n"
                 "~10\r\ntext 10\r\n~15\r\ntext 15\r\n~20\r\ntext 20\r\n~30\r\ntext 30\r\n"
                 "~34\r\nTool is gone.\r\nThank you.\r\n~35\r\ntext 35\r\n~53\r\ntext 53\r\n~55\r\ntext 55\r\n"
                 "~56\r\ntext 56\r\n~57\r\ntext 57\r\n~58\r\ntext 58\r\n~59\r\ntext 59\r\n"
                 "\r\n\r\n[Associations]\r\n.tl~!~Tool.Doc~!~open\r\n");
    String without = uninstall_data_text(ui, "", "");
    EXPECT_EQ(without.find("[Associations]"), -1);
    EXPECT_TRUE(without.starts_with("\r\n\r\n[Strings]\r\n~10\r\n"));
}
