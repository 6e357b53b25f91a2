// The installer's start on a real executable: this test program, which carries no archive.
#include "install/installer_startup.h"

#include "archive/layout.h"
#include "archive/payload_location.h"
#include "install/run_state.h"
#include "platform/own_module.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

TEST(InstallerStartup, OpensItselfFromTheCommandLine)
{
    OwnArchive archive;
    open_own_executable(archive);
    EXPECT_TRUE(archive.file.is_open());
    EXPECT_GT(archive.file.size(), 0x1000);
    char mz[2] = {0, 0};
    ASSERT_TRUE(archive.file.read_at(0, mz, 2));
    EXPECT_EQ(memcmp(mz, "MZ", 2), 0);
    EXPECT_NE(archive.path.find("engine_tests", 0, String::IgnoreCase), -1) << archive.path.c_str();
}

TEST(InstallerStartup, HeadersOfTheRunningImageMatchItsFile)
{
    // The loader maps the headers as they lie in the file, so the section
    // walk sees the same PE header offset and section count in both.
    OwnArchive archive;
    open_own_executable(archive);
    String head;
    ASSERT_TRUE(archive.file.read_block_at(head, 0, 0x1000));
    PayloadLocation from_file, from_memory;
    EXPECT_EQ(find_payload_section(head.c_str(), head.length(), from_file), ArchiveNoPayload);
    EXPECT_EQ(find_payload_section(own_module_base(), 0x1000, from_memory), ArchiveNoPayload);
    EXPECT_EQ(from_file.pe_offset, from_memory.pe_offset);
    EXPECT_EQ(from_file.section_count, from_memory.section_count);
    EXPECT_GE(from_file.section_count, MinSectionCount);
}

TEST(InstallerStartup, WithoutPayloadSectionExplainsItself)
{
    EXPECT_EXIT(
        {
            RunState run;
            start_installer(run);
        },
        ::testing::ExitedWithCode(1), "There is no installation archive present");
}

}  // namespace
