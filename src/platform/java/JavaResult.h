#pragma once

#include <string>
#include <utility>

namespace rk {

/// Outcome of a Java call: the value on success, otherwise the reason (a Java exception's text, a missing
/// method or class, no VM). A failed result always carries a non-empty error.
template <class T>
class JavaResult {
public:
    /// A success holding the value.
    static JavaResult Success(T pValue) {
        JavaResult result;
        result.mValue = std::move(pValue);
        return result;
    }
    /// A failure with its reason.
    static JavaResult Failure(std::string pError) {
        JavaResult result;
        result.mError = pError.empty() ? std::string("unknown Java failure") : std::move(pError);
        return result;
    }

    /// True when the call succeeded.
    bool Ok() const { return mError.empty(); }
    explicit operator bool() const { return Ok(); }
    /// The value (the type's empty value after a failure).
    const T& Value() const& { return mValue; }
    T&& Value() && { return std::move(mValue); }
    /// The value, or the fallback after a failure.
    T ValueOr(T pFallback) const { return Ok() ? mValue : std::move(pFallback); }
    /// Why the call failed; empty on success.
    const std::string& Error() const { return mError; }

private:
    T mValue{};
    std::string mError;
};

/// Outcome of a Java call without a result.
template <>
class JavaResult<void> {
public:
    /// A success.
    static JavaResult Success() { return JavaResult(); }
    /// A failure with its reason.
    static JavaResult Failure(std::string pError) {
        JavaResult result;
        result.mError = pError.empty() ? std::string("unknown Java failure") : std::move(pError);
        return result;
    }

    /// True when the call succeeded.
    bool Ok() const { return mError.empty(); }
    explicit operator bool() const { return Ok(); }
    /// Why the call failed; empty on success.
    const std::string& Error() const { return mError; }

private:
    std::string mError;
};

} // namespace rk
