// Measures the codec against zlib and LZ4 on a fixed corpus built from files on this machine.
//
// The corpus is the same bytes on every run of the same machine: each kind of
// file is taken from its folders in sorted path order until its share is
// filled. Times are the process's CPU time, the best of several runs, so that
// other work on the machine disturbs them less than wall-clock time would.
// With --threads, the levels are measured once more in segments on that many
// threads (maker/segmented_encoder.h), by wall-clock time and by CPU time.
#include "archive/codec.h"
#include "core/memory.h"
#include "core/result.h"
#include "core/string.h"
#include "maker/encoder.h"
#include "maker/segmented_encoder.h"

#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <dirent.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Share {
    const char* name;
    std::vector<const char*> roots;
    const char* magic;    // the first bytes a file must have, or null
    double megabytes;
};

double clock_seconds(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

double cpu_seconds()
{
    return clock_seconds(CLOCK_PROCESS_CPUTIME_ID);
}

double wall_seconds()
{
    return clock_seconds(CLOCK_MONOTONIC);
}

bool is_skipped_text(const std::string& path)
{
    static const char* packed[] = { ".gz", ".xz", ".bz2", ".zip", ".png", ".jpg", ".Z" };
    for (const char* end : packed)
        if (path.size() > strlen(end) && path.compare(path.size() - strlen(end), std::string::npos, end) == 0)
            return true;
    return false;
}

// Every regular file below root, recursively, without following links.
void list_files(const std::string& root, std::vector<std::string>& out)
{
    DIR* dir = opendir(root.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0)
            continue;
        std::string path = root + "/" + entry->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            list_files(path, out);
        else if (S_ISREG(st.st_mode) && st.st_size > 0)
            out.push_back(path);
    }
    closedir(dir);
}

bool read_file(const std::string& path, std::string& out)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buffer[1 << 16];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    fclose(f);
    return true;
}

// Appends the share's files to corpus until the share is full; the last file
// is cut to fit.
void add_share(const Share& share, std::string& corpus, double scale)
{
    std::vector<std::string> files;
    for (const char* root : share.roots)
        list_files(root, files);
    std::sort(files.begin(), files.end());
    size_t quota = (size_t)(share.megabytes * scale * 1e6);
    size_t before = corpus.size();
    int count = 0;
    for (const std::string& path : files) {
        if (corpus.size() - before >= quota)
            break;
        if (share.magic == nullptr && is_skipped_text(path))
            continue;
        std::string bytes;
        if (!read_file(path, bytes))
            continue;
        if (share.magic && bytes.compare(0, strlen(share.magic), share.magic) != 0)
            continue;
        size_t room = quota - (corpus.size() - before);
        corpus.append(bytes, 0, bytes.size() < room ? bytes.size() : room);
        ++count;
    }
    printf("  %-8s %7.2f MB from %d files\n", share.name, (double)(corpus.size() - before) / 1e6, count);
}

std::string build_corpus(double scale)
{
    const Share shares[] = {
        { "PE", { "/usr/lib/i386-linux-gnu/wine/i386-windows", "/usr/lib/wine" }, "MZ", 35 },
        { "ELF", { "/usr/bin", "/usr/lib/x86_64-linux-gnu" }, "\x7f" "ELF", 30 },
        { "text", { "/usr/share/doc", "/usr/include" }, nullptr, 20 },
        { "fonts", { "/usr/share/fonts" }, nullptr, 10 },
        { "images", { "/usr/share/icons", "/usr/share/pixmaps", "/usr/share/wallpapers" }, nullptr, 5 },
    };
    std::string corpus;
    printf("corpus:\n");
    for (const Share& share : shares)
        add_share(share, corpus, scale);
    printf("  total    %7.2f MB\n\n", (double)corpus.size() / 1e6);
    return corpus;
}

// Runs f until at least min_seconds of CPU time have passed (at least
// min_runs times) and returns the best time of one run.
template <class F>
double best_time(F f, double min_seconds, int min_runs = 2)
{
    double best = 1e30, total = 0;
    for (int runs = 0; runs < min_runs || total < min_seconds; ++runs) {
        double start = cpu_seconds();
        f();
        double t = cpu_seconds() - start;
        best = std::min(best, t);
        total += t;
    }
    return best;
}

struct Row {
    std::string name;
    double ratio;
    double encode_mbs;
    double decode_mbs;
};

