#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// The name as the player typed it, made safe to keep and show: control characters (U+0000
/// to U+001F, U+007F to U+009F) are dropped and the rest is cut to `maxCharacters` code
/// points. Text that is not valid UTF-8 (stray or truncated sequences, overlong forms,
/// surrogates, values above U+10FFFF) is refused with an empty result.
[[nodiscard]] std::optional<std::string> CleanPlayerName(std::string_view typed, std::size_t maxCharacters);
/// Whether a name shows nothing: empty, or only spaces (the Unicode spaces and zero-width
/// characters included). Such a name leaves the top bar and the profile blank.
[[nodiscard]] bool IsBlankName(std::string_view name);
/// `text` with every byte that does not start a valid UTF-8 sequence replaced by U+FFFD;
/// `*replaced` (when given) is set when there was one.
[[nodiscard]] std::string ReplaceInvalidUtf8(std::string_view text, bool* replaced = nullptr);
