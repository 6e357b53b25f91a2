// A scratch directory for the file-system tests under Wine, and small file helpers.
#pragma once

#include "core/string.h"
#include "platform/path.h"

#include <gtest/gtest.h>
#include <windows.h>

// Directly through the platform, so that the helpers do not depend on the
// code under test.
inline bool make_test_file(const String& path, const char* text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    DWORD length = (DWORD)strlen(text);
    bool ok = WriteFile(file, text, length, &written, nullptr) && written == length;
    CloseHandle(file);
    return ok;
}

inline bool test_path_exists(const String& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Removes a tree through the platform alone, read-only files included.
inline void remove_test_tree(const String& path)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(join_path(path, String("*")).c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            String name(data.cFileName);
            if (name.equals(String(".")) || name.equals(String("..")))
                continue;
            String child = join_path(path, name);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                remove_test_tree(child);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &data));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

// A fresh directory with a long name (blanks included) on drive C, outside
// the Windows directory, removed again after the test.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = String::formatted("C:\\qpk scratch %s %s", info->test_suite_name(), info->name());
        remove_test_tree(root);
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    }
    void TearDown() override { remove_test_tree(root); }

    String in_root(const char* name) const { return join_path(root, String(name)); }

    String root;
};
