// Status: the outcome of an operation that can fail, the early return that passes a failure on, and the explicit drop.
#pragma once

// Success, or the code of the failure. Code is an enum whose value 0 means
// success; codes that files store or users see keep their numbers as
// explicit enum values. A status is made from its code, so a function
// answers a failure with `return CorruptMagic;` and success with `return
// ArchiveOk;`. The type is [[nodiscard]], and so is every function that
// returns it: a caller handles the outcome, passes it on with TRY, or drops
// it with ignore.
template <typename Code> class [[nodiscard]] Status {
public:
    constexpr Status(Code code) : code_(code) {}

    constexpr bool is_ok() const { return code_ == Code(0); }
    constexpr Code code() const { return code_; }
    // Itself, so that TRY takes any outcome that has a status.
    constexpr Status status() const { return *this; }

    friend constexpr bool operator==(Status status, Code code) { return status.code_ == code; }
    friend constexpr bool operator!=(Status status, Code code) { return status.code_ != code; }

private:
    Code code_;
};

// Evaluates the expression once and, when its status is a failure, returns
// that status from the enclosing function, which must answer the same kind
// of status.
#define TRY(expression)                          \
    do {                                         \
        auto try_outcome_ = (expression);        \
        if (!try_outcome_.is_ok())               \
            return try_outcome_.status();        \
    } while (0)

// Drops an outcome on purpose, where its failure changes nothing for the
// caller; a comment beside the call says why when that is not plain.
template <typename T> inline void ignore(const T&) {}
