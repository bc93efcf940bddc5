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

/// Shows one of two pictures as a boolean reads.
class SwitchView final : public platform::Component {
public:
    void Update() override;

    std::function<bool()> read;
    platform::Ref<platform::Image> image;
    std::string onSprite;
    std::string offSprite;
};

/// Copies the text of another label.
class MirrorText final : public platform::Component {
public:
    void Update() override;

    platform::Ref<platform::Text> source;
    platform::Ref<platform::Text> target;
    std::string prefix;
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

/// Keeps the achievement rows up to date with the live profile.
class AchievementsView final : public platform::Component {
public:
    void Update() override;

    std::vector<Achievement> rows;
};

}  // namespace scenes::main_menu
