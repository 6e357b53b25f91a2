// BuildProgress: what a build tells a watcher while it reads and compresses the product's files.
#pragma once

#include "maker/encoder.h"

#include <stdint.h>

// The build's two long steps: reading the files, then compressing the data
// block (through EncoderProgress). Both are told as they go.
class BuildProgress : public EncoderProgress {
public:
    // Another file was read: files read so far, and their bytes.
    virtual void file_read(int32_t files, int64_t bytes) = 0;

protected:
    ~BuildProgress() {}
};
