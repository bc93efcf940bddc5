/*
 * Offers to resume an interrupted match from the save that MatchSaveFile keeps. Start reads the
 * save and either hides the question or fills in its text and shows it; ContinueMatch, GiveUp and
 * Close are its answers. Nothing read in Start is held, so ContinueMatch loads the save again
 * before handing it to PendingMatch.
 */
#include "menu/match_offer.hpp"

#include "match/match_keeper.hpp"
#include "state/match_save.hpp"
#include "menu/orvex_main_menu.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"

#include <string>

using platform::GameObject;

void MatchOffer::Start() {
    // Noted before Load, because loading can pay out an ended match; a changed balance afterwards
    // means the menu's labels are stale.
    const int coins = SaveData::Instance()->UserCoins;
    const std::optional<MatchSave> save = MatchSaveFile::Load();
    if (Orvex_MainMenu* owner = menu.get(); owner != nullptr && SaveData::Instance()->UserCoins != coins) {
        owner->SetupProfileData();  // an ended match's prize was paid only now
    }
    if (!save) {
        Show(false);
        return;
    }
    const int cards = save->hands.empty() ? 0 : static_cast<int>(save->hands.front().size());
    if (message) {
        std::string where = save->daily.empty() ? "Your match at a table of " + std::to_string(save->seats)
                                                 : "Your daily deal of " + save->daily;
        if (save->ladder) {
            where = save->ladder->level > 0 ? "Your match of level " + std::to_string(save->ladder->level)
                                            : "Your survival run at table " + std::to_string(save->ladder->match);
        }
        std::string text = where + " was interrupted" +
                           (save->dealing ? std::string(" before its deal.")
                                          : ". You hold " + std::to_string(cards) + (cards == 1 ? " card" : " cards"));
        // Only a plain table names its prize. With 4 seats, 7 cards and a prize of 300 the text
        // ends "You hold 7 cards; the prize is 300 coins."; a daily or ladder match ends after the
        // cards.
        if (!save->ladder && save->daily.empty()) {
            text += (save->dealing ? " The prize is " : "; the prize is ") + std::to_string(save->prize) + " coins.";
        } else if (!save->dealing) {
            text += ".";
        }
        message->text = std::move(text);
    }
    Show(true);
}

void MatchOffer::ContinueMatch() {
    std::optional<MatchSave> save = MatchSaveFile::Load();
    Show(false);
    Orvex_MainMenu* owner = menu.get();
    if (!save || owner == nullptr) {
        return;
    }
    owner->ButtonPressed();
    // Read before the save is moved into PendingMatch, since a moved-from save no longer tells
    // reliably which table it belongs to.
    const bool levelTable = save->ladder.has_value();
    PendingMatch::Arm(std::move(*save));
    if (!levelTable) {
        owner->StartGame();
        return;
    }
    // A level's or a survival run's match goes back to the level table, as the level selection
    // opens it.
    owner->StartLoadNextScene = true;
    world()
        .fade()
        .Cover(owner->FadeDuration)
        .LoadScene(SceneName(Scenes::GamePlay))
        .Uncover(owner->FadeDuration);
}

void MatchOffer::GiveUp() {
    if (Orvex_MainMenu* owner = menu.get()) {
        owner->ButtonPressed();
    }
    // The match is forgotten even when the menu reference is empty; only the button cue depends on
    // it.
    MatchKeeper::Forget();
    Show(false);
}

void MatchOffer::Close() {
    if (Orvex_MainMenu* owner = menu.get()) {
        owner->ButtonPressed();
    }
    Show(false);
}

bool MatchOffer::IsOpen() const noexcept { return root && root->ActiveSelf(); }

void MatchOffer::Show(bool shown) {
    if (GameObject* r = root.get()) {
        r->SetActive(shown);
    }
}
