#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"

#include <string>
#include <vector>

// The kit's components that carry no behaviour: scenes may hold them, and none of them
// changes anything when it starts or on any frame.

/// In-app purchase hook of the kit; the game sells nothing, so it only marks the scene.
class Orvex_InAppController final : public platform::Component {};

/// Notification hook of the kit; the game schedules no notifications.
class Orvex_NotificationManager final : public platform::Component {};

/// Store hook of the kit; the game has no store screen.
class Orvex_StoreManager final : public platform::Component {};

/// Player-selection hook of the kit's level mode; the card game picks no players.
class Orvex_PlayerSelection final : public platform::Component {};

/// Screen-capture hook of the kit; nothing is captured.
class TinyScreenCapture final : public platform::Component {};

/// Second splash display of the kit; it does nothing when it starts or each frame.
class Orvex_SplashDisplay1 final : public platform::Component {
public:
    void Start() override;
    void Update() override;
};

/// Sign-in hook of the kit; the game signs in to nothing.
class authentization final : public platform::Component {
public:
    void Start() override;
    void Update() override;
};

/// The kit's opponent-search panel data: a timer label and the seats' pictures. The card
/// table seats its computer players at once, so nothing reads these fields.
class searchingForOpponents final : public platform::Component {
public:
    float totalTimeSpent = 0.0f;
    platform::Ref<platform::Text> TimeSpentText;
    platform::Ref<platform::Image> UserProfileIcon;
    platform::Ref<platform::Image> Computer1ProfileIcon;
    platform::Ref<platform::Image> Computer2ProfileIcon;
    platform::Ref<platform::Image> Computer3ProfileIcon;
    std::vector<std::string> IconsforComputer1;
    std::vector<std::string> IconsforComputer2;
    std::vector<std::string> IconsforComputer3;

    void Start() override;
    void Update() override;
};