void print_row(const Row& r, double megabytes)
{
    printf("%-14s %8.2f MB  %6.4f  %9.1f  %9.1f\n", r.name.c_str(), r.ratio * megabytes, r.ratio,
           r.encode_mbs, r.decode_mbs);
}

// Encoding is timed as the best of as many runs as fit in a few seconds (a
// slow level runs once); decoding as the other decoders are, without the
// check of its output, which is made once beforehand. Every level is checked
// and timed both ways: a level whose decode went unmeasured would print a
// speed of 0.
Row measure_ours(const std::string& corpus, int level)
{
    int32_t n = (int32_t)corpus.size();
    double mb = (double)n / 1e6;
    String block;
    double encode = best_time([&] {
        if (!compress(corpus.data(), n, level, block)) {
            fprintf(stderr, "compress failed at level %d\n", level);
            exit(1);
        }
    }, 5.0, 1);
    char* data = block.data();
    int32_t size = block.length();
    if (!decompress(data, size) || size != n || memcmp(data, corpus.data(), (size_t)n) != 0) {
        fprintf(stderr, "round trip failed at level %d\n", level);
        exit(1);
    }
    memory_free(data);
    double decode = best_time([&] {
        char* out = block.data();
        int32_t out_size = block.length();
        ignore(decompress(out, out_size));
        memory_free(out);
    }, 1.0);
    return { "ours -" + std::to_string(level), (double)block.length() / n, mb / encode, mb / decode };
}

Row measure_zlib(const std::string& corpus, int level)
{
    uLong n = (uLong)corpus.size();
    double mb = (double)n / 1e6;
    std::vector<Bytef> packed(compressBound(n));
    uLongf packed_size = 0;
    double encode = best_time([&] {
        packed_size = (uLongf)packed.size();
        compress2(packed.data(), &packed_size, (const Bytef*)corpus.data(), n, level);
    }, 5.0, 1);
    std::vector<Bytef> out(n);
    double decode = best_time([&] {
        uLongf out_size = n;
        if (uncompress(out.data(), &out_size, packed.data(), packed_size) != Z_OK || out_size != n) {
            fprintf(stderr, "zlib round trip failed\n");
            exit(1);
        }
    }, 1.0);
    return { "zlib -" + std::to_string(level), (double)packed_size / n, mb / encode, mb / decode };
}

Row measure_lz4(const std::string& corpus, int level)
{
    int n = (int)corpus.size();
    double mb = (double)n / 1e6;
    std::vector<char> packed((size_t)LZ4_compressBound(n));
    int packed_size = 0;
    double encode = best_time([&] {
        packed_size = LZ4_compress_HC(corpus.data(), packed.data(), n, (int)packed.size(), level);
    }, 5.0, 1);
    std::vector<char> out((size_t)n);
    double decode = best_time([&] {
        if (LZ4_decompress_safe(packed.data(), out.data(), packed_size, n) != n) {
            fprintf(stderr, "lz4 round trip failed\n");
            exit(1);
        }
    }, 1.0);
    return { "lz4 -" + std::to_string(level), (double)packed_size / n, mb / encode, mb / decode };
}

double memcpy_speed(const std::string& corpus)
{
    std::vector<char> out(corpus.size());
    double t = best_time([&] { memcpy(out.data(), corpus.data(), corpus.size()); }, 0.5);
    return (double)corpus.size() / 1e6 / t;
}

// One level in segments: its size against the whole block's, and its speed
// by the wall clock and by the CPU time of all threads.
struct SegmentRow {
    int level;
    double cost;        // size in segments / size as one block, less 1
    double wall_mbs;
    double cpu_mbs;
};

// The best of as many runs as fit in a few seconds of the wall clock (a slow
// level runs once), each checked once by decoding it.
SegmentRow measure_segments(const std::string& corpus, int level, int threads, const Row& whole)
{
    int32_t n = (int32_t)corpus.size();
    double mb = (double)n / 1e6;
    String block;
    double best_wall = 1e30, best_cpu = 1e30, total = 0;
    for (int runs = 0; runs < 2 || total < 5.0; ++runs) {
        double wall = wall_seconds(), cpu = cpu_seconds();
        if (!compress_in_segments(corpus.data(), n, level, threads, block)) {
            fprintf(stderr, "compress in segments failed at level %d\n", level);
            exit(1);
        }
        wall = wall_seconds() - wall;
        best_wall = std::min(best_wall, wall);
        best_cpu = std::min(best_cpu, cpu_seconds() - cpu);
        total += wall;
    }
    String decoded = block;
    if (!decompress(decoded) || decoded.length() != n || memcmp(decoded.c_str(), corpus.data(), (size_t)n) != 0) {
        fprintf(stderr, "round trip in segments failed at level %d\n", level);
        exit(1);
    }
    return { level, (double)block.length() / n / whole.ratio - 1, mb / best_wall, mb / best_cpu };
}

