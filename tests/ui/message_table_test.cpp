// The message table and the lookup that fills in its two placeholders.
#include "ui/message_table.h"

#include "platform/system_locations.h"
#include "ui/ui_state.h"

#include <gtest/gtest.h>

namespace {

// Gives every test a state of its own: an empty table, language 0 and a
// known product name.
class MessageTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_system_locations();
        ui.settings.product_name = "Quill Editor";
    }

    // Makes the table count rows, each with one entry per given text.
    void fill(int32_t count, std::initializer_list<const char*> texts)
    {
        ui.messages.set_count(count);
        for (int32_t row = 0; row < count; ++row)
            for (const char* text : texts)
                ui.messages.at(row)->append(String(text));
    }

    static String windows() { return windows_directory(); }

    UiState ui;
};

TEST_F(MessageTableTest, PlaceholdersInAnyLetterCase)
{
    ASSERT_FALSE(windows().is_empty());
    struct Case {
        const char* text;
        String want;
    };
    const Case cases[] = {
        { "<product>", String("Quill Editor") },
        { "<PRODUCT> in <Os>", "Quill Editor in " + windows() },
        { "<pRoDuCt>/<os>/<OS>/<Product>", "Quill Editor/" + windows() + "/" + windows() + "/Quill Editor" },
        { "<product><product>", String("Quill EditorQuill Editor") },
        { "no placeholder <prod> <o s> <>", String("no placeholder <prod> <o s> <>") },
        { "", String() },
    };
    int32_t rows = (int32_t)(sizeof cases / sizeof cases[0]);
    ui.messages.set_count(rows);
    for (int32_t i = 0; i < rows; ++i)
        ui.messages.at(i)->append(String(cases[i].text));
    for (int32_t i = 0; i < rows; ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_STREQ(ui.message(i), cases[i].want.c_str());
    }
}

// "<product>" goes first, so a product name that itself holds "<os>" gets
// the Windows directory in it, while "<product>" coming out of the Windows
// directory's replacement could not happen.
TEST_F(MessageTableTest, ProductIsReplacedBeforeWindowsDirectory)
{
    ui.settings.product_name = "A<os>B";
    fill(1, { "[<product>]" });
    EXPECT_STREQ(ui.message(0), ("[A" + windows() + "B]").c_str());
}

TEST_F(MessageTableTest, FirstLookupFixesTheText)
{
    fill(2, { "Welcome to <product>", "Willkommen bei <product>" });
    const char* first = ui.message(0);
    EXPECT_STREQ(first, "Welcome to Quill Editor");

    ui.settings.product_name = "Other Name";
    EXPECT_STREQ(ui.message(0), "Welcome to Quill Editor");
    EXPECT_EQ(ui.message(0), first);
    // The replacement was made in the table itself, in that entry only.
    EXPECT_STREQ(ui.messages.at(0)->at(0)->c_str(), "Welcome to Quill Editor");
    EXPECT_STREQ(ui.messages.at(0)->at(1)->c_str(), "Willkommen bei <product>");
    EXPECT_STREQ(ui.message(1), "Welcome to Other Name");
    ui.language = 1;
    EXPECT_STREQ(ui.message(0), "Willkommen bei Other Name");
}

TEST_F(MessageTableTest, CurrentLanguageChoosesTheEntry)
{
    fill(3, { "yes", "ja", "oui" });
    for (int32_t language = 0; language < 3; ++language) {
        ui.language = language;
        EXPECT_STREQ(ui.message(2), (language == 0 ? "yes" : language == 1 ? "ja" : "oui"));
    }
}

TEST_F(MessageTableTest, MissingRowsAndLanguagesGiveTheEmptyText)
{
    EXPECT_STREQ(ui.message(0), "");

    fill(64, { "text" });
    EXPECT_STREQ(ui.message(63), "text");
    EXPECT_STREQ(ui.message(64), "");
    EXPECT_STREQ(ui.message(5000), "");
    EXPECT_STREQ(ui.message(-1), "");

    ui.language = 1;
    EXPECT_STREQ(ui.message(0), "");
    ui.language = -1;
    EXPECT_STREQ(ui.message(0), "");

    ui.language = 1;
    ui.messages.at(5)->append(String("second <product>"));
    EXPECT_STREQ(ui.message(5), "second Quill Editor");
    EXPECT_STREQ(ui.message(6), "");
    ui.messages.at(7)->clear();
    ui.language = 0;
    EXPECT_STREQ(ui.message(7), "");
    EXPECT_EQ(ui.messages.count(), 64);
}

}  // namespace
