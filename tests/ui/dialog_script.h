// Acting on a modal dialog from inside a test: the user's steps, run as soon as the dialog has opened.
#pragma once

#include "core/result.h"

#include <windows.h>

// While an instance lives, the first dialog that the calling thread opens
// (any window of the dialog class "#32770") is handed to the step function
// as soon as its WM_INITDIALOG has returned, before it is ever shown. The
// step inspects the controls and sends the commands a user's clicks would
// send. It answers whether one of them ended the dialog; when not, the
// script ends it with NotEnded so that no test can hang. (A second end would
// replace the dialog's result, so the script must not end an ended dialog.)
class DialogScript {
public:
    static constexpr INT_PTR NotEnded = 77;

    typedef bool (*Step)(HWND dialog);

    explicit DialogScript(Step step)
    {
        active() = this;
        step_ = step;
        hook_ = SetWindowsHookExA(WH_CALLWNDPROCRET, on_returned, nullptr, GetCurrentThreadId());
    }
    ~DialogScript()
    {
        if (hook_)
            ignore(UnhookWindowsHookEx(hook_));
        active() = nullptr;
    }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    bool hooked() const { return hook_ != nullptr; }
    int seen() const { return seen_; }

    // Sends the command a click on a button (or a list's notification) sends.
    static void command(HWND dialog, int id, int code = BN_CLICKED)
    {
        ignore(SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(dialog, id)));
    }

private:
    static DialogScript*& active()
    {
        static DialogScript* script = nullptr;
        return script;
    }

    static LRESULT CALLBACK on_returned(int code, WPARAM wparam, LPARAM lparam)
    {
        DialogScript* script = active();
        const CWPRETSTRUCT* call = (const CWPRETSTRUCT*)lparam;
        if (code == HC_ACTION && script && script->seen_ == 0 && call->message == WM_INITDIALOG) {
            char class_name[16] = {};
            GetClassNameA(call->hwnd, class_name, sizeof class_name);
            if (lstrcmpA(class_name, "#32770") == 0) {
                ++script->seen_;
                if (!script->step_(call->hwnd))
                    ignore(EndDialog(call->hwnd, NotEnded));
            }
        }
        return CallNextHookEx(script ? script->hook_ : nullptr, code, wparam, lparam);
    }

    HHOOK hook_ = nullptr;
    Step step_ = nullptr;
    int seen_ = 0;
};