void print_segments(const std::vector<Row>& ours, const std::string& corpus, int first, int threads)
{
    printf("\nin segments on %d threads (wall and CPU time of the best run):\n", threads);
    printf("%-14s %9s  %11s  %11s  %9s\n", "codec", "size cost", "enc MB/s", "CPU MB/s", "speed-up");
    for (size_t i = 0; i < ours.size(); ++i) {
        SegmentRow r = measure_segments(corpus, first + (int)i, threads, ours[i]);
        printf("%-14s %+8.3f%%  %11.1f  %11.1f  %8.2fx\n", ours[i].name.c_str(), 100 * r.cost, r.wall_mbs,
               r.cpu_mbs, r.wall_mbs / ours[i].encode_mbs);
        fflush(stdout);
    }
}

void verdict(const char* what, double value, double target, bool at_most)
{
    bool met = at_most ? value <= target : value >= target;
    printf("  %-44s %8.3f (target %s %.3f): %s\n", what, value, at_most ? "<=" : ">=", target,
           met ? "met" : "MISSED");
}

}  // namespace

// Options: --scale F builds F times the usual 100 MB; --levels A-B measures
// only those levels of ours; --threads N measures them in segments on N
// threads too.
int main(int argc, char** argv)
{
    double scale = 1.0;
    int first = EncoderFastestLevel, last = EncoderBestLevel;
    int threads = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--scale") == 0)
            scale = atof(argv[i + 1]);
        else if (strcmp(argv[i], "--threads") == 0)
            threads = atoi(argv[i + 1]);
        else if (strcmp(argv[i], "--levels") == 0 && sscanf(argv[i + 1], "%d-%d", &first, &last) < 1)
            return 2;
    }
    if (last < first)
        last = first;
    // Freed blocks stay in the heap, so that each decode writes into the pages
    // of the last one instead of faulting in fresh ones, as the other
    // decoders writing into one buffer do.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 0x7FFFFFFF);
    std::string corpus = build_corpus(scale);
    double mb = (double)corpus.size() / 1e6;

    printf("%-14s %11s  %6s  %9s  %9s\n", "codec", "size", "ratio", "enc MB/s", "dec MB/s");
    Row zlib6 = measure_zlib(corpus, 6), zlib9 = measure_zlib(corpus, 9), lz4 = measure_lz4(corpus, 12);
    for (const Row& r : { zlib6, zlib9, lz4 })
        print_row(r, mb);
    double copy = memcpy_speed(corpus);
    printf("%-14s %11s  %6s  %9s  %9.1f\n", "memcpy", "", "", "", copy);
    std::vector<Row> ours;
    for (int level = first; level <= last; ++level) {
        ours.push_back(measure_ours(corpus, level));
        print_row(ours.back(), mb);
        fflush(stdout);
    }
    if (threads > 0)
        print_segments(ours, corpus, first, threads);

    printf("\ntargets:\n");
    // The decode target holds at every level measured, so the slowest one
    // is shown; the size and encode targets are the default level's and the
    // best level's, when they were measured.
    const Row* default_level = nullptr;
    const Row* best_level = nullptr;
    const Row* slowest = &ours.front();
    for (const Row& r : ours) {
        if (r.name == "ours -" + std::to_string(EncoderDefaultLevel))
            default_level = &r;
        if (r.name == "ours -" + std::to_string(EncoderBestLevel))
            best_level = &r;
        if (r.decode_mbs < slowest->decode_mbs)
            slowest = &r;
    }
    verdict(("slowest decode (" + slowest->name + ") / zlib inflate").c_str(), slowest->decode_mbs / zlib9.decode_mbs,
            5.0, false);
    if (default_level) {
        verdict("default size / zlib -9", default_level->ratio / zlib9.ratio, 1.0, true);
        verdict("default encode MB/s", default_level->encode_mbs, 20.0, false);
    }
    if (best_level) {
        verdict("best size / zlib -9", best_level->ratio / zlib9.ratio, 0.82, true);
        verdict("best encode MB/s", best_level->encode_mbs, 2.0, false);
    }
    return 0;
}
