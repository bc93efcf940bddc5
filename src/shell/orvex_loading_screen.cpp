#include "shell/orvex_loading_screen.hpp"

#include "ads/admanager.hpp"
#include "platform/services/screen_fade.hpp"
#include "shell/orvex_settings.hpp"
#include "state/match_save.hpp"
#include "shell/sound/orvex_sound_controller.hpp"

#include <functional>

// The bar moves by scaled deltaTime, so a time scale left at zero by an earlier scene would freeze
// it.
void Orvex_LoadingScreen::Awake() { world().SetTimeScale(1.0f); }

void Orvex_LoadingScreen::Start() {
    InitializeScene();
    // A match that goes on where it was interrupted opens at once: the player came back to
    // finish it, and an advertisement before it stands between them and their table.
    if (auto* ads = admanager::Instance(); ads != nullptr && PendingMatch::Get() == nullptr) {
        ads->ShowGenericVideoAd();
    }
    StartCoroutine(StartLevelLoad());
}

void Orvex_LoadingScreen::InitializeScene() {
    FadeDuration = Orvex_Settings::GetFadeDuration();
    if (GameManager::Instance()->IsSFXControllerAvailable()) {
        Orvex_SoundController::Instance()->PlayMusicLoop(SoundType::MenuMusic);
    }
}

void Orvex_LoadingScreen::InitializeAds() {}

platform::Task Orvex_LoadingScreen::StartLevelLoad() {
    co_await platform::WaitForSeconds(DelayTime);
    Async = world().LoadSceneAsync(TableScene(GameManager::Instance()->online));
    Async->allowSceneActivation = false;
    // The condition is built before the co_await: g++ 12 destroys a lambda temporary that
    // lives inside a co_await expression twice, which would release `load` once too often.
    std::function<bool()> loaded = [load = Async] { return load->isDone; };
    co_await platform::WaitUntil(std::move(loaded));
}

void Orvex_LoadingScreen::Update() {
    platform::Image* bar = LoadingBar.get();
    if (!Async || Async->isDone || bar == nullptr) {
        return;
    }
    const float fill = bar->fillAmount;
    world().MarkAnimating();
    // Below 0.8 the bar trails the real progress; from there it heads for full whatever the
    // progress, at five times the rate.
    if (fill < 0.8f) {
        bar->fillAmount = platform::Lerp(fill, Async->progress, world().deltaTime());
        return;
    }
    if (fill != 1.0f) {
        bar->fillAmount = platform::Lerp(fill, 1.0f, 5.0f * world().deltaTime());
    }
    // Lerp nears 1 without quite landing on it, hence 0.98. The flag starts ActivateLevel once
    // although Update keeps running.
    if (bar->fillAmount >= 0.98f && Async->progress >= 0.9f && !LevelLoadComplete) {
        LevelLoadComplete = true;
        StartCoroutine(ActivateLevel());
    }
}

platform::Task Orvex_LoadingScreen::ActivateLevel() {
    world().fade().Cover(FadeDuration);
    // The extra 0.2 seconds keeps the scene switch behind the finished cover.
    co_await platform::WaitForSeconds(FadeDuration + 0.2f);
    if (Async) {
        Async->allowSceneActivation = true;
    }
    world().fade().Uncover(FadeDuration);
}
