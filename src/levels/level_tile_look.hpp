#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"

namespace levels {

/// The look of a level tile on the selection screen: a lock over it and a grey tile while the
/// level is locked, and the best place the level was passed with under its number. The
/// selection screen decides the lock and tells it (`ShowLocked`); nothing is polled.
class LevelTileLook final : public platform::Component {
public:
    platform::Ref<platform::Image> tile;
    platform::Ref<platform::Image> lockIcon;
    /// The best place this tile's level was passed with ("1st"), empty while never passed.
    platform::Ref<platform::Text> best;
    int level = 0;

    void Start() override;
    /// Shows the tile locked (grey, with the lock) or open.
    void ShowLocked(bool locked);

    static constexpr const char* kOpenSprite = "ui/button_blue";
    static constexpr const char* kLockedSprite = "ui/button_grey";
};

}  // namespace levels
