// Reading and changing the attribute bits of files and directories.
#include "platform/file_attributes.h"

#include "tests/platform/file_system_scratch.h"

namespace {

class FileAttributes : public ScratchTest {
protected:
    void SetUp() override
    {
        ScratchTest::SetUp();
        file = in_root("file.txt");
        ASSERT_TRUE(raw_write_file(file, "x"));
    }
    // The bits that the platform keeps as set for a plain file under every
    // system; Wine reports the archive bit on every file whatever was set.
    static constexpr uint32_t Kept = AttributeReadOnly | AttributeHidden | AttributeSystem;
    uint32_t kept_bits() const { return get_attributes(file) & Kept; }

    String file;
};

TEST_F(FileAttributes, GetAndSet)
{
    EXPECT_EQ(get_attributes(in_root("missing")), InvalidAttributes);
    EXPECT_NE(get_attributes(root) & AttributeDirectory, 0u);
    EXPECT_EQ(get_attributes(file) & AttributeDirectory, 0u);
    EXPECT_TRUE(set_attributes(file, AttributeHidden | AttributeReadOnly));
    EXPECT_EQ(kept_bits(), AttributeHidden | AttributeReadOnly);
    EXPECT_FALSE(set_attributes(in_root("missing"), AttributeHidden));
}

TEST_F(FileAttributes, ChangeStaysWithinTheMask)
{
    struct Case {
        uint32_t before;
        uint32_t mask;
        uint32_t values;
        uint32_t after;
    };
    const uint32_t R = AttributeReadOnly, H = AttributeHidden, S = AttributeSystem;
    const Case cases[] = {
        { R, H, H | S, R | H },             // only the masked bit is taken from values
        { R | H | S, R | H, 0, S },         // clears inside the mask, keeps the system bit
        { H, R | H | S, R | S, R | S },     // the whole kept set replaced
        { H, 0, R | S, H },                 // an empty mask changes nothing
        { R | H, R | H, R | H, R | H },     // already as asked: nothing to write
        { 0, R | H | S, R | H | S, R | H | S },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << c.before << " mask " << c.mask << " values " << c.values);
        ASSERT_TRUE(set_attributes(file, c.before));
        ASSERT_EQ(kept_bits(), c.before);
        EXPECT_TRUE(change_attributes(file, c.mask, c.values));
        EXPECT_EQ(kept_bits(), c.after);
    }
}

TEST_F(FileAttributes, ChangeWithTheFileWriterMask)
{
    ASSERT_TRUE(set_attributes(file, AttributeHidden));
    EXPECT_TRUE(change_attributes(file, 0x1127, AttributeReadOnly | AttributeSystem | AttributeDirectory));
    EXPECT_EQ(kept_bits(), AttributeReadOnly | AttributeSystem);
    EXPECT_EQ(get_attributes(file) & AttributeDirectory, 0u);
}

TEST_F(FileAttributes, ClearAndReadOnly)
{
    ASSERT_TRUE(set_attributes(file, AttributeReadOnly | AttributeHidden));
    EXPECT_TRUE(clear_attributes(file, AttributeReadOnly | AttributeSystem));
    EXPECT_EQ(kept_bits(), AttributeHidden);
    EXPECT_TRUE(clear_attributes(file, AttributeReadOnly));
    EXPECT_EQ(kept_bits(), AttributeHidden);

    set_read_only(file, true);
    EXPECT_EQ(kept_bits(), AttributeReadOnly | AttributeHidden);
    set_read_only(file, true);
    EXPECT_EQ(kept_bits(), AttributeReadOnly | AttributeHidden);
    set_read_only(file, false);
    EXPECT_EQ(kept_bits(), AttributeHidden);
}

TEST_F(FileAttributes, MissingNamesFail)
{
    String missing = in_root("missing");
    EXPECT_FALSE(clear_attributes(missing, AttributeReadOnly));
    EXPECT_FALSE(change_attributes(missing, AttributeReadOnly, AttributeReadOnly));
    set_read_only(missing, true);
    EXPECT_FALSE(raw_exists(missing));
}

}  // namespace
