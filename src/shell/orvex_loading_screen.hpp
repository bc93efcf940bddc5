#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "state/game_manager.hpp"

#include <memory>
#include <string>

/// The screen between the lobby and the card table: loads the table scene in the
/// background with its activation held, runs the progress bar, then activates the
/// scene under a fade once both the bar and the load are nearly done.
class Orvex_LoadingScreen final : public platform::Component {
public:
    /// The table scene opened for `GameManager::online` (non-zero: the second table).
    [[nodiscard]] static const char* TableScene(int online) noexcept { return online != 0 ? "GamePlay_ 2" : "GamePlay_"; }

    float DelayTime = 0.0f;
    platform::Ref<platform::Image> LoadingBar;
    bool EnableAd = false;
    float FadeDuration = 0.5f;
    std::shared_ptr<platform::AsyncLoad> Async;
    bool LevelLoadComplete = false;
    Scenes CurrentScene = Scenes::SplashScreen;
    std::string nextlevel;

    /// When created: normal time, whatever the previous scene left.
    void Awake() override;
    /// Before the first frame: scene set-up, an interstitial if one is ready, the load.
    void Start() override;
    /// Each frame: moves the bar and starts the activation when both bar and load are done.
    void Update() override;

    void InitializeScene();
    void InitializeAds();
    /// Waits `DelayTime`, starts the held background load and waits for it to complete.
    platform::Task StartLevelLoad();
    /// Covers, releases the held scene, uncovers.
    platform::Task ActivateLevel();
};
