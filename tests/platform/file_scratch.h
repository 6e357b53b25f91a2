// A fresh directory per test under the platform's temporary directory, for the File tests.
#pragma once

#include "core/string.h"
#include "tests/support/raw_files.h"

#include <gtest/gtest.h>
#include <windows.h>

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
        ASSERT_TRUE(raw_make_test_directory(base, "qpk file", root));
    }

    void TearDown() override { raw_remove_tree(root); }

    String in_root(const char* name) const { return root + "\\" + name; }

    String root;
};
