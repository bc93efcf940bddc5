#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"

#include <string>

/// The consent dialog of the main menu: a link to the privacy policy and an accept button that
/// stores the answers and closes the dialog.
class Orvex_PrivacyUpdater final : public platform::Component {
public:
    /// The dialog's animator; its trigger "close" plays the closing animation.
    platform::Ref<platform::Animator> privacy;
    /// The publisher's privacy-policy address (scene data; only http and https addresses open).
    std::string privacyPolicyUrl = "https://dorrik-krosh.example/privacy";

    /// Click cue, then the privacy policy in the system's browser; the dialog stays open.
    void OpenPrivacyUrl();
    /// The accept button: stores the consent answers and closes the dialog.
    void UpdateConsent();
    /// Declines personalised advertising: the answer is kept as an accept is, the ad networks
    /// are told, and the ads shown stay the house's own, chosen from no data of the player.
    void DeclineConsent();
    /// Closes the dialog without an answer (the back key): nothing is stored.
    void Dismiss();
    /// Waits half a second, then hides the dialog.
    platform::Task closeprivacy();
    /// Keeps the answer (accept or decline), tells the ad networks and closes the dialog.
    void Answer(bool accept);
    /// The click cue.
    void ButtonPressed();
};
