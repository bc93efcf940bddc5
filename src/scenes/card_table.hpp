#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"

#include <functional>
#include <string>

namespace scenes {

/// What a scene that hosts the lobby's card table changes about it: the level scene puts its
/// own title where the prize is shown, its own pause menu (it answers the back key itself) and
/// its own ways on from the result panel (no coins are won or lost there). The table itself,
/// its rules and timings are the same.
struct TableHost {
    std::string title;                ///< shown where the lobby's table shows the prize
    std::string leaveCaption;         ///< the pause menu's and result panel's way out
    std::function<void()> leave;
    std::function<void()> replay;     ///< the result's Play Again
    std::string nextCaption;          ///< the result panel's third button, hidden until shown
    std::function<void()> next;
    std::function<void()> pause;      ///< the pause button
    std::function<void()> settings;   ///< a settings button beside it

    // Filled in by the build.
    platform::Ref<platform::Text> verdict;        ///< the result panel's line under its title
    platform::Ref<platform::Text> replayNote;     ///< the line that says what Replay and Next do
    platform::Ref<platform::GameObject> nextButton;
};

/// Builds the card table of the "GamePlay_" scene into `world`; with a host, dressed for it.
void BuildCardTable(platform::World& world, TableHost* host);

}  // namespace scenes
