// The padded form of a file's version text, in which versions compare as plain texts.
#include "platform/version_text.h"

void pad_version_text(String& text)
{
    if (text.is_empty())
        return;
    text.to_upper();
    // Each pass pads the component that starts at start; the search for the
    // next dot resumes after the zeros that were inserted.
    int32_t start = 0;
    for (;;) {
        int32_t dot = text.find_char('.', start);
        int32_t end = dot < 0 ? text.length() : dot;
        int32_t missing = VersionComponentWidth - (end - start);
        if (missing > 0) {
            text.insert_repeated('0', start, missing);
            end += missing;
        }
        if (dot < 0)
            return;
        start = end + 1;
    }
}
