// Tests of which registry keys an uninstallation may delete whole.
#include "uninstall/key_guard.h"

#include <gtest/gtest.h>

TEST(KeyGuard, ProductKeys)
{
    struct Case {
        const char* name;
        bool removable;
    };
    const Case cases[] = {
        {"Quillpack Tests\\Held Test", true},
        {"Vendor", true},
        {"Microsoft\\Product", true},
        {"Microsoft\\Windows\\CurrentVersion\\Run Product", true},
        {"Classes\\Product.File", true},
        {"", false},
        {"   ", false},
        {"\\Vendor", false},
        {"Vendor\\", false},
        {"Vendor\\\\Product", false},
        {"Microsoft", false},
        {"MICROSOFT", false},
        {"Microsoft\\Windows", false},
        {"microsoft\\windows\\currentversion", false},
        {"Classes", false},
        {"Policies", false},
        {"Wow6432Node", false},
        {"Clients", false},
        {"RegisteredApplications", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_removable_product_key(c.name), c.removable) << "'" << c.name << "'";
}

TEST(KeyGuard, ClassKeys)
{
    struct Case {
        const char* key;
        bool removable;
    };
    const Case cases[] = {
        {"Product.File", true},
        {".qpk", true},
        {"CLSID\\{00000000-1111-2222-3333-444444444444}", true},
        {"Directory\\shell\\Product", true},
        {"", false},
        {" ", false},
        {"\\CLSID", false},
        {"Product.File\\", false},
        {"Product\\\\File", false},
        {"CLSID", false},
        {"clsid", false},
        {"Interface", false},
        {"TypeLib", false},
        {"AppID", false},
        {"*", false},
        {"Directory", false},
        {"Folder", false},
        {"Drive", false},
        {"AllFilesystemObjects", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_removable_class_key(c.key), c.removable) << "'" << c.key << "'";
}
