// Tests of the uninstall path list: line kinds, short paths and repeated directories.
#include "install/uninstall_paths.h"

#include <gtest/gtest.h>

// One list takes the calls in turn, so the single expected text shows which calls added a line:
// directories get "~", registry keys "!", files no prefix.
TEST(UninstallPaths, LinesByKindWithDirectoriesAndKeysOnce)
{
    UninstallPaths paths;
    // A bare drive root, of either kind, and a null path must leave no line.
    record_uninstall_path(paths, "C:\\", UninstallDirectory);
    record_uninstall_path(paths, "C:\\", UninstallFile);
    record_uninstall_path(paths, nullptr, UninstallFile);
    record_uninstall_path(paths, "D:\\Apps\\X", UninstallDirectory);
    record_uninstall_path(paths, "d:\\apps\\x", UninstallDirectory);
    record_uninstall_path(paths, "D:\\Apps\\X\\a.txt", UninstallFile);
    record_uninstall_path(paths, "D:\\Apps\\X\\a.txt", UninstallFile);
    record_uninstall_path(paths, "Tool.Document", UninstallRegistryKey);
    record_uninstall_path(paths, "TOOL.DOCUMENT", 7);
    // The file line appears although "~D:\Apps\X" already stands, since directory repeats are
    // judged apart from files.
    record_uninstall_path(paths, "D:\\Apps\\X", UninstallFile);
    EXPECT_STREQ(paths.text.c_str(),
                 "~D:\\Apps\\X\r\nD:\\Apps\\X\\a.txt\r\nD:\\Apps\\X\\a.txt\r\n!Tool.Document\r\nD:\\Apps\\X\r\n");
    reset_uninstall_paths(paths);
    EXPECT_TRUE(paths.text.is_empty());
    // The directory gets its line again, so nothing recorded before the reset may suppress it.
    record_uninstall_path(paths, "D:\\Apps\\X", UninstallDirectory);
    EXPECT_STREQ(paths.text.c_str(), "~D:\\Apps\\X\r\n");
}
