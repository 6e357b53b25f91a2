// A test program that shows one of the engine's windows, chosen by its command line, for the end-to-end tests.
//
// Usage: ui_driver <mode> [options]
//   language                      the language dialog; reports the result and the language
//   license | readme              a text dialog; reports the result and the clipboard text
//   directory <initial>           the directory dialog; reports the result and the directory
//   progress <ms> [nocancel]      the progress window for ms milliseconds, then "finished"
//   welcome                       the welcome prompt; reports whether to stop
//   background <kind> [picture]   the background window (gradient, mono, picture, blank,
//                                 longtitle); a box "Background shown" marks the moment
//                                 to look at it
//   metrics                       the pixel size of dialog units and the offset of a
//                                 dialog's client area, for the tests' click positions
// Option /lang:N chooses the language of the texts before the window opens.
// Results are printed on standard output as "driver: ..." lines.
#include "archive/layout.h"
#include "archive/message_numbers.h"
#include "core/result.h"
#include "core/string.h"
#include "platform/system_locations.h"
#include "ui/background_window.h"
#include "ui/directory_dialog.h"
#include "ui/language_dialog.h"
#include "ui/progress_window.h"
#include "ui/resource_ids.h"
#include "ui/text_dialog.h"
#include "ui/ui_state.h"
#include "ui/welcome_prompt.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

namespace {

// One numbered message in the languages the driver offers. The language fields stand in the order
// in which fill_message_table appends them, which must match LanguageNames: language 0 is english,
// 1 is german, 2 is dutch.
struct Texts {
    int32_t number;
    const char* english;
    const char* german;
    const char* dutch;
};

// The texts are plain ASCII, with ae for an umlaut, so they look the same whatever ANSI code page
// the system uses. Numbers left out here get no text from this table.
const Texts Messages[] = {
    { 0, "Demo Product Setup", "Demo Produkt Installation", "Demo Product Installatie" },
    { 1, "This will install <product> into <OS>. Continue?", "<Product> wird installiert. Weiter?",
      "<product> wordt geinstalleerd. Doorgaan?" },
    { 8, "Copying files...", "Dateien werden kopiert...", "Bestanden kopieren..." },
    { 11, "Please choose the installation directory:", "Bitte das Installationsverzeichnis waehlen:",
      "Kies de installatiemap:" },
    { 20, "Question", "Frage", "Vraag" },
    { 24, "Installation Directory", "Installationsverzeichnis", "Installatiemap" },
    { 28, "Do you really want to cancel the installation?", "Wollen Sie die Installation wirklich abbrechen?",
      "Wilt u de installatie echt annuleren?" },
    { 39, "Installation progress:", "Fortschritt der Installation:", "Voortgang van de installatie:" },
    { 44, "Licence Agreement", "Lizenzvertrag", "Licentieovereenkomst" },
    { 45, "I accept the agreement", "Ich stimme dem Vertrag zu", "Ik ga akkoord" },
    { 46, "I do not accept the agreement", "Ich lehne den Vertrag ab", "Ik ga niet akkoord" },
    { 47, "Please read the following licence agreement:", "Bitte lesen Sie den folgenden Lizenzvertrag:",
      "Lees de volgende licentieovereenkomst:" },
    { 48, "OK", "Weiter", "Verder" },
    { 49, "Cancel", "Abbrechen", "Annuleren" },
    { 50, "Read Me", "Liesmich", "Leesmij" },
    { 51, "Please read the following information:", "Bitte lesen Sie die folgenden Hinweise:",
      "Lees de volgende informatie:" },
    { 52, "Browse...", "Durchsuchen...", "Bladeren..." },
    { 54, "Installing", "Installation", "Installeren" },
};

// The position of a name is its language number: choosing Deutsch, at index 1, selects the second
// text of each message.
const char* const LanguageNames[] = { "English", "Deutsch", "Nederlands" };

// Lines end in CR LF because a multi-line edit control does not break a line at a lone LF. The
// blank line counts, so "Line four" really is the fourth.
const char* const LicenseText =
    "LICENCE AGREEMENT\r\n\r\nYou may install this product on one computer.\r\n"
    "Line four of the licence.\r\nThe last line.";
const char* const ReadmeText = "README\r\n\r\nThank you for choosing the demo product.\r\nEnd of the readme.";

const char* const LongTitle =
    "A title so long that no screen is wide enough for it even at seven points, because it goes on and on "
    "with words that nobody reads, and then goes on a little more so that it is cut off at the right edge, "
    "which it would not be yet on a large screen, so the sentence keeps going with more of the same words "
    "until it is surely wider than any screen the tests use, even at the smallest size of its letters";

// Loads every language at once, not only the current one, because the language dialog can change
// ui.language while it is open.
void fill_message_table(UiState& ui)
{
    for (const Texts& texts : Messages) {
        Array<String>* row = ui.messages.at_grow(texts.number + 1);
        row->clear();
        // The order of these three appends defines the language numbers, so a new language goes at
        // the end, here and in LanguageNames.
        row->append(String(texts.english));
        row->append(String(texts.german));
        row->append(String(texts.dutch));
    }
}

// The attribute lets the compiler check the values, from parameter 2 on, against the format in
// parameter 1. It needs this separate declaration because GCC does not accept it in this place on
// a definition.
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    fputs("driver: ", stdout);
    vprintf(format, args);
    va_end(args);
    fputc('\n', stdout);
    // Output to a pipe is buffered, so without the flush a test could not read a line while the
    // window it describes is still open.
    fflush(stdout);
}

