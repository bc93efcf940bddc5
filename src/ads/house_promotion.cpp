/*
 * Builds, afresh on every call, the texts and the two mini-game entries for the house ads; each
 * entry carries an id constant from the header, so an ad and the game refer to a mini-game by the
 * same string.
 */
#include "ads/house_promotion.hpp"

platform::Promotion HousePromotion() {
    platform::Promotion promotion;
    promotion.title = "Dorrik Krosh";
    promotion.features = {
        {"ui/hilo_hi", 250.0f, "Hi-Lo", "Guess five cards in a row and win five times your stake!", house::kHiLo},
        {"ui/wheel", 260.0f, "Free spin wheel", "Spin for free coins every time you open the wheel!", house::kSpinWheel},
    };
    promotion.clickedNote = "Hi-Lo and the free spin wheel are waiting for you on the main menu.";
    promotion.banner = "Dorrik Krosh: play Hi-Lo and spin the free wheel for coins!";
    promotion.box = "Dorrik Krosh - Hi-Lo and the free spin wheel";
    promotion.secondBanner = "Dorrik Krosh: Hi-Lo and the free spin wheel are waiting!";
    return promotion;
}
