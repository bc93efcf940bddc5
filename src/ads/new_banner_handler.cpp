#include "ads/new_banner_handler.hpp"

// The banners belong to the facade and outlive screens, so a screen coming and going leaves them alone.
void NewBannerHandler::OnEnable() {}

void NewBannerHandler::OnDisable() {}
