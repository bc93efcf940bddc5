/*
 * Gives three scene components empty start and frame hooks, so they change nothing.
 */
#include "shell/kit_components.hpp"

void Orvex_SplashDisplay1::Start() {}
void Orvex_SplashDisplay1::Update() {}

void authentization::Start() {}
void authentization::Update() {}

void searchingForOpponents::Start() {}
void searchingForOpponents::Update() {}
