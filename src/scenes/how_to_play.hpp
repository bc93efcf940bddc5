#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"

#include <vector>

/// The "How to play" pages: short illustrated pages that teach the rules, drawn from the
/// game's own card and table art. Shared by the main menu and the table's pause menu.
namespace scenes {

/// Turns the pages of a How to play panel: the next and previous buttons, a swipe across the
/// panel, the Left and Right keys. The back key is the panel owner's (the main menu's panel
/// stack, the table's match handler). Needs no game time, so it also turns pages while the
/// game is paused.
class HowToPlay final : public platform::Component {
public:
    /// Every frame while shown: swipes and keys.
    void Update() override;

    /// Shows the panel at its first page.
    void Open();
    /// Hides the panel (and runs `onClose`).
    void Close();
    void Next();
    void Previous();
    void ShowPage(int index);
    [[nodiscard]] int Page() const noexcept { return m_page; }
    [[nodiscard]] int PageCount() const noexcept { return static_cast<int>(pages.size()); }
    /// Whether the panel is on screen (active and inside the canvas).
    [[nodiscard]] bool Shown() const;

    /// The object shown and hidden by `Open` and `Close` (the panel itself when empty).
    platform::Ref<platform::GameObject> root;
    /// The panel whose position tells whether it is on screen.
    platform::Ref<platform::GameObject> panel;
    std::vector<platform::Ref<platform::GameObject>> pages;
    std::vector<platform::Ref<platform::Image>> dots;
    platform::Ref<platform::Button> previousButton;
    platform::Ref<platform::Button> nextButton;
    std::function<void()> onClose;

    /// Canvas units the pointer must travel sideways for a swipe.
    static constexpr float kSwipeDistance = 140.0f;

private:
    void Refresh();

    int m_page = 0;
    bool m_wasShown = false;
    bool m_swiping = false;
    platform::Vec2 m_swipeFrom;
};

/// Builds the pages and the page controls inside `panel` (at least 1400x860) and returns the
/// pager. `root` is what opening and closing show and hide (null: the caller shows the panel).
HowToPlay* BuildHowToPlayPages(platform::World& world, platform::GameObject* panel, platform::GameObject* root);

/// A full-canvas How to play overlay (inactive until opened) under `canvas`, with its own
/// dimming layer and close button.
HowToPlay* BuildHowToPlayOverlay(platform::World& world, platform::GameObject* canvas);

}  // namespace scenes
