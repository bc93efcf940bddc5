#pragma once

// One registration function per scene builder file.
namespace scenes {

void RegisterSplashScreen();
void RegisterLoadingScreen();
void RegisterMainMenu();
void RegisterGamePlay();
void RegisterLevelSelection();
void RegisterLevelGamePlay();

}  // namespace scenes
