// Test inputs for the maker's compressor, and the walk of a block's tokens as the decoder reads them.
#pragma once

#include "core/string.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <vector>

// A small deterministic generator (xorshift64*), so that every run tests the
// same bytes.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t next()
    {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    uint32_t below(uint32_t n) { return (uint32_t)(next() % n); }

private:
    uint64_t state_;
};

inline String random_bytes(int32_t size, uint64_t seed)
{
    Random r(seed);
    String s;
    s.set_length(size);
    for (int32_t i = 0; i < size; ++i)
        s.data()[i] = (char)r.next();
    return s;
}

// The generators below fill a String of the final length in place: growing
// it byte by byte would reallocate it again and again.

// Runs of one byte, 1 to 600 long, with a few long ones.
inline String runs(int32_t size, uint64_t seed)
{
    Random r(seed);
    String s;
    s.set_length(size);
    for (int32_t i = 0; i < size;) {
        int32_t n = r.below(8) == 0 ? 1 + (int32_t)r.below(5000) : 1 + (int32_t)r.below(600);
        char c = (char)r.below(4);
        for (; n > 0 && i < size; --n)
            s.data()[i++] = c;
    }
    return s;
}

// Patterns of period 1 to 40, each repeated for a while, with rare changes.
inline String periodic(int32_t size, uint64_t seed)
{
    Random r(seed);
    String s;
    s.set_length(size);
    for (int32_t i = 0; i < size;) {
        String unit = random_bytes(1 + (int32_t)r.below(40), r.next());
        int32_t stretch = 1 + (int32_t)r.below(3000);
        for (int32_t j = 0; j < stretch && i < size; ++j) {
            char c = unit.char_at(j % unit.length());
            s.data()[i++] = r.below(500) == 0 ? (char)r.next() : c;
        }
    }
    return s;
}

// Words from a small vocabulary in sentences and lines, like prose.
inline String text_like(int32_t size, uint64_t seed)
{
    static const char* words[] = {
        "the", "of", "and", "to", "a", "in", "is", "that", "for", "it", "as", "with", "was",
        "on", "be", "by", "this", "are", "or", "license", "program", "software", "free",
        "copy", "source", "code", "work", "terms", "conditions", "distribute", "modify",
        "version", "General", "Public", "covered", "object", "form", "installation",
    };
    const int count = (int)(sizeof words / sizeof words[0]);
    Random r(seed);
    String s;
    s.set_length(size);
    int32_t line = 0;
    int32_t i = 0;
    auto put = [&](const char* text) {
        for (; *text && i < size; ++text)
            s.data()[i++] = *text;
    };
    while (i < size) {
        const char* w = words[r.below(count) * r.below(count) / count];    // skewed to the front
        put(w);
        line += (int32_t)strlen(w) + 1;
        if (r.below(12) == 0)
            put(". ");
        if (line > 70) {
            put("\r\n");
            line = 0;
        } else {
            put(" ");
        }
    }
    return s;
}

// The first max bytes of a file, or an empty String when it cannot be read.
inline String file_bytes(const char* path, int32_t max)
{
    String s;
    FILE* f = fopen(path, "rb");
    if (!f)
        return s;
    s.set_length(max);
    size_t got = fread(s.data(), 1, (size_t)max, f);
    fclose(f);
    s.truncate((int32_t)got);
    return s;
}

// Random bytes in which no byte equals the one before, so that no repeat
// token pays for itself.
inline String unrepeated_bytes(int32_t size, uint64_t seed)
{
    Random r(seed);
    String s;
    s.set_length(size);
    for (int32_t i = 0; i < size; ++i) {
        char c = (char)r.next();
        while (i > 0 && c == s.char_at(i - 1))
            c = (char)r.next();
        s.data()[i] = c;
    }
    return s;
}

// One token of a block: where its bytes start in the decoded output, how
// many it makes, for a copy how far back it reads, and the position of its
// first bit in the block.
struct Token {
    enum Kind { Literals, Copy, Repeat };
    Kind kind;
    int64_t start;
    int64_t length;
    int64_t distance;
    int64_t bit;
};

// Walks the tokens of a block bit by bit, as the format describes them, apart
// from the decoder's own code, and records each; false when the stream is
// not well formed: a copy from before the output's start, a stream shorter
// than its tokens or tokens that make more or fewer bytes than the header
// says.
class TokenWalk {
public:
    explicit TokenWalk(const String& block) : block_(block), pos_(64) {}
    bool walk(std::vector<Token>& tokens)
    {
        int64_t want = (int32_t)block_.int32_at(4);
        int64_t made = 0;
        while (made < want) {
            Token t = { Token::Literals, made, 0, 0, pos_ };
            if (!bit()) {
                t.length = number(2, 2) + 1;
                pos_ += 8 * t.length;
            } else if (!bit()) {
                t.kind = Token::Copy;
                t.length = number(2, 1) + 4;
                t.distance = number(12, 2) + 4;
                if (t.distance > made)
                    return false;
            } else {
                t.kind = Token::Repeat;
                pos_ += 8;
                t.length = number(1, 1) + 3;
            }
            made += t.length;
            tokens.push_back(t);
        }
        return made == want && pos_ <= 8 * (int64_t)block_.length();
    }

private:
    int bit()
    {
        int64_t byte = pos_ / 8;
        int b = byte < block_.length() ? (unsigned char)block_.char_at((int32_t)byte) >> (pos_ % 8) & 1 : 0;
        ++pos_;
        return b;
    }
    int64_t number(int base, int step)
    {
        int k = 0;
        while (bit())
            ++k;
        int width = base + k * step > 32 ? 32 : base + k * step;
        int64_t v = 0;
        for (int i = 0; i < width; ++i)
            v |= (int64_t)bit() << i;
        return v;
    }
    const String& block_;
    int64_t pos_;
};
