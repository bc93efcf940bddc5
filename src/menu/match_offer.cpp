#include "menu/match_offer.hpp"

#include "match/match_keeper.hpp"
#include "state/match_save.hpp"
#include "menu/orvex_main_menu.hpp"
#include "platform/screen_fade.hpp"
#include "platform/world.hpp"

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
        std::string where = "Your match at a table of " + std::to_string(save->seats);
        std::string stake = "; the prize is " + std::to_string(save->prize) + " coins.";
        if (save->ladder) {
            where = save->ladder->level > 0 ? "Your match of level " + std::to_string(save->ladder->level)
                                            : "Your survival run at table " + std::to_string(save->ladder->match);
            stake = ".";
        }
        message->text = where + " was interrupted. You hold " + std::to_string(cards) +
                        (cards == 1 ? " card" : " cards") + stake;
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
