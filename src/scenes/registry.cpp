/*
 * Runs the scene registration functions one after another, behind a static flag that makes repeat
 * calls return at once.
 */
#include "scenes/registry.hpp"

#include "scenes/scene_list.hpp"

namespace scenes {

void RegisterAll() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    RegisterSplashScreen();
    RegisterLoadingScreen();
    RegisterMainMenu();
    RegisterGamePlay();
    RegisterLevelSelection();
    RegisterLevelGamePlay();
}

}  // namespace scenes
