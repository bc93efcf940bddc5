#pragma once

#include "platform/core/input.hpp"
#include "platform/core/object.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

/// Something drawn on the canvas; the hit test sees it when `raycastTarget` is set.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

/// An image element: a picture (sprite key: a path under assets/ without extension), a tint,
/// a fill amount and whether it is shown (`enabled`).
class Image final : public Graphic {
public:
    enum class FillMethod { None, Horizontal, Vertical };
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
    bool preserveAspect = false;
    /// Degrees: a round picture that spins (all it shows lies inside the circle its rectangle
    /// holds) is drawn turned to the nearest multiple of this (0: turned exactly, any shape), so
    /// its few turns are drawn from copies made once, never rotated anew.
    float turnStep = 0.0f;

    [[nodiscard]] bool shown() const noexcept { return enabled(); }
    void SetShown(bool shown) { SetEnabled(shown); }
};

enum class TextAlign { Left, Center, Right };

/// A text label. Rich-text colour tags are drawn as plain text.
class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 40.0f;
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    bool shadow = true;
    /// Kept on one line inside its rectangle: a line too wide for it is set smaller, down to
    /// `minFontScale` of `fontSize`, and what still does not fit ends in an ellipsis.
    bool oneLine = false;
    float minFontScale = 0.6f;
};

/// A button: click handlers run when the pointer goes down and up on it.
class Button final : public Component {
public:
    bool interactable = true;

    void AddListener(std::function<void()> handler) { m_onClick.push_back(std::move(handler)); }
    void RemoveAllListeners() noexcept { m_onClick.clear(); }
    [[nodiscard]] std::size_t ListenerCount() const noexcept { return m_onClick.size(); }
    /// Runs the handlers as a click would (also when called by code).
    void Click();
    /// Handlers of a tap on the button while it is not interactable (to say why nothing happens).
    void AddRefusedListener(std::function<void()> handler) { m_onRefused.push_back(std::move(handler)); }
    void Refuse();
    [[nodiscard]] bool Pressed() const noexcept { return m_pressed; }
    void SetPressed(bool pressed) noexcept { m_pressed = pressed; }

private:
    std::vector<std::function<void()>> m_onClick;
    std::vector<std::function<void()>> m_onRefused;
    bool m_pressed = false;
};

/// A slider between `minValue` and `maxValue`; the fill image (if any) shows its position.
class Slider final : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Ref<Image> fill;
    std::function<void(float)> onValueChanged;

    [[nodiscard]] float value() const noexcept { return m_value; }
    void SetValue(float value);
    [[nodiscard]] float NormalizedValue() const noexcept;

private:
    float m_value = 0.0f;
};

/// A one-line text input. Typing goes to the focused field; `onValueChanged` runs after every
/// change with the new text, `onEndEdit` when editing ends (enter or a press elsewhere).
class InputField final : public Component {
public:
    /// Maximum number of characters (code points); 0 for no limit.
    int characterLimit = 0;
    Ref<Text> textComponent;
    /// Shown, in `placeholderColor`, while the field is empty and not being typed in.
    std::string placeholder;
    Color textColor = Color::Hex(0x101522);
    Color placeholderColor = Color{0.42f, 0.45f, 0.52f, 1.0f};
    std::vector<std::function<void(const std::string&)>> onValueChanged;
    std::vector<std::function<void(const std::string&)>> onEndEdit;
    /// Run when Enter confirms the text (after `onEndEdit`).
    std::vector<std::function<void(const std::string&)>> onSubmit;
    /// The field takes a number: a phone offers its keyboard of digits for it.
    bool numeric = false;

    /// Drawn after the text while the field is focused.
    static constexpr const char* kCaret = "|";

    [[nodiscard]] const std::string& text() const noexcept { return m_text; }
    /// Replaces the text (cut to the limit) and runs `onValueChanged` if it changed.
    void SetText(std::string text);
    /// Replaces the text without running the handlers.
    void SetTextWithoutNotify(std::string text);
    [[nodiscard]] bool Focused() const noexcept { return m_focused; }
    void Focus();
    void EndEdit();
    /// Confirms the text as Enter does: ends the edit, then runs `onSubmit`.
    void Submit();

    void Update() override;

private:
    void Refresh();
    std::string m_text;
    bool m_focused = false;
};

/// Alpha and input switches for an object and its children.
class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

/// Named triggers that start what the scene attached to them (usually a tween).
class Animator final : public Component {
public:
    void AddTrigger(std::string name, std::function<void()> action) { m_triggers[std::move(name)] = std::move(action); }
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    [[nodiscard]] const std::string& LastTrigger() const noexcept { return m_last; }
    [[nodiscard]] int TriggerCount() const noexcept { return m_count; }

private:
    std::unordered_map<std::string, std::function<void()>> m_triggers;
    std::string m_last;
    int m_count = 0;
};

