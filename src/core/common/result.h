// Result and Error: how core operations hand back a value or the reason they failed, without exceptions.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace zomera {

// The closed set of failure kinds; operations turn each into their own fixed message.
// Busy: another process holds the watch (the device lock), which is not the same as no watch at all.
enum class ErrorKind { Timeout, Removed, Permission, BadReply, InvalidFile, Io, Cancelled, Busy };

const char* ErrorKindName(ErrorKind kind);

struct Error {
    ErrorKind kind;
    std::string detail;

    // The same error with the caller's context in front: "block 12 of 40: reply CRC mismatch".
    Error WithContext(const std::string& context) const { return Error{kind, context + ": " + detail}; }
};

// The error of a failed system call with errno `code`: Permission for EACCES and EPERM, Io otherwise; the detail
// is "what: <the system's text>".
Error SystemError(const std::string& what, int code);

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(state_); }

  private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return error_; }

  private:
    Error error_{ErrorKind::Io, {}};
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace zomera
