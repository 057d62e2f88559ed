#pragma once
// Where a call's result is dropped on purpose, this says so; a comment beside each use says why.
// A cast to void would not do: g++ still warns of the results glibc marks warn_unused_result.
// Safe in a signal handler, as it does nothing.

namespace swaptide {

template <typename T>
constexpr void IgnoreResult(const T&) noexcept {}

}  // namespace swaptide
