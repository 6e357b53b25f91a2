// The modal dialogs: language, license, readme and directory, driven through their controls.
#include "ui/directory_dialog.h"
#include "ui/language_dialog.h"
#include "ui/text_dialog.h"
#include "ui/welcome_prompt.h"

#include "core/result.h"
#include "tests/support/message_box_watch.h"
#include "tests/ui/dialog_script.h"
#include "tests/ui/ui_state.h"
#include "ui/resource_ids.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// What a step saw, for the test body to check after the dialog has ended.
struct Seen {
    String caption;
    String accept;
    // The label of the decline button, read like the other fields while the dialog is still open.
    String decline;
    String heading;
    String text;
    // Labels read again after a change of language. The directory test, which changes none, keeps
    // the label of its browse button in the first of them.
    String relabelled_accept;
    String relabelled_decline;
    // -9 means that no step has written the field. -1 would not do, because it is what a list
    // without a selection answers.
    int32_t language_after_move = -9;
    int32_t list_count = 0;
    // One slot more than the names in use; the step stops at four, and the test checks list_count
    // separately.
    String list[4];
    int32_t selected = -9;
    int32_t limit = 0;
    HWND owner = nullptr;
    bool centred = false;
};

// Global because a step is a plain function pointer and cannot capture anything from the test
// body.
Seen seen;

// The state of the running test, for the steps that watch a dialog's effect on it.
UiState* shown_state = nullptr;

