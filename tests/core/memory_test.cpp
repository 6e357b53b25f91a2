// The out-of-memory report: its text, the stack dump and the end of the program.
#include "core/memory.h"
#include "core/string.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

namespace {

TEST(Memory, ReportNamesTheSizeAndDumpsEightyWords)
{
    char text[1024];
    format_out_of_memory(text, sizeof text, 0x1234);
    const char* head = "Out Of Memory.  Make sure your hard drive is not full.\n"
                       "Requested size = 4660 (0x00001234)\n\nStack contents:";
    ASSERT_EQ(strncmp(text, head, strlen(head)), 0) << text;
    const char* dump = text + strlen(head);
    EXPECT_EQ(strncmp(dump, "\r11223344 55667788 ", 19), 0) << dump;
    // Eighty words of eight hex digits, each after one separator; a CR before
    // every eighth word starting with the first.
    ASSERT_EQ(strlen(dump), 80u * 9u);
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(dump[i * 9], i % 8 == 0 ? '\r' : ' ') << "word " << i;
}

TEST(Memory, ReportNeverOverrunsItsBuffer)
{
    char text[64];
    memset(text, 'x', sizeof text);
    format_out_of_memory(text, 40, 7);
    EXPECT_EQ(strlen(text), 39u);
    EXPECT_EQ(text[41], 'x');
}

TEST(MemoryDeathTest, FailedAllocationEndsTheProgramWithTheReport)
{
    // No allocator can give half the address space in one block.
    size_t huge = SIZE_MAX / 2;
    EXPECT_EXIT(memory_allocate(huge), ::testing::ExitedWithCode(1), "Out Of Memory\\.  Make sure");
    EXPECT_EXIT(memory_resize(nullptr, huge), ::testing::ExitedWithCode(1), "Requested size = ");
}

TEST(MemoryDeathTest, StringGrowthBeyondTheAddressSpaceEndsTheProgram)
{
    if (sizeof(void*) != 4)
        GTEST_SKIP() << "a 64-bit process can hold a 2 GB String";
    String text("keep");
    EXPECT_FALSE(text.try_set_length(0x7FFFFFF0));
    EXPECT_STREQ(text.c_str(), "keep");
    EXPECT_EXIT(text.set_length(0x7FFFFFF0), ::testing::ExitedWithCode(1),
                "Requested size = 2147483643 \\(0x7FFFFFFB\\)");
}

TEST(Memory, TryResizeReportsFailureAndKeepsTheBlock)
{
    void* block = memory_allocate(16);
    memcpy(block, "fifteen letters", 16);
    EXPECT_EQ(memory_try_resize(block, SIZE_MAX / 2), nullptr);
    EXPECT_STREQ(static_cast<char*>(block), "fifteen letters");
    memory_free(block);
}

}  // namespace
