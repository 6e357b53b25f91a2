// Writes the seeds of the project fuzz test: the example products' project files and values of each kind.
// The folder is created when missing; seeds already there are overwritten.
// Each seed starts with the byte that selects its path in project_fuzz.cpp.
#include "core/string.h"
#include "maker/host_files.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

namespace {

bool write_seed(const char* dir, const char* name, char mode, const String& bytes)
{
    String seed(mode);
    seed.append(bytes);
    String path = String::formatted("%s/%s", dir, name);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(seed.c_str(), 1, (size_t)seed.length(), f) == (size_t)seed.length();
    return fclose(f) == 0 && ok;
}

// A project that uses the sections the examples leave out.
const char* const SmallProject =
    "[Product]\n"
    "Name = Tool\n"
    "Flags = Uninstallable | CustomColors\n"
    "TopColor = 10,20,30\n"
    "VolumeSize = 0x4000\n"
    "UninstallerTime = 1998-12-25 23:59:00\n"
    "[Delete]\n"
    "old.dll | Condition = DateIs | Value = 1998-01-01\n"
    "[Association]\n"
    "Extension = .tol\nFileType = Tool.Document\nCommand = tool.exe \"%1\"\n"
    "Verb = open\n"
    "[Messages.German]\n"
    "12 = Fertig: %s\\t%d\\r\\n\n";

// The right sides of keys, one of each kind the value readers know.
const char* const Values[][2] = {
    {"number", "-0x7F"},
    {"color_hex", "#A0B0C0"},
    {"color_list", "255, 0,17"},
    {"yes_no", "On"},
    {"date_time", "2024-02-29 12:00:01"},
    {"escapes", "a\\nb\\tc\\\\d\\r"},
    {"format", "%5x of %-3s at %c%%"},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: project_seeds DIR\n");
        return 2;
    }
    if (mkdir(argv[1], 0777) != 0 && errno != EEXIST) {
        fprintf(stderr, "project_seeds: cannot create %s\n", argv[1]);
        return 1;
    }
    String demo, toolkit, error;
    if (!read_host_file(QPK_SOURCE_DIR "/examples/demo/demo.qpk", demo, error)
        || !read_host_file(QPK_SOURCE_DIR "/examples/toolkit/toolkit.qpk", toolkit, error)) {
        fprintf(stderr, "project_seeds: %s\n", error.c_str());
        return 1;
    }
    bool ok = write_seed(argv[1], "demo", 0, demo) && write_seed(argv[1], "toolkit", 0, toolkit)
        && write_seed(argv[1], "small", 0, String(SmallProject));
    for (const auto& value : Values)
        ok = ok && write_seed(argv[1], value[0], 1, String(value[1]));
    if (!ok) {
        fprintf(stderr, "project_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