// Line ends and backslashes escaped, so that one text is one report line.
String escaped(const char* text)
{
    String out;
    for (const char* c = text; *c; ++c) {
        // Doubling the backslash keeps the result unambiguous: the path C:\new is printed as
        // C:\\new, so its \n cannot be taken for an escaped line feed.
        if (*c == '\r')
            out.append("\\r");
        else if (*c == '\n')
            out.append("\\n");
        else if (*c == '\\')
            out.append("\\\\");
        else
            out.append(*c);
    }
    return out;
}

// What the user copied while the dialog was open.
String clipboard_text()
{
    String text;
    // A clipboard that cannot be opened gives the empty text, the same answer as a clipboard
    // without text.
    if (!OpenClipboard(nullptr))
        return text;
    // The handle stays the property of the clipboard, so it is locked and unlocked here but never
    // freed. It is null when the clipboard holds nothing that can be given as text.
    HANDLE data = GetClipboardData(CF_TEXT);
    const char* bytes = data ? (const char*)GlobalLock(data) : nullptr;
    if (bytes) {
        // The pointer is valid only until GlobalUnlock, so the text is taken before that call.
        text = bytes;
        ignore(GlobalUnlock(data));
    }
    ignore(CloseClipboard());
    return text;
}

int run_language(UiState& ui)
{
    Array<String> names;
    for (const char* name : LanguageNames)
        names.append(String(name));
    int32_t result = choose_language(ui, names);
    // The language is read after the dialog has ended, so the line shows what the dialog left in
    // ui and not the value it started with.
    report("result=%d language=%d", (int)result, (int)ui.language);
    return 0;
}

int run_text(UiState& ui, TextDialogKind kind)
{
    int32_t result = show_text_dialog(ui, kind, kind == LicenseDialog ? LicenseText : ReadmeText);
    // The clipboard is read once the dialog is gone. The temporary strings behind both c_str()
    // calls live until the whole statement ends, so report can still use them.
    report("result=%d clipboard=[%s]", (int)result, escaped(clipboard_text().c_str()).c_str());
    return 0;
}

int run_directory(UiState& ui, const char* initial)
{
    ui.settings.install_directory = initial;
    bool chosen = choose_directory(ui);
    // The directory is printed after a cancel too, so a test can see whether the old one was kept.
    report("result=%d directory=[%s]", chosen ? 1 : 0, escaped(ui.settings.install_directory.c_str()).c_str());
    return 0;
}

int run_progress(UiState& ui, uint32_t milliseconds, bool no_cancel)
{
    ignore(create_background_window(ui));
    create_progress_window(ui, !no_cancel);
    show_stage(ui, MessagePreparingStatus, 40);
    RECT button;
    ignore(GetWindowRect(GetDlgItem(ui.progress_window, DIALOG_DECLINE), &button));
    // GetWindowRect gives screen coordinates, which a test can click on directly. The line comes
    // before the pause, so the click can fall within the time the window is open.
    report("progress cancel=%ld,%ld,%ld,%ld enabled=%d", button.left, button.top, button.right, button.bottom,
           IsWindowEnabled(GetDlgItem(ui.progress_window, DIALOG_DECLINE)) ? 1 : 0);
    pause_progress(ui, milliseconds);
    report("finished");
    destroy_progress_window(ui);
    return 0;
}

int run_welcome(UiState& ui)
{
    // Dividing by 100.0 and not by 100 keeps the fraction: a version number of 920 would become
    // "9.2".
    String version = String::formatted("%.1f", EngineFormatVersion / 100.0);
    bool stop = welcome_prompt(message_owner(ui), "Demo Product", ui.message(MessageWelcome), version.c_str());
    report("stop=%d", stop ? 1 : 0);
    return 0;
}

// Fills in everything the background window is to show. A kind without a branch of its own, such
// as mono, gets the single color and the standard title.
void set_background(UiState& ui, const char* kind, const char* picture)
{
    ui.settings.title_color = 0x0000C000;    // green title
    ui.settings.top_color = 0x000000FF;      // red at the top
    ui.settings.bottom_color = 0x00FF0000;   // blue at the bottom
    // Only gradient turns the single color off, so the blank, longtitle and picture kinds are set
    // to it as well.
    ui.settings.mono_color = strcmp(kind, "gradient") != 0;
    ui.display_title = ui.message(MessageBackgroundTitle);
    // White space rather than an empty string: the title has characters but nothing visible.
    if (strcmp(kind, "blank") == 0)
        ui.display_title = "  \t ";
    if (strcmp(kind, "longtitle") == 0)
        ui.display_title = LongTitle;
    if (strcmp(kind, "picture") == 0)
        report("picture loaded=%d", ui.background_picture.load(picture) ? 1 : 0);
}

