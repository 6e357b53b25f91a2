// Writes the seeds of the uninstall record fuzz test: "Uninstall.DAT" texts as installations leave them.
// The folder is created when missing; seeds already there are overwritten.
// Each seed is the whole text of one record file.
#include "core/string.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

namespace {

bool write_seed(const char* dir, const char* name, const String& bytes)
{
    String path = String::formatted("%s/%s", dir, name);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.c_str(), 1, (size_t)bytes.length(), f) == (size_t)bytes.length();
    return fclose(f) == 0 && ok;
}

// A full record: files and folders, messages of one and of several lines,
// and association lines with and without a verb.
const char* const FullRecord =
    "C:\\Program Files\\Demo\\hello.bat\r\n"
    "C:\\Program Files\\Demo\\docs\\guide.txt\r\n"
    "C:\\Program Files\\Demo\\docs\\\r\n"
    "\\\\server\\share\\Demo\\shared.dll\r\n"
    "[Strings]\r\n"
    "~3\r\n"
    "Remove <product> from this computer?\r\n"
    "~12\r\n"
    "The uninstallation of <product> is complete.\r\n"
    "\r\n"
    "Some files could not be removed.\r\n"
    "~1000\r\n"
    "Last\r\n"
    "[Associations]\r\n"
    ".tol~!~Demo.Document~!~open\r\n"
    ".tol~!~Demo.Document~!~print\r\n"
    ".dem~!~Demo.File\r\n";

// Line ends of one byte, markers in other letter cases, and a marker word
// inside a path, which must not count as a marker.
const char* const LooseRecord =
    "C:\\Demo\\[Strings]\\a.txt\n"
    "C:\\Demo\\b.txt\n"
    "[strings]\n"
    "~1\n"
    "One\n"
    "~0\n"
    "~-5\n"
    "[ASSOCIATIONS]\n"
    " ~!~x~!~y\n"
    ".a~!~~!~open\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: uninstall_record_seeds DIR\n");
        return 2;
    }
    if (mkdir(argv[1], 0777) != 0 && errno != EEXIST) {
        fprintf(stderr, "uninstall_record_seeds: cannot create %s\n", argv[1]);
        return 1;
    }
    if (!write_seed(argv[1], "full", String(FullRecord)) || !write_seed(argv[1], "loose", String(LooseRecord))
        || !write_seed(argv[1], "paths", String("C:\\Demo\\a.txt\r\nC:\\Demo\\\r\n"))) {
        fprintf(stderr, "uninstall_record_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
