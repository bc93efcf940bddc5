#pragma once

#include "platform/core/types.hpp"

#include <functional>
#include <string>

namespace platform::web {

/// The game's page in the browser: the data folder kept in the page's IndexedDB, and the
/// few things the page shows around the game's canvas.
class WebPage final {
public:
    /// Waits until no other page of this browser holds `folder` (the page says so after a
    /// second), then creates it, mounts the IndexedDB file system on it and copies what the
    /// page kept there into it. `done` runs once that has finished (true) or failed (false: the
    /// browser keeps nothing for this page, and the game runs with what it writes this time).
    static void MountDataFolder(const std::string& folder, std::function<void(bool kept)> done);
    /// Copies the data folder out to IndexedDB after the file `name` in it was written or
    /// deleted. Calls made while a copy is under way are folded into one more copy after it,
    /// so the last state always gets there; until a copy holding the change is committed, the
    /// file is also kept in the page's local storage, and a page closed before then puts it
    /// back at its next visit.
    static void PersistDataFolder(const std::string& name);
    /// Calls the page's hook `hook` (a function of `Module.dorrikPage`) with one text, if the
    /// page has one by that name.
    static void Call(const std::string& hook, const std::string& argument);

    /// The screen's safe-area insets (the part a notch or a home bar covers) in CSS pixels.
    [[nodiscard]] static Insets SafeArea();
    /// Tells the page that the game's first frame is on screen.
    static void FirstFrameShown();
    /// Shows a message over the canvas instead of the game (the game could not start).
    static void ShowError(const std::string& message);
    /// Tells the page that the game has ended (the player quit): it offers to start again.
    static void GameEnded();
};

}  // namespace platform::web
