// Opening a file with the program the shell associates with it.
#include "platform/shell_open.h"

#include "platform/system_locations.h"
#include "tests/platform/file_system_scratch.h"

namespace {

class ShellOpen : public ScratchTest {
protected:
    void SetUp() override
    {
        init_system_locations();
        ScratchTest::SetUp();
    }
};

TEST_F(ShellOpen, MissingFileOrNoAssociation)
{
    EXPECT_FALSE(shell_open(in_root("missing.txt")));
    String odd = in_root("data.qpkunknownext");
    ASSERT_TRUE(raw_write_file(odd, "x"));
    EXPECT_FALSE(shell_open(odd));
}

// A batch file is opened by running it; it writes a relative name, which
// lands in the working directory, the program's own directory.
TEST_F(ShellOpen, RunsTheDefaultActionInTheProgramDirectory)
{
    String marker = join_path(program_directory(), String("qpk-shell-open.mark"));
    DeleteFileA(marker.c_str());
    String batch = in_root("mark.bat");
    ASSERT_TRUE(raw_write_file(batch, "@echo opened> qpk-shell-open.mark\r\n"));
    ASSERT_TRUE(shell_open(batch));
    // The batch runs in a process of its own; wait until its output appears.
    for (int i = 0; i < 600 && !raw_exists(marker); ++i)
        Sleep(50);
    EXPECT_TRUE(raw_exists(marker)) << marker.c_str();
    DeleteFileA(marker.c_str());
}

}  // namespace
