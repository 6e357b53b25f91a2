// Tests of replace_file on the running system's family: the new file takes the old one's place, or nothing changes.
#include "platform/file_replacement.h"

#include "platform/file.h"
#include "platform/file_attributes.h"
#include "platform/file_functions.h"
#include "tests/platform/file_scratch.h"

#include <gtest/gtest.h>
#include <windows.h>

// Runs replace_file on destinations that are absent, plain, hidden or read-only, and checks both
// ends of the move. After a success the destination holds the new text and the source is gone;
// after a refusal the old text and the source are both still there.
class FileReplacement : public FileScratch {
protected:
    static String content(const String& path)
    {
        String text;
        return read_file(path.c_str(), text) == OpenSucceeded ? text : String("(missing)");
    }
};

TEST_F(FileReplacement, TheNewFileTakesThePlace)
{
    struct Case {
        const char* label;
        const char* existing;  // null: no file at the destination
        uint32_t attributes;
        bool replaced;
    };
    const Case cases[] = {
        {"no destination", nullptr, 0, true},
        {"an existing file", "old", 0, true},
        {"a hidden file", "old", AttributeHidden, true},
        {"a read-only file", "old", AttributeReadOnly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        String from = in_root("new.tmp");
        String to = in_root("the product's file.txt");
        ASSERT_TRUE(raw_write_file(from, "new"));
        if (c.existing) {
            ASSERT_TRUE(raw_write_file(to, c.existing));
            ASSERT_TRUE(set_attributes(to, c.attributes));
        }
        EXPECT_EQ(replace_file(from, to), c.replaced);
        // A refused row needs a non-null existing text, since that is what the destination must
        // still hold.
        EXPECT_STREQ(content(to).c_str(), c.replaced ? "new" : c.existing);
        EXPECT_EQ(raw_exists(from), !c.replaced);
        // DeleteFileA refuses a read-only file, which would then stand in the way of later rows.
        SetFileAttributesA(to.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(from.c_str());
        DeleteFileA(to.c_str());
    }
}
