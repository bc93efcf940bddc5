/*
 * Copies text while skipping the known tags, with or without a leading slash or a value after '='.
 * Tags are judged one by one, so an opening tag needs no matching close.
 */
#include "platform/sdl/rich_text.hpp"

#include <array>

namespace platform::sdl {
namespace {

/// Length of the tag starting at `text[at]` ('<'), or 0 when it is not a rich-text tag.
std::size_t TagLength(std::string_view text, std::size_t at) {
    const std::size_t close = text.find('>', at);
    if (close == std::string_view::npos) {
        return 0;
    }
    std::string_view body = text.substr(at + 1, close - at - 1);
    if (!body.empty() && body.front() == '/') {
        body.remove_prefix(1);
    }
    static constexpr std::array<std::string_view, 4> kNames{"color", "b", "i", "size"};
    for (std::string_view name : kNames) {
        // The name must fill the body or be followed by '=': "<b>" counts as 3 characters to skip,
        // while "<bold>" is kept.
        if (body == name || (body.size() > name.size() && body.substr(0, name.size()) == name &&
                             body[name.size()] == '=')) {
            return close - at + 1;
        }
    }
    return 0;
}

}  // namespace

std::string StripRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (const std::size_t n = TagLength(text, i); n > 0) {
                i += n;
                continue;
            }
        }
        // Only the '<' is copied and scanning goes on behind it, so "1 <2 <b>x" becomes "1 <2 x".
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

}  // namespace platform::sdl
