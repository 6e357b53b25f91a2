// Tests of the whole-tree delete's judgement: whether only the running program is left in the tree.
#include "uninstall/install_tree.h"

#include "platform/file_system.h"
#include "platform/system_paths.h"
#include "tests/platform/file_system_scratch.h"
#include "tests/support/raw_files.h"

namespace {

class InstallTree : public ScratchTest {};

}  // namespace

TEST_F(InstallTree, OnlyTheProgramLeft)
{
    ASSERT_TRUE(create_directories(in_root("A Long Product Name\\Uninstall Folder")));
    String directory = in_root("A Long Product Name");
    String program = in_root("A Long Product Name\\Uninstall Folder\\Remove Product.exe");
    ASSERT_TRUE(raw_write_file(program, "program"));
    String short_directory = short_path(directory);
    String short_program = short_path(program);
    ASSERT_FALSE(short_directory.equals(directory)) << "the file system gives no short names";
    struct Case {
        const char* label;
        String directory;
        String program;
        bool want;
    };
    const Case cases[] = {
        {"both long", directory, program, true},
        {"the directory short", short_directory, program, true},
        {"the program short", directory, short_program, true},
        {"another program", directory, in_root("A Long Product Name\\Uninstall Folder\\other.exe"), false},
        {"a directory that cannot be listed", in_root("missing"), in_root("missing\\x.exe"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(only_program_left(c.directory, c.program), c.want) << c.label;

    ASSERT_TRUE(raw_write_file(in_root("A Long Product Name\\user.txt"), "a user's file"));
    EXPECT_FALSE(only_program_left(directory, program));
}
