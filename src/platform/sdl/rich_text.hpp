#pragma once

#include <string>
#include <string_view>

namespace platform::sdl {

/// The text without its rich-text tags (<color=...>, </color>, <b>, </b>, <i>, </i>,
/// <size=...>, </size>); anything else in angle brackets is kept as typed.
[[nodiscard]] std::string StripRichText(std::string_view text);

}  // namespace platform::sdl