int run_background(UiState& ui, const char* kind, const char* picture)
{
    // The colors, title and picture are put into ui before the window is created from it.
    set_background(ui, kind, picture ? picture : "");
    ignore(create_background_window(ui));
    ignore(pump_messages());
    // The box runs its own message loop, so the background window still gets its messages while a
    // test looks at it. The driver goes on when the box is answered.
    ignore(MessageBoxA(message_owner(ui), "Background shown", "Driver", MB_OK));
    // No return statement follows, so this mode relies on exit_program not coming back.
    exit_program(ui);
}

// FALSE tells the dialog manager that a message was not handled, so it applies its default to each
// one.
INT_PTR CALLBACK passive_procedure(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// A modeless dialog of the same font and style as every template, measured
// and destroyed again.
int run_metrics(UiState& ui)
{
    // The template is looked up in the module ui.settings.instance, which WinMain must have set by
    // now.
    HWND dialog = CreateDialogParamA((HINSTANCE)ui.settings.instance, "ReadmeDlg", nullptr, passive_procedure, 0);
    // Mapping 1000 units instead of one keeps the fraction. With base units of 6 by 13 pixels, x
    // becomes 1000 * 6 / 4 = 1500 and y becomes 1000 * 13 / 8 = 1625.
    RECT units = { 0, 0, 1000, 1000 };
    ignore(MapDialogRect(dialog, &units));
    RECT window;
    ignore(GetWindowRect(dialog, &window));
    // The client area's origin in screen coordinates, less the window's corner, is the width of
    // the left border and the height of the caption with its border.
    POINT client = { 0, 0 };
    ignore(ClientToScreen(dialog, &client));
    report("metrics per1000x=%ld per1000y=%ld offsetx=%ld offsety=%ld", units.right, units.bottom,
           client.x - window.left, client.y - window.top);
    // A modeless dialog is ended by DestroyWindow; EndDialog is for modal ones.
    ignore(DestroyWindow(dialog));
    return 0;
}

void apply_options(UiState& ui, int argc, char** argv)
{
    // Starts at 2 because argument 1 is the mode. If the option is given twice, the last one
    // counts.
    for (int i = 2; i < argc; ++i) {
        // The prefix is six characters long, so "/lang:2" leaves "2" for atoi and selects Dutch.
        if (strncmp(argv[i], "/lang:", 6) == 0)
            ui.language = atoi(argv[i] + 6);
    }
}

int run_mode(UiState& ui, int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    // An argument that starts with a slash leaves its place empty and does not move the next one
    // up, so the mode's own arguments go before the options: "directory C:\Demo /lang:1".
    const char* first = argc > 2 && argv[2][0] != '/' ? argv[2] : nullptr;
    const char* second = argc > 3 && argv[3][0] != '/' ? argv[3] : nullptr;
    if (strcmp(mode, "language") == 0)
        return run_language(ui);
    if (strcmp(mode, "licence") == 0)
        return run_text(ui, LicenseDialog);
    if (strcmp(mode, "readme") == 0)
        return run_text(ui, ReadmeDialog);
    if (strcmp(mode, "directory") == 0)
        return run_directory(ui, first ? first : "");
    // Without a time the window stays for 5000 milliseconds. The test of second for null must come
    // before strcmp, which does not accept null.
    if (strcmp(mode, "progress") == 0)
        return run_progress(ui, first ? (uint32_t)atoi(first) : 5000, second && strcmp(second, "nocancel") == 0);
    if (strcmp(mode, "welcome") == 0)
        return run_welcome(ui);
    if (strcmp(mode, "background") == 0)
        return run_background(ui, first ? first : "gradient", second);
    if (strcmp(mode, "metrics") == 0)
        return run_metrics(ui);
    // Exit code 2 tells a mistyped or absent mode from a window that ran, since the modes that
    // return answer 0 whatever the user chose.
    report("unknown mode [%s]", mode);
    return 2;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    init_system_locations();
    UiState ui;
    register_fatal_error_state(&ui);
    ui.settings.instance = instance;
    ui.settings.product_name = "Demo Product";
    fill_message_table(ui);
    // Must come before run_mode, as the windows take their texts in ui.language when they open.
    apply_options(ui, __argc, __argv);
    // WinMain receives the command line as one string, so the split arguments come from the C
    // runtime's __argc and __argv. ExitProcess does not return, so the destructor of ui does not
    // run.
    ExitProcess(run_mode(ui, __argc, __argv));
}
