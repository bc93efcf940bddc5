#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"

#include <string>

namespace platform {

/// A short note near the bottom of the screen that tells the player what a tap did (or why
/// nothing happened) and fades on its own. It counts real time, so it also shows while the
/// game is paused. A scene holds at most one; `Show` finds it.
class Toast final : public Component {
public:
    /// Posts `text` on the toast of the open scene; without one the note goes to the log only.
    static void Show(std::string text, float seconds = kSeconds);
    /// The toast of the open scene, or null.
    [[nodiscard]] static Toast* Current();

    /// Shows `text` for `seconds`, replacing a note still showing.
    void Post(std::string text, float seconds = kSeconds);
    /// Counts the note's real time down and fades it over its last moments.
    void Update() override;

    [[nodiscard]] bool Showing() const noexcept { return m_left > 0.0f; }
    [[nodiscard]] const std::string& Message() const noexcept { return m_message; }

    /// The note's box (shown while a note is up), its label and its fade.
    Ref<GameObject> body;
    Ref<Text> label;
    Ref<CanvasGroup> group;

    static constexpr float kSeconds = 2.5f;
    static constexpr float kFadeSeconds = 0.3f;

private:
    std::string m_message;
    float m_left = 0.0f;
};

}  // namespace platform
