#include "menu/match_offer.hpp"

#include "match/match_keeper.hpp"
#include "state/match_save.hpp"
#include "menu/orvex_main_menu.hpp"

#include <string>

using platform::GameObject;

void MatchOffer::Start() {
    const std::optional<MatchSave> save = MatchSaveFile::Load();
    if (!save) {
        Show(false);
        return;
    }
    const int cards = save->hands.empty() ? 0 : static_cast<int>(save->hands.front().size());
    if (message) {
        message->text = "Your match at a table of " + std::to_string(save->seats) + " was interrupted. You hold " +
                        std::to_string(cards) + (cards == 1 ? " card" : " cards") + "; the prize is " +
                        std::to_string(save->prize) + " coins.";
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
    PendingMatch::Arm(std::move(*save));
    owner->StartGame();
}

void MatchOffer::GiveUp() {
    if (Orvex_MainMenu* owner = menu.get()) {
        owner->ButtonPressed();
    }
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
