// A fresh directory per test under the platform's temporary directory, with raw file helpers for the File tests.
#pragma once

#include "core/string.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

// The helpers go straight to the platform so that they do not depend on the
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

// Removes the directory with its files and the files of its direct
// subdirectories; the tests create nothing deeper.
inline void raw_remove_directory(const String& path, int depth = 0)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0)
                continue;
            String child = path + "\\" + data.cFileName;
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && depth < 1) {
                raw_remove_directory(child, depth + 1);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &data));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

// Each test gets "<temp>\qpk file <suite> <test>" (without the trailing
// backslash), made empty before the test and removed after it.
class FileScratch : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH + 1] = {};
        DWORD length = GetTempPathA(MAX_PATH, temp);
        ASSERT_GT(length, 0u);
        String base(temp, (int32_t)length);
        base.remove_trailing('\\');
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = base + String::formatted("\\qpk file %s %s", info->test_suite_name(), info->name());
        raw_remove_directory(root);
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    }

    void TearDown() override { raw_remove_directory(root); }

    String in_root(const char* name) const { return root + "\\" + name; }

    String root;
};
