/*
 * Keeps what the game asked of the device in one process-wide record that the methods share
 * through State(). A vibration or address request is recorded first and then passed to its hook if
 * one is installed, so the record grows with or without a back end. Quitting only raises a flag,
 * which stays up until ClearQuit or ResetRecord lowers it.
 */
#include "platform/services/device.hpp"

#include "platform/services/log.hpp"

#include <cstdlib>
#include <ctime>

namespace platform {
namespace {

struct DeviceState {
    std::string model = [] {
        // Read once, when State() is first called; a later change of the variable has no effect,
        // while SetModel still replaces the text.
        const char* env = std::getenv("DORRIK_DEVICE_MODEL");
        return std::string(env != nullptr ? env : "Desktop");
    }();
    bool quit = false;
    bool appStore = true;
    int vibrations = 0;
    std::vector<std::string> urls;
    std::string today;
    Device::Hooks hooks;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

}  // namespace

const std::string& Device::Model() { return State().model; }
void Device::SetModel(std::string model) { State().model = std::move(model); }

std::string Device::Today() {
    if (!State().today.empty()) {
        return State().today;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return "1970-01-01";
    }
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

void Device::SetToday(std::string date) { State().today = std::move(date); }

void Device::Vibrate() {
    ++State().vibrations;
    if (State().hooks.vibrate) {
        State().hooks.vibrate();
    }
}

void Device::OpenURL(std::string_view url) {
    State().urls.emplace_back(url);
    Log::Info("open address: " + std::string(url));
    if (State().hooks.openUrl) {
        State().hooks.openUrl(url);
    }
}

bool Device::HasAppStore() noexcept { return State().appStore; }
void Device::SetHasAppStore(bool has) noexcept { State().appStore = has; }

void Device::Quit() { State().quit = true; }
bool Device::QuitRequested() noexcept { return State().quit; }
void Device::ClearQuit() noexcept { State().quit = false; }
int Device::VibrationCount() noexcept { return State().vibrations; }
// The live list, not a copy: later OpenURL calls and ResetRecord change what the caller sees.
const std::vector<std::string>& Device::OpenedURLs() noexcept { return State().urls; }

void Device::ResetRecord() noexcept {
    // The model text and the hooks are kept, so a back end stays installed.
    State().vibrations = 0;
    State().urls.clear();
    State().quit = false;
    State().appStore = true;
    State().today.clear();
}

void Device::SetHooks(Hooks hooks) { State().hooks = std::move(hooks); }

}  // namespace platform
