#pragma once

#include <functional>

namespace platform {

/// Process-wide listeners of the application's life on the device: it goes to the background
/// (a phone's home screen or another app, a minimised or hidden window, a hidden page) and
/// comes back. The back ends report the changes to `World::SetInBackground`, which tells the
/// open scene's components first and these listeners after them. For what outlives scenes,
/// such as writing the profile out before the system may end a backgrounded game.
class Lifecycle final {
public:
    /// `background` is true on going to the background, false on coming back.
    using Listener = std::function<void(bool background)>;

    /// Adds a listener; returns its id for `RemoveListener`.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    /// Calls every listener in the order they were added (`World::SetInBackground` does this).
    static void Notify(bool background);
};

}  // namespace platform