/// Number of code points of a UTF-8 text (invalid bytes count one each).
[[nodiscard]] std::size_t Utf8Length(std::string_view text) noexcept;
/// The text cut to at most `maxCodePoints` code points, never inside one.
[[nodiscard]] std::string Utf8Truncate(std::string_view text, std::size_t maxCodePoints);
/// The text with its last code point removed.
[[nodiscard]] std::string Utf8PopBack(std::string_view text);

/// A control on screen and where a touch reaches it: the centre and size of its hit area in
/// canvas units (upright; a turned control gives its own rectangle's size).
struct ControlArea {
    GameObject* object = nullptr;
    Vec2 centre;
    Vec2 size;
};

/// Pointer routing for the user interface: the hit test, button presses and text focus.
class EventSystem final {
public:
    /// A finger's size in device-independent points: where the screen's points per canvas unit
    /// are known, a button smaller than this takes touches on an area grown to it around its
    /// centre, outside its picture where nothing in front of it is there to take them.
    static constexpr float kFingerPoints = 44.0f;

    explicit EventSystem(World& world) : m_world(world) {}
    /// Interface elements under a canvas point, front-most first.
    [[nodiscard]] std::vector<GameObject*> RaycastAll(Vec2 point) const;
    /// Runs in the input phase of each frame.
    void Process(const InputState& input);
    /// Blocks every touch (for example while a full-screen ad is shown).
    void SetBlocked(bool blocked) noexcept { m_blocked = blocked; }
    [[nodiscard]] bool Blocked() const noexcept { return m_blocked; }
    [[nodiscard]] InputField* FocusedField() const noexcept { return m_focused.get(); }
    void SetFocused(InputField* field) noexcept { m_focused = field; }
    /// The button under the pointer (for a hand cursor), or null.
    [[nodiscard]] Button* Hovered(Vec2 point) const;

    /// What the keyboard has moved to: a button or a text field on screen (Tab, Shift+Tab and
    /// the arrow keys go from one to the next; Enter or Space presses a button, a text field
    /// takes the typing while it has the focus), or null. The pointer clears it.
    [[nodiscard]] GameObject* KeyTarget() const noexcept { return m_keyTarget.get(); }
    /// The button the keyboard has moved to, or null (also while a text field has the focus).
    [[nodiscard]] Button* KeyFocus() const noexcept;
    void SetKeyFocus(Button* button);
    /// For the next frame, leaves Left, Right, Space and Enter to the caller (a hand of cards, a
    /// page turner) unless a button has the keyboard's focus. Ask again every frame.
    void ClaimKeys() noexcept { m_keysClaimed = true; }
    /// The buttons the keyboard can reach now: shown, interactable and front-most at their centre.
    [[nodiscard]] std::vector<Button*> Reachable() const;
    /// The buttons and text fields the keyboard can reach now, in the order Tab goes through them.
    [[nodiscard]] std::vector<GameObject*> ReachableTargets() const;
    /// Whether a button or text field is one the keyboard can reach now.
    [[nodiscard]] bool IsReachable(const GameObject& target) const;
    /// The controls a touch can reach now (the keyboard's targets) with their hit areas.
    [[nodiscard]] std::vector<ControlArea> Controls() const;
    /// The area a touch reaches `target` in: its rectangle, grown for a button to a finger's
    /// size (kept on screen at the canvas' edge).
    [[nodiscard]] ControlArea HitAreaOf(GameObject& target) const;

private:
    /// Moves and uses the keyboard's focus.
    void ProcessKeys(const InputState& input);
    /// Moves the keyboard's focus to `target` (null: nowhere); a text field left stops taking
    /// the typing, a text field reached starts.
    void MoveKeyTarget(GameObject* target);
    /// The reachable target nearest to the focus in the direction `step` (a unit vector), or
    /// null.
    [[nodiscard]] GameObject* Toward(Vec2 step) const;
    [[nodiscard]] Button* ButtonAt(Vec2 point) const;
    /// The usable button nearest to `point` whose finger-sized area holds it, drawn after
    /// `front` (in front of it; any when null), or null.
    [[nodiscard]] Button* NearButtonAt(Vec2 point, const GameObject* front) const;
    /// The least size of a touch target in canvas units now (0 while unknown).
    [[nodiscard]] float FingerUnits() const noexcept;
    /// The button under the point that is there but not interactable, or null.
    [[nodiscard]] Button* RefusingButtonAt(Vec2 point) const;
    World& m_world;
    Ref<Button> m_pressed;
    Ref<Button> m_refusing;
    Ref<InputField> m_focused;
    Ref<GameObject> m_keyTarget;
    bool m_blocked = false;
    bool m_keysClaimed = false;
    bool m_claimedNow = false;
};

}  // namespace platform
