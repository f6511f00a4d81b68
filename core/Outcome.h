#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace quillrow {

// The message of an operation that failed: one sentence for the person at the screen,
// naming the file and the reason ("Cannot save /x/a.qrw: the disk is full").
struct Failure {
    std::string message;
};

// What an operation that can fail with a message gives back: its value, or the Failure
// that says why there is none. Outcome<> carries no value, only success or the message.
// It converts to true on success. Precondition checks (a caller's mistake) still throw.
//
//     if (Outcome<> saved = replaceFile(path, text); !saved)
//         ui.showMessage(saved.message());
template <typename T = void>
class [[nodiscard]] Outcome {
public:
    Outcome(T value) : mState(std::in_place_index<0>, std::move(value)) {}
    Outcome(Failure failure) : mState(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return mState.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const&
    {
        assert(ok());
        return std::get<0>(mState);
    }
    T& value() &
    {
        assert(ok());
        return std::get<0>(mState);
    }
    T&& value() &&
    {
        assert(ok());
        return std::get<0>(std::move(mState));
    }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    // The failure's message; empty on success.
    const std::string& message() const
    {
        static const std::string none;
        return ok() ? none : std::get<1>(mState).message;
    }

private:
    std::variant<T, Failure> mState;
};

template <>
class [[nodiscard]] Outcome<void> {
public:
    Outcome() = default;
    Outcome(Failure failure) : mFailed(true), mMessage(std::move(failure.message)) {}

    bool ok() const { return !mFailed; }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return mMessage; }

private:
    bool mFailed = false;
    std::string mMessage;
};

// The message families, each assembled here only: "Cannot save PATH: REASON" and its kin.
inline Failure cannotSave(const std::string& path, const std::string& reason)
{
    return Failure{std::string("Cannot save ").append(path).append(": ").append(reason)};
}
inline Failure cannotAppendTo(const std::string& path, const std::string& reason)
{
    return Failure{std::string("Cannot append to ").append(path).append(": ").append(reason)};
}
inline Failure cannotOpen(const std::string& path, const std::string& reason)
{
    return Failure{std::string("Cannot open ").append(path).append(": ").append(reason)};
}
inline Failure cannotRead(const std::string& path, const std::string& reason)
{
    return Failure{std::string("Cannot read ").append(path).append(": ").append(reason)};
}

} // namespace quillrow
