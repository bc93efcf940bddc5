/*
 * Takes a wheel through one spin and its payout. SpinNow draws a step and starts StopSpin, which
 * shrinks RotateGap while Update adds it to the wheel's rotation each frame. Once the wheel rests,
 * TriggerDetectNow lets the needle answer through ShowPrize, and CollectPrize credits that amount.
 */
#include "minigames/spinner_script.hpp"

#include "ads/admanager.hpp"
#include "match/coins.hpp"
#include "menu/orvex_main_menu.hpp"
#include "platform/services/random.hpp"
#include "platform/core/tween.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"

using platform::GameObject;

namespace {

constexpr platform::Vec2 kBaseShown{0.0f, 0.0f};
constexpr platform::Vec2 kBaseLowered{0.0f, -250.0f};
constexpr float kSlowDownStep = 0.5f;
constexpr float kSlowDownWait = 0.05f;

}  // namespace

void SpinnerScript::OnEnable() {
    TriggerDetectNow = false;
    canspin = true;
    if (GameObject* base = SpinnerBase.get()) {
        world().tweens().AnchorPos(*base, kBaseShown, 0.4f);
    }
}

void SpinnerScript::Update() {
    if (StartRotation) {
        if (GameObject* wheel = InnerSpinner.get()) {
            wheel->localRotation += RotateGap;
            world().MarkAnimating();
        }
    }
}

void SpinnerScript::OnDisable() {
    // Deactivation has stopped the slowing sequence; without this the wheel would go on
    // turning at its last step when the screen opens again.
    if (StartRotation) {
        StartRotation = false;
        RotateGap = 0.0f;
        TriggerDetectNow = false;
    }
}

void SpinnerScript::SpinNow() {
    if (!canspin) {
        return;
    }
    StartRotation = true;
    RotateGap = static_cast<float>(platform::Random::Range(25, 35));
    StartCoroutine(StopSpin());
    // Stays down until OnEnable raises it, so a second press during or after the spin does
    // nothing.
    canspin = false;
}

platform::Task SpinnerScript::StopSpin() {
    // A step of 30 takes 60 rounds of 0.5 with 60 waits of 0.05 s, so about 3 s. Halves are exact
    // in a float, so a whole starting step ends at exactly 0.
    while (RotateGap > 0.0f) {
        RotateGap -= kSlowDownStep;
        co_await platform::WaitForSeconds(kSlowDownWait);
    }
    // The turning ends before the needle may read, so the segment it finds is the final one.
    StartRotation = false;
    TriggerDetectNow = true;
}

void SpinnerScript::ShowPrize(int prize) {
    prizeGot = prize;
    m_prizeWaiting = true;
    if (platform::Text* label = SpinPrize.get()) {
        label->text = std::to_string(prize);
    }
    if (platform::Text* label = SpinPrize2.get()) {
        label->text = std::to_string(prize);
    }
    if (GameObject* base = SpinnerBase.get()) {
        world().tweens().AnchorPos(*base, kBaseLowered, 1.0f);
    }
    if (platform::Animator* animator = closeButton.get()) {
        animator->SetTrigger("close");
    }
}

void SpinnerScript::CollectPrize() {
    m_prizeWaiting = false;
    // The draw decides only about the advertisement; the prize is credited below either way.
    if (platform::Random::Range(1, 3) == 2) {
        if (auto* ads = admanager::Instance()) {
            ads->ShowGenericVideoAd();
        }
    }
    SaveData* profile = SaveData::Instance();
    profile->UserCoins = Coins::Add(profile->UserCoins, prizeGot);
    SaveLoadManager::SaveGame();
    SaveLoadManager::LoadGame();
    if (Orvex_MainMenu* menu = Orvex_MainMenu::Instance()) {
        menu->SetupProfileData();
    }
}
