// SettingsStore: the abstract base of stores that read or write named values by one operation.
#pragma once

#include "core/value.h"

// A store is in reading or in writing mode; transfer moves one named value
// in the direction of the mode, so one routine that transfers every setting
// serves both for saving and for loading. Paths inside a store are
// separated by separator(), the backslash.
class SettingsStore {
public:
    virtual ~SettingsStore() {}

    // Writing: stores the value under the name. Reading: fills the value
    // from the store. True when the store did it; on a failed read the value
    // is left as the store's read leaves it (see the derived class).
    virtual bool transfer(const char* name, Value& value) = 0;

    bool is_writing() const { return writing_; }
    void set_writing(bool writing) { writing_ = writing; }
    char separator() const { return separator_; }

private:
    bool writing_ = false;
    char separator_ = '\\';
};
