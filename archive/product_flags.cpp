// The process-wide ProductFlags word.
#include "archive/product_flags.h"

uint64_t product_flags = 0;
