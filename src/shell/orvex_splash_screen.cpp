#include "shell/orvex_splash_screen.hpp"

#include "platform/services/log.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/core/world.hpp"
#include "shell/orvex_settings.hpp"
#include "shell/sound/orvex_sound_controller.hpp"

void Orvex_SplashScreen::Start() {
    m_InitListener = std::make_unique<InitListener>();
    world().SetTimeScale(1.0f);
    fadeDuration = Orvex_Settings::GetFadeDuration();
    Orvex_Settings::InitializeMaster();
    StartCoroutine(Splash());
}

platform::Task Orvex_SplashScreen::Splash() {
    if (GameManager::Instance()->IsSFXControllerAvailable()) {
        Orvex_SoundController::Instance()->PlaySingleSFX(SoundType::GameSplash);
    }
    platform::Log::Info("changingscene1");
    co_await platform::WaitForSeconds(waitDuration);
    platform::Log::Info("changingscene");
    world().fade().Cover(fadeDuration).LoadScene(SceneName(NextScene)).Uncover(fadeDuration);
    platform::Log::Info("changed");
}

void Orvex_SplashScreen::GetVariables() { fadeDuration = Orvex_Settings::GetFadeDuration(); }
