#pragma once

#include "platform/core/world.hpp"

namespace scenes {

/// Builds the consent dialog under `parent` (null: a root of its own) and returns its object,
/// hidden: the main menu shows it while no consent answer is stored. The object carries the
/// `Orvex_PrivacyUpdater`; its children are the dimming layer and the panel with the text, the
/// privacy-policy button ("PrivacyPolicyButton") and the accept button ("AcceptButton"). The
/// privacy-policy address comes from resources/ads.json.
platform::GameObject* BuildPrivacyDialog(platform::World& world, platform::GameObject* parent);

}  // namespace scenes
