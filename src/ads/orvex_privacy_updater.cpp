/*
 * Drives the consent dialog from its buttons. Accept and decline share one path, which passes the
 * answer to the ad adapter, marks the question as answered and closes the dialog. Dismissing
 * closes it the same way but stores nothing, while opening the policy leaves it up.
 */
#include "ads/orvex_privacy_updater.hpp"

#include "ads/admob_ads.hpp"
#include "platform/services/device.hpp"
#include "platform/services/log.hpp"
#include "platform/services/prefs.hpp"
#include "platform/widgets/toast.hpp"
#include "state/game_manager.hpp"
#include "shell/sound/orvex_sound_controller.hpp"

#include <string_view>

namespace {

bool IsWebAddress(std::string_view url) { return url.starts_with("https://") || url.starts_with("http://"); }

}  // namespace

void Orvex_PrivacyUpdater::OpenPrivacyUrl() {
    ButtonPressed();
    // The address comes from data files; only a web page may be handed to the system.
    if (!IsWebAddress(privacyPolicyUrl)) {
        platform::Log::Warning("Privacy policy address is not a web address: " + privacyPolicyUrl);
        platform::Toast::Show("The privacy policy cannot be opened on this device.");
        return;
    }
    platform::Device::OpenURL(privacyPolicyUrl);
    platform::Toast::Show("The privacy policy opens in your web browser.");
}

void Orvex_PrivacyUpdater::UpdateConsent() { Answer(true); }

void Orvex_PrivacyUpdater::DeclineConsent() { Answer(false); }

void Orvex_PrivacyUpdater::Answer(bool accept) {
    ButtonPressed();
    if (platform::Animator* animator = privacy.get()) {
        animator->SetTrigger("close");
    }
    if (AdmobAds* ads = AdmobAds::Instance()) {
        ads->SetUserConsent(accept);
        ads->SetCCPAConsent(accept);
    }
    // Records that an answer was given, not which one: a decline writes 1 too. The answer itself
    // goes through the adapter above.
    platform::Prefs::SetInt("Privacy", 1);
    StartCoroutine(closeprivacy());
}

void Orvex_PrivacyUpdater::Dismiss() {
    ButtonPressed();
    if (platform::Animator* animator = privacy.get()) {
        animator->SetTrigger("close");
    }
    StartCoroutine(closeprivacy());
}

platform::Task Orvex_PrivacyUpdater::closeprivacy() {
    // The object stays active during the wait so the closing animation can play; deactivating it
    // at once would cut that short.
    co_await platform::WaitForSeconds(0.5f);
    gameObject().SetActive(false);
}

void Orvex_PrivacyUpdater::ButtonPressed() {
    if (GameManager::Instance()->IsSFXControllerAvailable()) {
        Orvex_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
    }
}
