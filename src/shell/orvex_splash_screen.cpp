/*
 * Ends the splash by whichever comes first, a timer or a tap. `Start` launches one coroutine for
 * each, and both finish in `Leave`, where a shared flag lets only the first queue the scene
 * change.
 */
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
    StartCoroutine(EndAtTap());
}

platform::Task Orvex_SplashScreen::Splash() {
    if (GameManager::Instance()->IsSFXControllerAvailable()) {
        Orvex_SoundController::Instance()->PlaySingleSFX(SoundType::GameSplash);
    }
    platform::Log::Info("changingscene1");
    co_await platform::WaitForSeconds(waitDuration);
    platform::Log::Info("changingscene");
    Leave();
    platform::Log::Info("changed");
}

platform::Task Orvex_SplashScreen::EndAtTap() {
    // `m_leaving` is tested too, so this wait also ends once the timer has left; the `Leave` that
    // follows then returns at once.
    co_await platform::WaitUntil([this] { return m_leaving || world().input().pointerUp; }, "a tap on the splash");
    Leave();
}

void Orvex_SplashScreen::Leave() {
    if (m_leaving) {
        return;
    }
    // Set before the fade is queued, so a second caller cannot load the scene twice.
    m_leaving = true;
    world().fade().Cover(fadeDuration).LoadScene(SceneName(NextScene)).Uncover(fadeDuration);
}

void Orvex_SplashScreen::GetVariables() { fadeDuration = Orvex_Settings::GetFadeDuration(); }
