#pragma once
// Outcome of fallible I/O: a value, or a message that names what went wrong and how to fix it.
// An empty message means success. `Result<void>` is the same without a value.
#include <string>
#include <utility>

namespace engine {

template <class T>
class [[nodiscard]] Result {
public:
    static Result Ok(T value) { return Result(std::move(value), {}); }
    static Result Fail(std::string error) { return Result(T{}, std::move(error)); }

    bool ok() const { return error_.empty(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return value_; }
    T& value() { return value_; }
    const std::string& error() const { return error_; }

private:
    Result(T value, std::string error) : value_(std::move(value)), error_(std::move(error)) {}
    T value_;
    std::string error_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    static Result Ok() { return Result(std::string()); }
    static Result Fail(std::string error) { return Result(std::move(error)); }

    bool ok() const { return error_.empty(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    explicit Result(std::string error) : error_(std::move(error)) {}
    std::string error_;
};

}  // namespace engine
