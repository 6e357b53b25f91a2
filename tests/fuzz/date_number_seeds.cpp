// Writes the seeds of the date and number fuzz test: each form the readers know, once.
// The folder is created when missing; seeds already there are overwritten.
// Each seed is one text, as date_number_fuzz.cpp reads its input.
#include "core/string.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

namespace {

bool write_seed(const char* dir, const char* name, const char* text)
{
    String path = String::formatted("%s/%s", dir, name);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    String bytes(text);
    bool ok = fwrite(bytes.c_str(), 1, (size_t)bytes.length(), f) == (size_t)bytes.length();
    return fclose(f) == 0 && ok;
}

// One seed per form of date, time and number the readers accept.
const char* const Seeds[][2] = {
    {"slash", "12/25/98"},
    {"dots", "12.25.1998, 11:30:05pm"},
    {"month_year", "12/1998"},
    {"day_month_name", "25-Dec-98 7:05"},
    {"long", "Friday, 25 December 1998, 0:00:59am"},
    {"ordinal", "Dec 25th, 1998"},
    {"month_name_year", "March 1998"},
    {"time", "23:59:59 p"},
    {"numbers", "-123 4567890123 +15 0 999999999999999999999 1024 1048576"},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: date_number_seeds DIR\n");
        return 2;
    }
    if (mkdir(argv[1], 0777) != 0 && errno != EEXIST) {
        fprintf(stderr, "date_number_seeds: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const auto& seed : Seeds) {
        if (!write_seed(argv[1], seed[0], seed[1])) {
            fprintf(stderr, "date_number_seeds: cannot write into %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
