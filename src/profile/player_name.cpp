/*
 * Checks and filters names by walking the bytes one UTF-8 sequence at a time. All three public
 * functions share one strict decoder and advance by the length it returns, so the index stays on
 * the start of a sequence. They differ in what a length of 0 means: the cleaner refuses the text,
 * the blank test answers false, and the replacer writes a marker and goes on.
 */
#include "profile/player_name.hpp"

namespace {

/// Length of the valid UTF-8 sequence at `text[i]` and its code point, or 0 when it is not one.
std::size_t DecodeOne(std::string_view text, std::size_t i, char32_t& codePoint) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // The lead byte gives the length, the top bits of the value and the smallest value that needs
    // that length. For C3 A9, the lead leaves 3 and the next byte 0x29, so the value is 3 * 64 +
    // 41 = 233, U+00E9.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1Fu;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07u;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the following bytes without a bounds check of its
    // own.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, which is below 0x80.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    codePoint = value;
    return length;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::optional<std::string> CleanPlayerName(std::string_view typed, std::size_t maxCharacters) {
    std::string kept;
    kept.reserve(typed.size());
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < typed.size()) {
        char32_t c = 0;
        const std::size_t length = DecodeOne(typed, i, c);
        if (length == 0) {
            return std::nullopt;
        }
        // Past the limit the loop still decodes the rest, so an invalid byte at the very end
        // refuses the whole name. Dropped control characters do not count towards the limit.
        if (!IsControl(c) && characters < maxCharacters) {
            kept.append(typed.substr(i, length));
            ++characters;
        }
        i += length;
    }
    return kept;
}

bool IsBlankName(std::string_view name) {
    const auto invisible = [](char32_t c) {
        return c == U' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200D) || c == 0x2028 || c == 0x2029 ||
               c == 0x202F || c == 0x205F || c == 0x2060 || c == 0x3000 || c == 0xFEFF || IsControl(c);
    };
    std::size_t i = 0;
    while (i < name.size()) {
        char32_t c = 0;
        const std::size_t length = DecodeOne(name, i, c);
        if (length == 0 || !invisible(c)) {
            return false;  // a stray byte is not blank: the validity check refuses it on its own
        }
        i += length;
    }
    return true;
}

std::string ReplaceInvalidUtf8(std::string_view text, bool* replaced) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const std::size_t length = DecodeOne(text, i, c);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            if (replaced != nullptr) {
                *replaced = true;
            }
            // Only one byte is skipped, so decoding resumes at the next. E2 82 followed by A gives
            // two markers and then A.
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}
