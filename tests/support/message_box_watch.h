// Message boxes seen and answered inside a test, so that unit tests never leave a box open.
#pragma once

#include "core/result.h"
#include "core/string.h"

#include <windows.h>

// What one box showed. The text is read from the box's static text control
// (id 0xFFFF, as the system's box template numbers it); the icon is compared
// with the system's shared stop and question icons.
struct WatchedBox {
    String text;
    String caption;
    HWND owner = nullptr;
    bool has_ok = false;
    bool has_yes = false;
    bool has_no = false;
    bool stop_icon = false;
    bool question_icon = false;
};

// While an instance lives, every dialog box that the calling thread creates
// is recorded and answered with the given button (IDOK, IDYES, IDNO...) as
// soon as it has initialised itself, before it is ever shown, so the call
// that made it returns at once. A thread-local hook on returning window
// procedures sees each box; boxes of other threads are not seen.
class MessageBoxWatch {
public:
    explicit MessageBoxWatch(int answer)
    {
        active() = this;
        answer_ = answer;
        hook_ = SetWindowsHookExA(WH_CALLWNDPROCRET, on_returned, nullptr, GetCurrentThreadId());
    }
    ~MessageBoxWatch()
    {
        if (hook_)
            ignore(UnhookWindowsHookEx(hook_));
        active() = nullptr;
    }
    MessageBoxWatch(const MessageBoxWatch&) = delete;
    MessageBoxWatch& operator=(const MessageBoxWatch&) = delete;

    bool hooked() const { return hook_ != nullptr; }
    int count() const { return count_; }
    const WatchedBox& last() const { return last_; }

private:
    static MessageBoxWatch*& active()
    {
        static MessageBoxWatch* watch = nullptr;
        return watch;
    }

    static bool child_shown(HWND box, int id)
    {
        HWND child = GetDlgItem(box, id);
        return child && (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE);
    }

    static String window_text(HWND window)
    {
        char buffer[4096] = {};
        GetWindowTextA(window, buffer, sizeof buffer);
        return String(buffer);
    }

    static WatchedBox read_box(HWND box)
    {
        WatchedBox seen;
        seen.text = window_text(GetDlgItem(box, 0xFFFF));
        seen.caption = window_text(box);
        seen.owner = GetWindow(box, GW_OWNER);
        seen.has_ok = child_shown(box, IDOK);
        seen.has_yes = child_shown(box, IDYES);
        seen.has_no = child_shown(box, IDNO);
        HICON icon = nullptr;
        for (HWND child = GetWindow(box, GW_CHILD); child && !icon; child = GetWindow(child, GW_HWNDNEXT))
            icon = (HICON)SendMessageA(child, STM_GETICON, 0, 0);
        seen.stop_icon = icon && icon == LoadIconA(nullptr, (LPCSTR)IDI_HAND);
        seen.question_icon = icon && icon == LoadIconA(nullptr, (LPCSTR)IDI_QUESTION);
        return seen;
    }

    // A box has its text, icon and buttons once its WM_INITDIALOG returns;
    // ending it there keeps the dialog loop from ever showing it.
    static LRESULT CALLBACK on_returned(int code, WPARAM wparam, LPARAM lparam)
    {
        MessageBoxWatch* watch = active();
        const CWPRETSTRUCT* call = (const CWPRETSTRUCT*)lparam;
        if (code == HC_ACTION && watch && call->message == WM_INITDIALOG) {
            char class_name[16] = {};
            GetClassNameA(call->hwnd, class_name, sizeof class_name);
            if (lstrcmpA(class_name, "#32770") == 0) {
                watch->last_ = read_box(call->hwnd);
                ++watch->count_;
                ignore(EndDialog(call->hwnd, watch->answer_));
            }
        }
        return CallNextHookEx(watch ? watch->hook_ : nullptr, code, wparam, lparam);
    }

    HHOOK hook_ = nullptr;
    int answer_ = IDOK;
    int count_ = 0;
    WatchedBox last_;
};
