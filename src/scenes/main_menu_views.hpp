#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"

#include <array>
#include <functional>
#include <string>
#include <vector>

class Orvex_MainMenu;

/// Small view components of the main menu scene: they only mirror state into pictures and
/// labels, so every screen shows what the game state holds at this frame.
namespace scenes::main_menu {

/// Pops a dialog in each time it opens, and fades and shrinks it on the "close" trigger of
/// the animator on the same object.
class DialogPop final : public platform::Component {
public:
    void OnEnable() override;
    /// Wires the "close" trigger: the dialog fades out over `seconds`.
    void Bind(platform::Animator& animator, float seconds);

    platform::Ref<platform::GameObject> body;
    platform::Ref<platform::CanvasGroup> group;
};

/// Runs `action` each time its object is shown.
class OnShown final : public platform::Component {
public:
    void OnEnable() override {
        if (action) {
            action();
        }
    }

    std::function<void()> action;
};

/// Shows one of two pictures as a boolean reads: when the scene starts and on `Refresh`, which
/// whoever changes the boolean calls; never polled.
class SwitchView final : public platform::Component {
public:
    void Start() override { Refresh(); }
    void Refresh();

    std::function<bool()> read;
    platform::Ref<platform::Image> image;
    std::string onSprite;
    std::string offSprite;
};

/// Lays a settings panel's rows out in two columns of a finger's height each, on a wider panel,
/// while it is shown on a screen too small for the layout's one column of rows to take a
/// finger (a phone); elsewhere, and while it slides, the rows stand as the layout placed them.
class SettingsColumns final : public platform::Component {
public:
    void Update() override;
    /// Adds a row: its objects (icon, label, switch) as the layout placed them.
    void AddRow(const std::vector<platform::GameObject*>& parts);

    platform::Ref<platform::GameObject> panel;
    platform::Ref<platform::GameObject> closeButton;
    /// The distance between two rows of the layout, in canvas units.
    float rowPitch = 70.0f;
    /// Two columns: their distance from the panel's centre, the panel's width, the rows'
    /// pitch and the first row's height (the last row's finger clear of the reset button's).
    static constexpr float kColumnOffset = 440.0f;
    static constexpr float kWideWidth = 1840.0f;
    static constexpr float kWidePitch = 132.0f;
    static constexpr float kWideTop = 302.0f;
    /// How much higher the close button sits on the wider panel (clear of the first row).
    static constexpr float kCloseRise = 20.0f;

private:
    struct Part {
        platform::Ref<platform::GameObject> object;
        platform::Vec2 laidOut;
    };
    void Apply(bool columns);

    std::vector<std::vector<Part>> m_rows;
    platform::Vec2 m_panelSize;
    platform::Vec2 m_closeAt;
    int m_columns = -1;  // as last applied: -1 not yet, 0 the layout's, 1 two columns
};

/// Puts a highlight on the element whose index `selected` returns (hidden for none).
class SelectionView final : public platform::Component {
public:
    void Update() override;

    std::function<int()> selected;
    std::vector<platform::Ref<platform::GameObject>> items;
    platform::Ref<platform::GameObject> highlight;
};

/// One achievement: its progress text and whether it is reached, from the live profile.
struct Achievement {
    std::string title;
    std::function<int()> progress;
    int goal = 1;
    platform::Ref<platform::Text> progressLabel;
    platform::Ref<platform::Image> medal;
};

/// The achievement rows as the live profile has them: written when the scene starts and each
/// time the profile is shown anew (`Refresh`), never polled.
class AchievementsView final : public platform::Component {
public:
    void Start() override { Refresh(); }
    void Refresh();

    std::vector<Achievement> rows;
};

}  // namespace scenes::main_menu
