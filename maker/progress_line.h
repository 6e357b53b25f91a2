// ProgressLine: the one line a long build keeps rewriting on a terminal.
#pragma once

#include "maker/build_progress.h"

#include <stdint.h>
#include <stdio.h>

// True when the stream is a terminal (a console on Windows), where a
// rewritten line is read rather than stored.
bool is_terminal(FILE* stream);

// Draws "N files, X MB, Y MB/s" while the files are read and "N files, X MB
// compressed, Y MB/s, ratio R" while the data block is compressed, on one
// line that each report rewrites, at most ten times a second. Nothing is
// drawn during the build's first second, so that a quick build prints only
// its result, as it does into a file.
class ProgressLine : public BuildProgress {
public:
    explicit ProgressLine(FILE* out);

    void file_read(int32_t files, int64_t bytes) override;
    void encoded(int64_t input_done, int64_t output_written) override;

    // Ends the line, when one was drawn, so that what follows starts on a
    // line of its own.
    void finish();

private:
    void draw(const char* text);

    FILE* out_;
    double start_;
    double phase_start_;
    double last_draw_ = -1;
    int32_t files_ = 0;
    int64_t bytes_ = 0;
    bool compressing_ = false;
    int32_t drawn_length_ = 0;
};
