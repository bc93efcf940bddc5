#pragma once

#include "platform/core/object.hpp"

/// Scene data for the banners a screen wants: which corner banners and whether a box banner
/// (at `bannerBoxPos`, numbered as the facade's `showBoxBanner`). Nothing acts on it yet; the
/// screens ask the facade directly.
class NewBannerHandler final : public platform::Component {
public:
    bool bannerBottomLeft = false;
    bool bannerBottomRight = false;
    bool bannerTopLeft = false;
    bool bannerTopRight = false;
    bool BannerBox = false;
    int bannerBoxPos = 0;

    /// Runs when the screen becomes active; intentionally leaves the banners as they are.
    void OnEnable() override;
    /// Runs when the screen goes inactive; intentionally leaves the banners as they are.
    void OnDisable() override;
};
