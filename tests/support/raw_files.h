// File helpers for tests that go straight to the platform, and the per-test scratch directory they work in.
#pragma once

#include "core/string.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

// The helpers call the platform directly so that they do not depend on the
// code under test.

inline bool raw_write_file(const String& path, const void* bytes, DWORD n)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes, n, &written, nullptr) && written == n;
    CloseHandle(file);
    return ok;
}

inline bool raw_write_file(const String& path, const char* text)
{
    return raw_write_file(path, text, (DWORD)strlen(text));
}

// The whole file, or "<missing>" when it cannot be opened.
inline String raw_read_file(const String& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return String("<missing>");
    String contents;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        contents.append(buffer, (int32_t)got);
    CloseHandle(file);
    return contents;
}

inline bool raw_exists(const String& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Removes the directory with everything below it, read-only files included.
inline void raw_remove_tree(const String& path)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0)
                continue;
            String child = path + "\\" + data.cFileName;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                raw_remove_tree(child);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &data));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

// The running test's own directory "<parent>\<label> <suite> <test>" (parent
// without a trailing backslash): whatever an earlier run left there is
// removed and the directory made afresh and empty. False when it could not
// be made; root holds the path either way.
inline bool raw_make_test_directory(const String& parent, const char* label, String& root)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = parent + String::formatted("\\%s %s %s", label, info->test_suite_name(), info->name());
    raw_remove_tree(root);
    return CreateDirectoryA(root.c_str(), nullptr) != 0;
}
