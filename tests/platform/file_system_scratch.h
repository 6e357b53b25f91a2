// A scratch directory for the file-system tests under Wine, on drive C.
#pragma once

#include "core/string.h"
#include "platform/path.h"
#include "tests/support/raw_files.h"

#include <gtest/gtest.h>

// A fresh directory with a long name (blanks included) on drive C, outside
// the Windows directory, removed again after the test.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(raw_make_test_directory(String("C:"), "qpk scratch", root)); }
    void TearDown() override { raw_remove_tree(root); }

    String in_root(const char* name) const { return join_path(root, String(name)); }

    String root;
};
