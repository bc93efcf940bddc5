#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace platform {

/// How deep the game's own files nest arrays and objects, with room to spare. The JSON library
/// writes and compares values by recursion, so a value nested much deeper (a damaged or crafted
/// file) must never be built.
inline constexpr int kMaxJsonDepth = 32;

/// The JSON value of `text` with every array and object nested more than `maxDepth` deep left
/// out (a member or element holding one is dropped), or a discarded value when the text is not
/// JSON. Never throws a parse error; the parser itself keeps no recursion.
namespace detail {

/// Removes the members and elements the parser left out (at most `depth` levels to visit).
template <class Json>
void RemoveLeftOut(Json& value, int depth) {
    if (!value.is_structured() || depth <= 0) {
        return;
    }
    for (auto it = value.begin(); it != value.end();) {
        if (it->is_discarded()) {
            it = value.erase(it);
        } else {
            RemoveLeftOut(*it, depth - 1);
            ++it;
        }
    }
}

}  // namespace detail

template <class Json = nlohmann::json>
[[nodiscard]] Json ParseJson(std::string_view text, int maxDepth = kMaxJsonDepth) {
    const typename Json::parser_callback_t shallow = [maxDepth](int depth, typename Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        return !opens || depth < maxDepth;
    };
    Json value = Json::parse(text.begin(), text.end(), shallow, false);
    detail::RemoveLeftOut(value, maxDepth + 1);
    return value;
}

}  // namespace platform
