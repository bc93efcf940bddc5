#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace platform {

/// Parses the whole of `text` as a number in the plain decimal form of `std::from_chars`
/// (no leading space or '+'); false when `text` is anything else. Floating-point values fall
/// back to `strtod` where the standard library lacks their `from_chars` (libc++ 13, which
/// the browser build uses), keeping the same accepted form.
template <class T>
[[nodiscard]] bool ParseNumber(std::string_view text, T* out) {
    if (text.empty()) {
        return false;
    }
#if !defined(__cpp_lib_to_chars) || __cpp_lib_to_chars < 201611L
    constexpr bool kViaStrtod = std::is_floating_point_v<T>;
#else
    constexpr bool kViaStrtod = false;
#endif
    if constexpr (kViaStrtod) {
        const char first = text.front();
        if (first == '+' || first == ' ' || (first >= '\t' && first <= '\r') ||
            text.find_first_of("xX") != std::string_view::npos) {
            return false;
        }
        const std::string copy(text);
        char* end = nullptr;
        errno = 0;
        T value{};
        if constexpr (std::is_same_v<T, float>) {
            value = std::strtof(copy.c_str(), &end);
        } else {
            value = static_cast<T>(std::strtod(copy.c_str(), &end));
        }
        if (end != copy.c_str() + copy.size() || errno == ERANGE) {
            return false;
        }
        *out = value;
        return true;
    } else {
        const auto* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, *out);
        return result.ec == std::errc() && result.ptr == end;
    }
}

/// `value` in digits grouped by thousands with commas ("10,000", "-1,250").
[[nodiscard]] inline std::string Grouped(long long value) {
    const bool negative = value < 0;
    std::string digits = std::to_string(value);
    const std::size_t first = negative ? 1 : 0;
    for (std::size_t i = digits.size(); i > first + 3; i -= 3) {
        digits.insert(i - 3, ",");
    }
    return digits;
}

}  // namespace platform
