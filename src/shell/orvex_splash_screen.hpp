#pragma once

#include "platform/core/object.hpp"
#include "shell/init_listener.hpp"
#include "state/game_manager.hpp"

#include <memory>

/// The first screen of the application: plays the jingle, shows for `waitDuration` seconds
/// (or until a tap) and then fades to `NextScene`.
class Orvex_SplashScreen final : public platform::Component {
public:
    std::unique_ptr<InitListener> m_InitListener;
    float waitDuration = 0.0f;
    float fadeDuration = 0.0f;
    Scenes NextScene = Scenes::SplashScreen;

    /// Before the first frame: normal time, the settings' fade time and addresses, then `Splash`.
    void Start() override;
    /// The splash sequence: jingle, wait, queued fade to `NextScene`.
    platform::Task Splash();
    /// A tap on the splash fades to `NextScene` at once instead of after the wait.
    platform::Task EndAtTap();
    /// Takes the fade time from the settings again.
    void GetVariables();

private:
    void Leave();
    bool m_leaving = false;
};
