// Registry values that a test sets or removes, put back as they were when the test ends.
#pragma once

#include "core/result.h"
#include "core/string.h"

#include <windows.h>

// Changes go straight through the platform calls, independent of the code
// under test. Every value touched is remembered (type and bytes, or absent)
// before its first change and restored by the destructor, so tests leave the
// prefix's registry as they found it. The keys are expected to exist already.
class RegistryScratch {
public:
    RegistryScratch() {}
    ~RegistryScratch()
    {
        for (int i = count_ - 1; i >= 0; --i) {
            Saved& saved = saved_[i];
            HKEY key = nullptr;
            if (RegCreateKeyExA(saved.root, saved.key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != 0)
                continue;
            if (saved.present)
                ignore(RegSetValueExA(key, saved.name, 0, saved.type, (const BYTE*)saved.data.c_str(),
                                              (DWORD)saved.data.length()));
            else
                ignore(RegDeleteValueA(key, saved.name));
            ignore(RegCloseKey(key));
        }
    }
    RegistryScratch(const RegistryScratch&) = delete;
    RegistryScratch& operator=(const RegistryScratch&) = delete;

    // Stores text as a string value, REG_SZ unless told (with its NUL, as
    // the system writes it). False when the key cannot be opened.
    bool set(HKEY root, const char* key_path, const char* name, const char* text, DWORD type = REG_SZ)
    {
        HKEY key = open(root, key_path, name);
        if (!key)
            return false;
        bool ok = RegSetValueExA(key, name, 0, type, (const BYTE*)text, (DWORD)lstrlenA(text) + 1) == 0;
        ignore(RegCloseKey(key));
        return ok;
    }

    // Removes the value; true also when it did not exist.
    bool remove(HKEY root, const char* key_path, const char* name)
    {
        HKEY key = open(root, key_path, name);
        if (!key)
            return false;
        LONG status = RegDeleteValueA(key, name);
        ignore(RegCloseKey(key));
        return status == 0 || status == ERROR_FILE_NOT_FOUND;
    }

private:
    struct Saved {
        HKEY root = nullptr;
        const char* key = nullptr;
        const char* name = nullptr;
        bool present = false;
        DWORD type = 0;
        String data;
    };

    // Opens (creating when missing) the key, remembering the value first.
    HKEY open(HKEY root, const char* key_path, const char* name)
    {
        HKEY key = nullptr;
        if (RegCreateKeyExA(root, key_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != 0)
            return nullptr;
        if (!remember(key, root, key_path, name)) {
            ignore(RegCloseKey(key));
            return nullptr;
        }
        return key;
    }

    // False when there is no room left to remember one more value.
    bool remember(HKEY key, HKEY root, const char* key_path, const char* name)
    {
        for (int i = 0; i < count_; ++i)
            if (saved_[i].root == root && lstrcmpiA(saved_[i].key, key_path) == 0 &&
                lstrcmpiA(saved_[i].name, name) == 0)
                return true;
        if (count_ == Capacity)
            return false;
        Saved& saved = saved_[count_++];
        saved.root = root;
        saved.key = key_path;
        saved.name = name;
        DWORD size = 0;
        saved.present = RegQueryValueExA(key, name, nullptr, &saved.type, nullptr, &size) == 0;
        if (saved.present && size > 0) {
            saved.data.set_length((int32_t)size);
            saved.present = RegQueryValueExA(key, name, nullptr, &saved.type, (BYTE*)saved.data.data(), &size) == 0;
        }
        return true;
    }

    static const int Capacity = 64;
    Saved saved_[Capacity];
    int count_ = 0;
};