// Records what all these dialogs have in common. Steps call it first, before their commands change
// labels or end the dialog.
void see_common(HWND dialog)
{
    seen.caption = window_text(dialog);
    seen.accept = item_text(dialog, DIALOG_ACCEPT);
    seen.decline = item_text(dialog, DIALOG_DECLINE);
    seen.heading = item_text(dialog, DIALOG_HEADING);
    // GW_OWNER asks for the owner of a top-level window and gives null when there is none.
    seen.owner = GetWindow(dialog, GW_OWNER);
    RECT r;
    ignore(GetWindowRect(dialog, &r));
    // Centred on the whole primary screen, not on the area beside the taskbar. A dialog 301 pixels
    // wide on a 1024 pixel screen must start at (1024 - 301) / 2 = 361, rounded down.
    seen.centred = r.left == (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2 &&
                   r.top == (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
}

// A background window stand-in, so that the owner of the dialogs can be seen.
class OwnerWindow {
public:
    OwnerWindow()
    {
        // STATIC is a class of the system, so nothing has to be registered. The window is a popup
        // because only a top-level window can own a dialog, and without WS_VISIBLE it does not
        // appear on the screen.
        window_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    ~OwnerWindow() { ignore(DestroyWindow(window_)); }
    HWND handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

class DialogTest : public UiStateTest {
protected:
    void SetUp() override
    {
        UiStateTest::SetUp();
        // The record outlives each test, so it is reset here; otherwise values from an earlier
        // dialog could satisfy a test whose step never ran.
        seen = Seen();
        // Each test has its own fixture object and so its own ui, which makes the pointer of the
        // test before useless.
        shown_state = &ui;
        for (const char* name : { "English", "Deutsch", "Nederlands" })
            names.append(String(name));
    }

    Array<String> names;
};

// The list, the first labels, then a move of the selection to the second
// name, which relabels the buttons in that language; a double click ends it.
bool move_then_double_click(HWND dialog)
{
    see_common(dialog);
    HWND list = GetDlgItem(dialog, LANGUAGE_LIST);
    seen.list_count = (int32_t)SendMessageA(list, LB_GETCOUNT, 0, 0);
    // The limit of 4 protects seen.list if the dialog ever lists more names than expected.
    for (int32_t i = 0; i < seen.list_count && i < 4; ++i) {
        // LB_GETTEXT is not told the size of the buffer, so it must be large enough for any name;
        // the longest here has ten letters.
        char name[64] = "";
        ignore(SendMessageA(list, LB_GETTEXT, i, (LPARAM)name));
        seen.list[i] = name;
    }
    seen.selected = (int32_t)SendMessageA(list, LB_GETCURSEL, 0, 0);
    // LB_SETCURSEL does not notify the dialog, unlike a user's click, so the LBN_SELCHANGE has to
    // be sent by hand.
    ignore(SendMessageA(list, LB_SETCURSEL, 1, 0));
    DialogScript::command(dialog, LANGUAGE_LIST, LBN_SELCHANGE);
    // Read before the double click, which changes the language once more.
    seen.language_after_move = shown_state->language;
    seen.relabelled_accept = item_text(dialog, DIALOG_ACCEPT);
    seen.relabelled_decline = item_text(dialog, DIALOG_DECLINE);
    // No LBN_SELCHANGE follows this time, so the final language 2 can only come from the dialog
    // reading the selection on the double click.
    ignore(SendMessageA(list, LB_SETCURSEL, 2, 0));
    DialogScript::command(dialog, LANGUAGE_LIST, LBN_DBLCLK);
    return true;
}

TEST_F(DialogTest, LanguageDialogListsRelabelsAndEndsOnDoubleClick)
{
    OwnerWindow owner;
    ui.background_window = owner.handle();
    DialogScript script(move_then_double_click);
    // Without the hook no step would run and the dialog would wait for a user, so the test stops
    // here.
    ASSERT_TRUE(script.hooked());
    EXPECT_EQ(choose_language(ui, names), DIALOG_ACCEPT);
    ASSERT_EQ(script.seen(), 1);
    EXPECT_STREQ(seen.caption.c_str(), "Choose Your Language");
    ASSERT_EQ(seen.list_count, 3);
    EXPECT_STREQ(seen.list[0].c_str(), "English");
    EXPECT_STREQ(seen.list[1].c_str(), "Deutsch");
    EXPECT_STREQ(seen.list[2].c_str(), "Nederlands");
    EXPECT_EQ(seen.selected, 0);
    // The fixture's texts read "number/language", so "48/0" is message 48 in language 0, and
    // "48/1" further down proves that the label was fetched anew.
    EXPECT_STREQ(seen.accept.c_str(), "48/0");
    EXPECT_STREQ(seen.decline.c_str(), "49/0");
    EXPECT_EQ(seen.language_after_move, 1);
    EXPECT_STREQ(seen.relabelled_accept.c_str(), "48/1");
    EXPECT_STREQ(seen.relabelled_decline.c_str(), "49/1");
    EXPECT_EQ(ui.language, 2);
    EXPECT_EQ(seen.owner, owner.handle());
    EXPECT_TRUE(seen.centred);
}

// Returns true because the accept command ends the dialog, so the script must not end it again.
bool click_accept(HWND dialog)
{
    see_common(dialog);
    DialogScript::command(dialog, DIALOG_ACCEPT);
    return true;
}

bool click_decline(HWND dialog)
{
    see_common(dialog);
    DialogScript::command(dialog, DIALOG_DECLINE);
    return true;
}

TEST_F(DialogTest, LanguageDialogAcceptKeepsTheSelectionAndDeclineAnswers1003)
{
    {
        // A script acts only on the first dialog it sees, so the second dialog needs a script of
        // its own. The inner block removes this one's hook before that one is set up.
        DialogScript script(click_accept);
        EXPECT_EQ(choose_language(ui, names), DIALOG_ACCEPT);
        EXPECT_EQ(ui.language, 0);
        // No background window is set in this test, so the dialog has no owner.
        EXPECT_EQ(seen.owner, nullptr);
    }
    ui.language = 1;
    DialogScript script(click_decline);
    EXPECT_EQ(choose_language(ui, names), DIALOG_DECLINE);
    // The label shows that the dialog opened in language 1, and that the record is from this
    // second dialog and not the first, which had "48/0".
    EXPECT_STREQ(seen.accept.c_str(), "48/1");
    EXPECT_EQ(ui.language, 1);
}

// A selection that falls outside the list does not relabel, and accepting
// then takes the index kept within the names.
bool clear_selection_then_accept(HWND dialog)
{
    HWND list = GetDlgItem(dialog, LANGUAGE_LIST);
    ignore(SendMessageA(list, LB_SETCURSEL, 1, 0));
    DialogScript::command(dialog, LANGUAGE_LIST, LBN_SELCHANGE);
    // An index of -1 clears the selection. LB_SETCURSEL answers LB_ERR in that case even though it
    // succeeds.
    ignore(SendMessageA(list, LB_SETCURSEL, (WPARAM)-1, 0));
    DialogScript::command(dialog, LANGUAGE_LIST, LBN_SELCHANGE);
    seen.language_after_move = shown_state->language;
    seen.relabelled_accept = item_text(dialog, DIALOG_ACCEPT);
    DialogScript::command(dialog, DIALOG_ACCEPT);
    return true;
}

TEST_F(DialogTest, LanguageDialogWithoutSelection)
{
    DialogScript script(clear_selection_then_accept);
    EXPECT_EQ(choose_language(ui, names), DIALOG_ACCEPT);
    // The language goes from 1 to -1 with the selection, while the label stays at the last valid
    // language, "48/1". Accepting then brings -1 up to 0, the first name.
    EXPECT_EQ(seen.language_after_move, -1);
    EXPECT_STREQ(seen.relabelled_accept.c_str(), "48/1");
    EXPECT_EQ(ui.language, 0);
}

bool read_text_then_accept(HWND dialog)
{
    // The text is recorded separately because see_common, which click_accept calls, does not read
    // this control.
    seen.text = item_text(dialog, DIALOG_TEXT);
    return click_accept(dialog);
}

bool read_text_then_decline(HWND dialog)
{
    seen.text = item_text(dialog, DIALOG_TEXT);
    return click_decline(dialog);
}

TEST_F(DialogTest, LicenseDialogShowsItsTexts)
{
    // Set before the dialog opens, so every label is expected to end in "/2".
    ui.language = 2;
    OwnerWindow owner;
    ui.background_window = owner.handle();
    DialogScript script(read_text_then_accept);
    EXPECT_EQ(show_text_dialog(ui, LicenseDialog, "Line one\r\nLine two"), DIALOG_ACCEPT);
    EXPECT_STREQ(seen.text.c_str(), "Line one\r\nLine two");
    EXPECT_STREQ(seen.caption.c_str(), "44/2");
    // The license dialog has accept and decline labels of its own, messages 45 and 46; the readme
    // dialog shares 48 and 49 with the language and directory dialogs.
    EXPECT_STREQ(seen.accept.c_str(), "45/2");
    EXPECT_STREQ(seen.decline.c_str(), "46/2");
    EXPECT_STREQ(seen.heading.c_str(), "47/2");
    EXPECT_EQ(seen.owner, owner.handle());
    EXPECT_TRUE(seen.centred);
}

TEST_F(DialogTest, ReadmeDialogShowsItsTextsAndDeclines)
{
    DialogScript script(read_text_then_decline);
    EXPECT_EQ(show_text_dialog(ui, ReadmeDialog, "Read me"), DIALOG_DECLINE);
    EXPECT_STREQ(seen.text.c_str(), "Read me");
    EXPECT_STREQ(seen.caption.c_str(), "50/0");
    EXPECT_STREQ(seen.accept.c_str(), "48/0");
    EXPECT_STREQ(seen.decline.c_str(), "49/0");
    EXPECT_STREQ(seen.heading.c_str(), "51/0");
}

// Commands from other controls, and the system menu's close, leave a text
// dialog open.
bool try_other_commands(HWND dialog)
{
    // IDCANCEL and IDOK are the commands the dialog manager sends for Escape and Enter, so they
    // can arrive without any button of the dialog having these numbers.
    DialogScript::command(dialog, IDCANCEL);
    DialogScript::command(dialog, IDOK);
    DialogScript::command(dialog, DIALOG_TEXT, EN_SETFOCUS);
    ignore(SendMessageA(dialog, WM_CLOSE, 0, 0));
    // False leaves the ending to the script, whose NotEnded value, 77, then comes back from
    // show_text_dialog.
    return false;
}

TEST_F(DialogTest, TextDialogIgnoresOtherCommands)
{
    DialogScript script(try_other_commands);
    EXPECT_EQ(show_text_dialog(ui, LicenseDialog, "x"), DialogScript::NotEnded);
}

bool type_directory_then_accept(HWND dialog)
{
    see_common(dialog);
    seen.text = item_text(dialog, DIRECTORY_EDIT);
    seen.limit = (int32_t)SendDlgItemMessageA(dialog, DIRECTORY_EDIT, EM_GETLIMITTEXT, 0, 0);
    seen.relabelled_accept = item_text(dialog, DIRECTORY_BROWSE);
    // The double space, the closing backslash and the space after it would each show a trimmed or
    // tidied path, since the test expects the text back character for character.
    ignore(SetDlgItemTextA(dialog, DIRECTORY_EDIT, "D:\\Typed  Path\\ "));
    DialogScript::command(dialog, DIALOG_ACCEPT);
    return true;
}

TEST_F(DialogTest, DirectoryDialogStoresTheTypedDirectory)
{
    ui.language = 1;
    ui.settings.install_directory = "C:\\Program Files\\Demo";
    DialogScript script(type_directory_then_accept);
    EXPECT_TRUE(choose_directory(ui));
    EXPECT_STREQ(seen.text.c_str(), "C:\\Program Files\\Demo");
    // One less than MAX_PATH, which is 260 and includes the terminating zero.
    EXPECT_EQ(seen.limit, 259);
    EXPECT_STREQ(seen.caption.c_str(), "24/1");
    EXPECT_STREQ(seen.heading.c_str(), "11/1");
    EXPECT_STREQ(seen.accept.c_str(), "48/1");
    EXPECT_STREQ(seen.decline.c_str(), "49/1");
    EXPECT_STREQ(seen.relabelled_accept.c_str(), "52/1");
    EXPECT_TRUE(seen.centred);
    EXPECT_STREQ(ui.settings.install_directory.c_str(), "D:\\Typed  Path\\ ");
}

bool type_directory_then_decline(HWND dialog)
{
    // The edit is changed first, so a cancel that stored it would leave D:\Other in the settings
    // instead of C:\Kept.
    ignore(SetDlgItemTextA(dialog, DIRECTORY_EDIT, "D:\\Other"));
    DialogScript::command(dialog, IDCANCEL);
    ignore(SendMessageA(dialog, WM_CLOSE, 0, 0));
    DialogScript::command(dialog, DIALOG_DECLINE);
    return true;
}

TEST_F(DialogTest, DirectoryDialogCancelKeepsTheDirectory)
{
    ui.settings.install_directory = "C:\\Kept";
    DialogScript script(type_directory_then_decline);
    EXPECT_FALSE(choose_directory(ui));
    EXPECT_STREQ(ui.settings.install_directory.c_str(), "C:\\Kept");
}

// The welcome prompt is a message box, so these tests answer it through MessageBoxWatch and need
// neither a DialogScript nor the names of DialogTest.
class WelcomePromptTest : public UiStateTest {};

TEST_F(WelcomePromptTest, ShowsTheTextWithPlaceholdersAndStopsUnlessYes)
{
    OwnerWindow owner;
    const char* text = "Install <PRODUCT> into <os> and <Product>?";
    // Built at run time because the Windows directory differs between machines; with C:\Windows it
    // reads "Install Quill into C:\Windows and Quill?". The placeholders are written in different
    // letter case, which must not matter.
    String want = String::formatted("Install Quill into %s and Quill?", windows_directory().c_str());
    {
        MessageBoxWatch watch(IDYES);
        ASSERT_TRUE(watch.hooked());
        // The result says whether to stop, so Yes gives false here and No gives true below.
        EXPECT_FALSE(welcome_prompt(owner.handle(), "Quill", text, "9.2"));
        ASSERT_EQ(watch.count(), 1);
        EXPECT_STREQ(watch.last().text.c_str(), want.c_str());
        EXPECT_STREQ(watch.last().caption.c_str(), "Quillpack Utility v9.2");
        EXPECT_TRUE(watch.last().has_yes);
        EXPECT_TRUE(watch.last().has_no);
        EXPECT_EQ(watch.last().owner, owner.handle());
    }
    // The first watch ended with its block, so this box is answered by the new one, whose count
    // starts at 0.
    MessageBoxWatch watch(IDNO);
    EXPECT_TRUE(welcome_prompt(owner.handle(), "Quill", text, "9.2"));
    EXPECT_EQ(watch.count(), 1);
}

}  // namespace
