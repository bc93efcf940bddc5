#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The device: model text, one vibration pulse, opening an address in the system, quitting.
/// A back end installs the hooks that act for real; without them the calls are only recorded.
class Device final {
public:
    /// The model text, from the setting DORRIK_DEVICE_MODEL (default "Desktop").
    [[nodiscard]] static const std::string& Model();
    static void SetModel(std::string model);

    /// Today's local calendar date as "YYYY-MM-DD", from the system clock unless a date was set.
    [[nodiscard]] static std::string Today();
    /// Makes `Today` answer `date` (empty: the system clock again); for tests.
    static void SetToday(std::string date);

    static void Vibrate();
    static void OpenURL(std::string_view url);
    /// Whether the device has an app store to rate the game in and find our other games (a
    /// browser has none: the game then opens no store page). True unless the back end says.
    [[nodiscard]] static bool HasAppStore() noexcept;
    static void SetHasAppStore(bool has) noexcept;
    /// Asks the frame loop to end after the current frame.
    static void Quit();

    [[nodiscard]] static bool QuitRequested() noexcept;
    static void ClearQuit() noexcept;
    [[nodiscard]] static int VibrationCount() noexcept;
    [[nodiscard]] static const std::vector<std::string>& OpenedURLs() noexcept;
    /// Clears the record (and gives the device its app store back).
    static void ResetRecord() noexcept;

    struct Hooks {
        std::function<void()> vibrate;
        std::function<void(std::string_view)> openUrl;
    };
    static void SetHooks(Hooks hooks);
};

}  // namespace platform
