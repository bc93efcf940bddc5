#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"

#include <string>
#include <vector>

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

    void Start() override {}
    void Update() override {}
};
