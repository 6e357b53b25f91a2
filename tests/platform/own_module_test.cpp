// The base address of the own loaded image.
#include "platform/own_module.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

namespace {

TEST(OwnModule, BaseHoldsTheMappedHeaders)
{
    const char* base = own_module_base();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(memcmp(base, "MZ", 2), 0);
    uint32_t pe_offset = 0;
    memcpy(&pe_offset, base + 0x3C, 4);
    EXPECT_EQ(memcmp(base + pe_offset, "PE\0\0", 4), 0);
}

}  // namespace
