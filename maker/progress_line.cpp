// The terminal's progress line of a long build.
#include "maker/progress_line.h"

#include "core/string.h"

#include <chrono>
#include <string.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

bool is_terminal(FILE* stream)
{
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

static double seconds_now()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The build must have run this long before the line appears, and the line
// is redrawn no more often than this.
static const double QuietStart = 1.0;
static const double RedrawInterval = 0.1;

static const double Megabyte = 1024.0 * 1024.0;

ProgressLine::ProgressLine(FILE* out) : out_(out), start_(seconds_now()), phase_start_(start_) {}

void ProgressLine::file_read(int32_t files, int64_t bytes)
{
    files_ = files;
    bytes_ = bytes;
    double now = seconds_now();
    double elapsed = now - phase_start_;
    String text = String::formatted("%d files, %.1f MB, %.1f MB/s", files, bytes / Megabyte,
                                    elapsed > 0 ? bytes / Megabyte / elapsed : 0.0);
    draw(text.c_str());
}

void ProgressLine::encoded(int64_t input_done, int64_t output_written)
{
    double now = seconds_now();
    if (!compressing_) {
        compressing_ = true;
        phase_start_ = now;
    }
    double elapsed = now - phase_start_;
    String text = String::formatted("%d files, %.1f MB compressed, %.1f MB/s, ratio %.3f", files_,
                                    input_done / Megabyte, elapsed > 0 ? input_done / Megabyte / elapsed : 0.0,
                                    input_done > 0 ? (double)output_written / (double)input_done : 1.0);
    draw(text.c_str());
}

void ProgressLine::draw(const char* text)
{
    double now = seconds_now();
    if (now - start_ < QuietStart || (last_draw_ >= 0 && now - last_draw_ < RedrawInterval))
        return;
    last_draw_ = now;
    // Blanks cover what a longer earlier line left, since a console on
    // Windows may not know the erasing escape of other terminals.
    int32_t length = (int32_t)strlen(text);
    int32_t pad = drawn_length_ > length ? drawn_length_ - length : 0;
    fprintf(out_, "\r%s%*s", text, (int)pad, "");
    fflush(out_);
    drawn_length_ = length;
}

void ProgressLine::finish()
{
    if (drawn_length_ > 0) {
        fputc('\n', out_);
        fflush(out_);
    }
    drawn_length_ = 0;
}
