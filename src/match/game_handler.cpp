#include "match/game_handler.hpp"

#include "ads/admanager.hpp"
#include "ads/reward_receivers.hpp"
#include "match/coins.hpp"
#include "match/match_keeper.hpp"
#include "adnetworks/panels.hpp"
#include "platform/services/device.hpp"
#include "platform/core/input.hpp"
#include "platform/services/log.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/widgets/toast.hpp"
#include "platform/core/tween.hpp"
#include "platform/core/world.hpp"
#include "platform/widgets/number_text.hpp"
#include "players/opponent_ai.hpp"
#include "profile/experience.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "profile/statistics.hpp"
#include "rules/trick.hpp"
#include "state/daily_deal.hpp"
#include "state/game_manager.hpp"
#include "state/opponent_level.hpp"
#include "shell/sound/orvex_sound_controller.hpp"
#include "state/table_settings.hpp"
#include "table/hand.hpp"
#include "table/setup_table.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

using platform::GameObject;
using platform::Ref;

platform::Ref<GameHandler> GameHandler::instance;

namespace {

GameHandler::MatchEndObserver& Observer() {
    // A function-local static is built on first use, so an observer can be set before any handler
    // exists.
    static GameHandler::MatchEndObserver observer;
    return observer;
}

void SetLabel(platform::Text* label, std::string text) {
    if (label != nullptr) {
        label->text = std::move(text);
    }
}

/// The user's place in the ended match.
Statistics::Place UserPlace(const GameObject* winner1, const GameObject* winner2, const GameObject* dorrik) {
    if (IsUser(winner1)) {
        return Statistics::Place::First;
    }
    if (IsUser(winner2)) {
        return Statistics::Place::Second;
    }
    // Neither covers a user who is not among the first two out and does not end as the Dorrik,
    // such as the third player out of four.
    return IsUser(dorrik) ? Statistics::Place::Dorrik : Statistics::Place::Neither;
}

int SeatsAtTable() {
    const setupTable* table = setupTable::Instance();
    return table != nullptr ? table->playersAmount : 4;
}

std::string OpponentsLevelName() { return bots::LevelName(OpponentLevel::ToBots(OpponentLevel::Current())); }

/// Counts the finished match in the live statistics, with the user's place in it.
void RecordStatistics(Statistics::Place place) {
    Statistics& statistics = Statistics::Live();
    statistics.RecordMatch(SeatsAtTable(), OpponentsLevelName(), place);
    if (place == Statistics::Place::First || place == Statistics::Place::Second) {
        statistics.AddCoinsWon(GameManager::Instance()->PrizeAmount);
    }
}

/// What the window says when a result could not be saved.
constexpr const char* kUnsavedNote = "The game could not save. Your coins are kept and saved again later.";

/// The ended match's result as it is kept until it is paid: what it pays and what the profile
/// and the statistics were before it.
MatchSave::Result ResultToPay(Statistics::Place place) {
    const SaveData* profile = SaveData::Instance();
    MatchSave::Result result;
    result.place = place;
    result.seats = SeatsAtTable();
    result.level = OpponentsLevelName();
    result.prize = GameManager::Instance()->PrizeAmount;
    result.coins = profile->UserCoins;
    result.won = profile->gameWon;
    result.lost = profile->gameLoses;
    result.matches = Statistics::Live().all.matches;
    result.played = profile->GamePlayed;
    return result;
}

/// "+300" or "-50"; nothing won or lost (a table for no entry) is a plain "0", never "-0".
std::string Signed(char sign, int amount) { return amount == 0 ? "0" : std::string(1, sign) + std::to_string(amount); }

template <SoundType Cue, bool Extra>
void PlayCue() {
    // The controller's Instance is used only after this check, so a scene without sound simply
    // stays silent.
    if (!GameManager::Instance()->IsSFXControllerAvailable()) {
        return;
    }
    if constexpr (Extra) {
        Orvex_SoundController::Instance()->ExtraSingleSFX(Cue);
    } else {
        Orvex_SoundController::Instance()->PlaySingleSFX(Cue);
    }
}

/// Where the pause panel slides to when it opens and when it closes.
constexpr platform::Vec2 kPauseShown{-341.0f, 0.0f};
constexpr platform::Vec2 kPauseHidden{-1275.0f, 0.0f};

}  // namespace

GameHandler* GameHandler::Instance() {
    // The cached reference is used while it resolves; once it is empty the world is searched
    // again. The result is null when there is no world or it holds no handler, so callers have to
    // check it.
    if (GameHandler* cached = instance.get()) {
        return cached;
    }
    if (!platform::World::Exists()) {
        return nullptr;
    }
    instance = platform::World::Current().FindObjectOfType<GameHandler>();
    return instance.get();
}

void GameHandler::SetMatchEndObserver(MatchEndObserver observer) { Observer() = std::move(observer); }

std::span<const platform::NamedMethod> GameHandler::NamedMethods() const {
    // These strings are the names used by Invoke and CancelInvoke, so renaming one means changing
    // both places. The array is static because the returned span only points at it.
    static const std::array<platform::NamedMethod, 2> methods{
        platform::Method<&GameHandler::HideKroshScreen>("HideKroshScreen"),
        platform::Method<&GameHandler::setTimeScalezero>("setTimeScalezero"),
    };
    return methods;
}

void GameHandler::Awake() {
    // The table runs at the chosen speed from its first frame.
    world().SetTimeScale(TableSettings::SpeedFactor());
    Ref<GameHandler> self = this;
    // The reward may be reported after this handler is gone, so the callback goes through a Ref
    // and OnDestroy unregisters it.
    RewardReceivers::Register(RewardReceivers::kMatchDoubleReward, *this, [self] {
        if (GameHandler* handler = self.get()) {
            handler->GiveReward();
        }
    });
}

void GameHandler::OnDestroy() {
    RewardReceivers::Unregister(RewardReceivers::kMatchDoubleReward, *this);
    // The time scale belongs to the world, not to this object. If the handler goes away under an
    // ad, nothing else here would undo the freeze, so the saved scale is put back.
    if (m_heldByAd) {
        m_heldByAd = false;
        world().SetTimeScale(m_scaleBeforeAd);
    }
}

void GameHandler::Update() {
    // The ad state is refreshed first, so the back key in the same frame sees the current
    // m_heldByAd.
    HoldTimeUnderAd();
    AnswerBackKey();
}

void GameHandler::HoldTimeUnderAd() {
    // A full-screen ad hides the table: its game time waits, as under the pause menu, so no
    // card is dealt or played unseen; it runs on when the ad is gone.
    const bool covered = platform::AdPanel::AnyOpen();
    // Acts only when the ad state changes. Saving the scale on each covered frame would store the
    // 0 set in the first one, and the table would stay frozen after the ad. If the pause menu had
    // already stopped time, the saved 0 keeps it stopped.
    if (covered && !m_heldByAd) {
        m_heldByAd = true;
        m_scaleBeforeAd = world().timeScale();
        world().SetTimeScale(0.0f);
    } else if (!covered && m_heldByAd) {
        m_heldByAd = false;
        world().SetTimeScale(m_scaleBeforeAd);
    }
}

void GameHandler::AnswerBackKey() {
    if (!AnswersBackKey || !platform::Input::BackKeyDown() || m_heldByAd || world().fade().Busy()) {
        return;
    }
    // One press closes one layer, from the topmost down: the question, then the rules, then the
    // result screen, and only then the pause menu is toggled. The first two branches play the
    // click themselves; the methods called by the others play it on their own.
    if (platform::ConfirmDialog* question = LeaveConfirm.get(); question != nullptr && question->IsOpen()) {
        ButtonPressed();
        question->Cancel();
    } else if (GameObject* rules = RulesPanel.get(); rules != nullptr && rules->ActiveInHierarchy()) {
        ButtonPressed();
        rules->SetActive(false);
    } else if (GameObject* result = GameCompletePanel.get(); result != nullptr && result->ActiveInHierarchy()) {
        GotoHomeScreen();
    } else if (GamePaused) {
        ClosePauseMenu();
    } else {
        OpenPauseMenu();
    }
}

void GameHandler::Start() {
    GameManager* gm = GameManager::Instance();
    SetLabel(TotalBetAmount.get(), std::to_string(gm->PrizeAmount));

    if (!MatchKeeper::SaveUnsaved()) {
        // A new match would take the place of the result that is not saved yet.
        platform::Toast::Show(kUnsavedNote, 6.0f);
        LeaveTable("MainMenu");
        return;
    }
    if (PendingMatch::Get() == nullptr) {
        // The fee is paid and the match counted before a card is dealt: leaving early refunds nothing.
        SaveData* profile = SaveData::Instance();
        if (!CanPayEntry()) {
            // Every way to the table checks the balance first; a table reached without the coins
            // is left unpaid rather than taking the balance below zero.
            platform::Log::Error("table: the entry of " + std::to_string(gm->EntryFee) + " coins is more than the " +
                                 std::to_string(profile->UserCoins) + " coins of the profile; back to the main menu");
            LeaveTable("MainMenu");
            return;
        }
        // The table is kept before the entry is saved, for the profile as it will stand: a kill
        // between the two leaves a table the next start refuses, and the entry unpaid.
        MatchSave::Owner owner = MatchSave::Owner::Now();
        owner.played = Coins::Add(profile->GamePlayed, 1);
        owner.coins = Coins::Sub(profile->UserCoins, gm->EntryFee);
        if (MatchKeeper* keeper = world().FindObjectOfType<MatchKeeper>()) {
            keeper->KeepDealing(owner, Statistics::Live().coinsLost);
        }
        profile->GamePlayed = owner.played;
        profile->UserCoins = owner.coins;
        SaveLoadManager::SaveGame();
        Statistics::Live().AddCoinsLost(gm->EntryFee);
        Statistics::Save();
    }
    // A continued match paid its fee and was counted when it first opened.

    SetupVariables();
}

void GameHandler::SetupVariables() {
    const GameManager* gm = GameManager::Instance();
    SetLabel(BetAmount.get(), std::to_string(gm->BetAmount));
    // Only a label is computed here: a bet of 100 shows 300 with five players and 200 otherwise.
    // The payout itself uses PrizeAmount.
    const int factor = gm->Gameplayers == GamePlayers::Five ? 3 : 2;
    SetLabel(TotalPrizeFor1st.get(), std::to_string(Coins::Mul(factor, gm->BetAmount)));
}

void GameHandler::ShowGameCompletePAnel() {
    if (m_matchEnded) {
        // The match ends once. The table may still report a last player going out in the
        // same trick and name a `Dorrik` again; the result already paid and saved stands.
        Winner1 = m_winner1;
        Winner2 = m_winner2;
        Dorrik = m_dorrik;
        return;
    }
    win = true;
    if (AwaitsServerResult && !m_serverResult) {
        // Nothing plays on; the result is named when the server's comes.
        m_endWaiting = true;
        return;
    }
    m_endWaiting = false;
    m_matchEnded = true;

    if (m_serverResult) {
        Winner1 = m_serverWinner1;
        Winner2 = m_serverWinner2;
        Dorrik = m_serverDorrik;
    } else if (setupTable* table = setupTable::Instance()) {
        const auto& order = table->PositionHolders;
        if (!order.empty()) {
            Winner1 = order[0];
        }
        if (order.size() >= 2) {
            Winner2 = order[1];
        }
    }

    if (Dorrik) {
        platform::Log::Info("Our dorrik is:" + Dorrik->name);
    } else if (!m_serverResult) {
        DecideWinnersAndDorrik();
    }
    m_winner1 = Winner1;
    m_winner2 = Winner2;
    m_dorrik = Dorrik;

    // Until the result is paid and saved, the kept match is its result: a game killed while
    // paying pays what is missing at its next start, and nothing twice.
    const Statistics::Place place = UserPlace(Winner1.get(), Winner2.get(), Dorrik.get());
    MatchKeeper::KeepResult(ResultToPay(place));
    setupWinnersDetails();
    // The profile's level follows the experience, which the statistics keep.
    const std::int64_t pointsBefore = Statistics::Live().experiencePoints;
    const std::int64_t pointsAfter = pointsBefore + experience::ForMatch(place, OpponentsLevelName());
    SaveData* profile = SaveData::Instance();
    profile->Level = experience::LevelOf(pointsAfter);
    // The frame does not wait for the disk: the kept result goes once both writes are on it.
    std::optional<platform::WriteTicket> profileSaved = SaveLoadManager::SaveGameLater();
    if (DailyDeal::Armed()) {
        Statistics::Live().RecordDailyDeal(DailyDeal::Date(), UserPlaceNumber());
    }
    RecordStatistics(place);
    MatchKeeper::PayWhenSaved({std::move(profileSaved), Statistics::SaveLater()},
                              [] { platform::Toast::Show(kUnsavedNote, 6.0f); });
    ShowUserResult();
    ShowExperience(pointsBefore, Statistics::Live().experiencePoints);
    platform::SetActiveIfPresent(GameCompletePanel.get(), true);

    if (Observer()) {
        Observer()(*this);
    }
}

void GameHandler::TakeServerResult(GameObject* winner1, GameObject* winner2, GameObject* dorrik) {
    if (m_serverResult) {
        return;
    }
    m_serverResult = true;
    m_serverWinner1 = winner1;
    m_serverWinner2 = winner2;
    m_serverDorrik = dorrik;
    if (m_endWaiting) {
        ShowGameCompletePAnel();
    }
}

void GameHandler::DecideWinnersAndDorrik() {
    setupTable* table = setupTable::Instance();
    if (table == nullptr) {
        return;
    }
    std::vector<GameObject*> candidates;
    std::vector<int> cards;
    // Both lists grow together and skip empty references together, so an index from DecideLosers
    // fits both. With players A, an empty reference and C holding 3 and 5 cards, the lists are {A,
    // C} and {3, 5}, and index 1 means C.
    for (const auto& ref : table->CurrentPlayersInGame) {
        if (GameObject* candidate = ref.get()) {
            candidates.push_back(candidate);
            cards.push_back(setupTable::HandSize(candidate));
        }
    }
    const rules::Losers losers = rules::DecideLosers(cards);
    GameObject* loser = losers.dorrik >= 0 ? candidates[static_cast<std::size_t>(losers.dorrik)] : nullptr;
    GameObject* runnerUp = losers.runnerUp >= 0 ? candidates[static_cast<std::size_t>(losers.runnerUp)] : nullptr;
    if (loser == nullptr) {
        return;
    }
    Dorrik = loser;
    // A second winner who already went out keeps the place; the runner-up by cards only fills a
    // gap.
    if (!Winner2 && runnerUp != nullptr) {
        Winner2 = runnerUp;
    }
    platform::Log::Info("Dorrik is :" + loser->name);
}

std::string GameHandler::AvatarFor(int profileImageId) const {
    if (ListOfProfileImages.empty()) {
        return {};
    }
    // An index outside the list falls back to the first picture: with five images, both -1 and 7
    // give entry 0. An empty list gives an empty key, and FillSlot then leaves the sprite alone.
    if (profileImageId < 0 || static_cast<std::size_t>(profileImageId) >= ListOfProfileImages.size()) {
        return ListOfProfileImages.front();
    }
    return ListOfProfileImages[static_cast<std::size_t>(profileImageId)];
}

void GameHandler::FillSlot(const GameObject* player, bool winnerSlot, platform::Text* name, platform::Text* amount,
                           platform::Image* image) {
    if (player == nullptr) {
        return;
    }
    const GameManager* gm = GameManager::Instance();
    std::string avatar;
    if (IsUser(player)) {
        SaveData* profile = SaveData::Instance();
        if (winnerSlot) {
            profile->gameWon = Coins::Add(profile->gameWon, 1);
            LevelCompleteSound();
            profile->UserCoins = Coins::Add(profile->UserCoins, gm->PrizeAmount);
            SetLabel(amount, Signed('+', gm->PrizeAmount));
            SetLabel(DoubleRewardLabel.get(), Signed('+', Coins::Mul(2, gm->PrizeAmount)));
            // A table for no prize (the daily deal) has nothing to add a video's worth to.
            platform::SetActiveIfPresent(DoubleRewardButton.get(), gm->PrizeAmount > 0);
        } else {
            profile->gameLoses = Coins::Add(profile->gameLoses, 1);
            LevelFailedSound();
            SetLabel(amount, Signed('-', gm->EntryFee));
        }
        SetLabel(name, profile->userName);
        avatar = AvatarFor(profile->ProfileImageId);
    } else {
        const auto* ai = player->GetComponent<OpponentAI>();
        if (ai != nullptr) {
            SetLabel(name, ai->myname ? ai->myname->text : ai->Currentname);
            avatar = AvatarFor(ai->ProfileImageId);
        } else {
            SetLabel(name, player->name);
            avatar = AvatarFor(0);
        }
        // Every seat's amount means the same: the prize a winner takes, the entry the `Dorrik` lost.
        if (winnerSlot) {
            SetLabel(amount, Signed('+', gm->PrizeAmount));
        } else {
            LevelCompleteSound();
            SetLabel(amount, Signed('-', gm->EntryFee));
        }
    }
    if (image != nullptr && !avatar.empty()) {
        image->sprite = avatar;
    }
    if (!winnerSlot && !IsUser(player)) {
        if (auto* ads = admanager::Instance()) {
            ads->ShowGenericVideoAd();
        }
    }
}

void GameHandler::setupWinnersDetails() {
    FillSlot(Winner1.get(), true, Winner1Name.get(), Winner1Amount.get(), Winner1Image.get());
    FillSlot(Winner2.get(), true, Winner2Name.get(), Winner2Amount.get(), Winner2Image.get());
    FillSlot(Dorrik.get(), false, DorrikName.get(), DorrikAmount.get(), DorrikImage.get());
}

void GameHandler::ShowRewardedVideoForCoins() {
    // This only asks for the video. The coins are paid in GiveReward, which Awake registers as a
    // reward receiver.
    if (auto* ads = admanager::Instance()) {
        ads->ShowRewardedVideAdGeneric(1);
    }
}

void GameHandler::GiveReward() {
    platform::SetActiveIfPresent(DoubleRewardButton.get(), false);
    if (m_rewardGiven) {
        return;  // the bonus is paid once per match, however often the video reports back
    }
    m_rewardGiven = true;
    const GameManager* gm = GameManager::Instance();
    SaveData* profile = SaveData::Instance();
    profile->UserCoins = Coins::Add(profile->UserCoins, gm->PrizeAmount);
    profile->UserCoins = Coins::Add(profile->UserCoins, gm->PrizeAmount);
    Statistics::Live().AddCoinsWon(Coins::Mul(2, gm->PrizeAmount));
    Statistics::Save();
    const std::string tripled = Signed('+', Coins::Mul(3, gm->PrizeAmount));
    if (IsUser(Winner1.get())) {
        SetLabel(Winner1Amount.get(), tripled);
    }
    if (IsUser(Winner2.get())) {
        SetLabel(Winner2Amount.get(), tripled);
    }
    SaveLoadManager::SaveGame();
    SaveLoadManager::LoadGame();
    ShowUserResult();
}

std::string GameHandler::HeadlineFor(int place, bool dorrik) {
    if (dorrik) {
        return "You are the Dorrik";
    }
    switch (place) {
        case 1: return "You won!";
        case 2: return "2nd place: you won too!";
        default: return Statistics::Ordinal(place) + " place";
    }
}

int GameHandler::UserPlaceNumber() const {
    const setupTable* table = setupTable::Instance();
    const int seats = SeatsAtTable();
    if (IsUser(Dorrik.get())) {
        return seats;
    }
    if (table != nullptr) {
        for (std::size_t i = 0; i < table->PositionHolders.size(); ++i) {
            if (IsUser(table->PositionHolders[i].get())) {
                return static_cast<int>(i) + 1;
            }
        }
    }
    return IsUser(Winner1.get()) ? 1 : IsUser(Winner2.get()) ? 2 : std::max(seats - 1, 1);
}

void GameHandler::ShowUserResult() {
    const GameManager* gm = GameManager::Instance();
    const bool winner = IsUser(Winner1.get()) || IsUser(Winner2.get());
    const bool dorrik = IsUser(Dorrik.get());
    const int place = UserPlaceNumber();
    const int seats = SeatsAtTable();
    m_userCoins = winner ? Coins::Mul(m_rewardGiven ? 3 : 1, gm->PrizeAmount) : -gm->EntryFee;
    SetLabel(ResultHeadline.get(), HeadlineFor(place, dorrik));
    if (DailyDeal::Armed()) {
        // The daily deal plays for no coins: its line tells the day's standing instead.
        const Statistics& statistics = Statistics::Live();
        SetLabel(ResultDetail.get(), "Daily deal   \u00b7   Place " + std::to_string(place) + " of " +
                                         std::to_string(seats) + "   \u00b7   Best " +
                                         Statistics::Ordinal(statistics.dailyBest) + "   \u00b7   " +
                                         std::to_string(statistics.dailyStreak) +
                                         (statistics.dailyStreak == 1 ? " day" : " days") + " in a row");
        return;
    }
    const std::string coins = (m_userCoins >= 0 ? "+" : "") + platform::Grouped(m_userCoins);
    SetLabel(ResultDetail.get(), "Place " + std::to_string(place) + " of " + std::to_string(seats) + "   \u00b7   " +
                                     coins + " coins   \u00b7   Balance " +
                                     platform::Grouped(SaveData::Instance()->UserCoins));
}

void GameHandler::ShowExperience(std::int64_t pointsBefore, std::int64_t pointsAfter) {
    const int before = experience::LevelOf(pointsBefore);
    const int after = experience::LevelOf(pointsAfter);
    SetLabel(ResultLevel.get(), "Level " + std::to_string(after) + "   +" +
                                    platform::Grouped(pointsAfter - pointsBefore) + " XP");
    if (platform::Slider* bar = ResultLevelBar.get()) {
        bar->SetValue(experience::Progress(pointsAfter));
    }
    SetLabel(LevelUpLabel.get(), "LEVEL UP!");
    platform::SetActiveIfPresent(LevelUpBanner.get(), after > before);
    if (after > before) {
        platform::Log::Info("level up: " + std::to_string(after));
    }
}

void GameHandler::CompleteMethodgame() { GiveReward(); }

void GameHandler::ShowKroshScreen() { ShowKroshScreen(nullptr); }

std::string GameHandler::SeatName(const GameObject* seat) {
    if (seat == nullptr) {
        return {};
    }
    // FirstMatchTips::Text compares against this exact word to choose its wording, so the two must
    // change together.
    if (IsUser(seat)) {
        return "You";
    }
    if (const auto* ai = seat->GetComponent<OpponentAI>()) {
        return ai->myname ? ai->myname->text : ai->Currentname;
    }
    return seat->name;
}

void GameHandler::ShowKroshScreen(const GameObject* taker) {
    if (platform::Text* label = KroshTaker.get()) {
        label->text = taker == nullptr     ? std::string()
                      : IsUser(taker)      ? std::string("You pick up the pile")
                                           : SeatName(taker) + " picks up the pile";
        // The box around the label is hidden when there is no taker to name. If the parent is the
        // banner image itself it is left alone, since the banner is switched on below either way.
        if (GameObject* box = label->gameObject().Parent(); box != nullptr && box != KroshImage.get()) {
            box->SetActive(!label->text.empty());
        }
    }
    KroshSound();
    platform::SetActiveIfPresent(FadeBackground.get(), true);
    platform::SetActiveIfPresent(KroshImage.get(), true);
    Invoke("HideKroshScreen", 1.5f);
}

void GameHandler::HideKroshScreen() {
    // The banner and the pause menu share the dim: a menu opened under the banner keeps it.
    if (!GamePaused) {
        platform::SetActiveIfPresent(FadeBackground.get(), false);
    }
    platform::SetActiveIfPresent(KroshImage.get(), false);
}

void GameHandler::OpenPauseMenu() {
    ButtonPressed();
    // The click is kept out of ShowPauseMenu so that OnApplicationPause can open the menu
    // silently.
    ShowPauseMenu();
}

void GameHandler::ShowPauseMenu() {
    platform::SetActiveIfPresent(FadeBackground.get(), true);
    GamePaused = true;
    Invoke("setTimeScalezero", 0.6f);
    if (world().timeScale() == 0.0f) {
        PlacePauseMenuAtRest();  // game time already stands still: a slide on it would never move
    } else if (GameObject* panel = GamePauseScreen.get()) {
        world().tweens().KillAll(*panel);
        world().tweens().AnchorPos(*panel, kPauseShown, 0.5f, true);
    }
}

void GameHandler::PlacePauseMenuAtRest() {
    if (GameObject* panel = GamePauseScreen.get()) {
        world().tweens().KillAll(*panel);
        panel->anchoredPosition = kPauseShown;
    }
}

void GameHandler::OnApplicationPause(bool paused) {
    if (!paused || win || m_matchEnded) {
        return;
    }
    if (!GamePaused) {
        ShowPauseMenu();
    }
    CancelInvoke("setTimeScalezero");
    setTimeScalezero();
    if (m_heldByAd) {
        m_scaleBeforeAd = 0.0f;  // the ad's closing gives back frozen time: the menu is open
    }
    // The opening slide runs on game time, which has just stopped: put the panel where it comes to rest.
    PlacePauseMenuAtRest();
}

void GameHandler::setTimeScalezero() { world().SetTimeScale(0.0f); }

void GameHandler::ClosePauseMenu() {
    ButtonPressed();
    GamePaused = false;
    // While the Krosh banner is up it still needs the dim. HideKroshScreen removes it later,
    // because GamePaused is already false by then.
    const GameObject* banner = KroshImage.get();
    if (banner == nullptr || !banner->ActiveSelf()) {
        platform::SetActiveIfPresent(FadeBackground.get(), false);
    }
    // A freeze still pending from an opening less than 0.6 s ago would stop the game again
    // after the menu is gone.
    CancelInvoke("setTimeScalezero");
    // Time goes back to the speed chosen in the settings rather than to 1, and before the closing
    // slide starts, since that slide needs running time.
    world().SetTimeScale(TableSettings::SpeedFactor());
    if (GameObject* panel = GamePauseScreen.get()) {
        // An opening slide still running would carry the panel back on screen.
        world().tweens().KillAll(*panel);
        world().tweens().AnchorPos(*panel, kPauseHidden, 0.3f, true);
    }
}

void GameHandler::LeaveTable(const std::string& scene) {
    // Leaving gives the match up.
    MatchKeeper::Forget();
    platform::SetActiveIfPresent(FadeBackground.get(), false);
    // The freeze must not fire while the fade covers the screen and carry over into the next scene.
    CancelInvoke("setTimeScalezero");
    // Neither a pause nor the table's chosen speed may carry over into the next scene, so the
    // scale returns to 1.
    world().SetTimeScale(1.0f);
    ButtonPressed();
    world().fade().Cover(0.5f).LoadScene(scene).Uncover(0.5f);
}

void GameHandler::GotoHomeScreen() { LeaveTable("MainMenu"); }

bool GameHandler::CanPayEntry() {
    const int fee = GameManager::Instance()->EntryFee;
    // A table without a fee is open whatever the balance. Otherwise the exact amount is enough: a
    // fee of 100 accepts 100 coins and refuses 99.
    return fee <= 0 || SaveData::Instance()->UserCoins >= fee;
}

bool GameHandler::RefuseUnpaidRestart() {
    // Returns true when the restart was refused and the player has been told why, so the caller
    // has only to stop.
    if (CanPayEntry()) {
        return false;
    }
    PlayCue<SoundType::errorSound, false>();
    platform::Toast::Show("Not enough coins: this table's entry is " + std::to_string(GameManager::Instance()->EntryFee) +
                          " coins.");
    return true;
}

void GameHandler::RestartGame(std::string scene) {
    // AskRestart makes the same check, but this method can also be called directly, and its answer
    // comes some time after the question.
    if (RefuseUnpaidRestart()) {
        return;
    }
    LeaveTable(scene);
}

void GameHandler::AskGoHome() {
    const int fee = GameManager::Instance()->EntryFee;
    platform::ConfirmDialog* question = LeaveConfirm.get();
    // Without a dialog, a fee or a running match there is nothing to warn about, so the player
    // leaves at once. LeaveTable plays the click on that path.
    if (question == nullptr || fee <= 0 || m_matchEnded) {
        GotoHomeScreen();
        return;
    }
    ButtonPressed();
    const Ref<GameHandler> self(this);
    // The answer comes later, so the callback holds a Ref and does nothing if the handler is gone
    // by then.
    question->Ask("Leave this match? Your entry of " + std::to_string(fee) + " coins is lost.", [self] {
        if (GameHandler* h = self.get()) {
            h->GotoHomeScreen();
        }
    });
}

void GameHandler::AskRestart(std::string scene) {
    // Checked before asking, so the player is not offered a restart the balance cannot cover.
    if (RefuseUnpaidRestart()) {
        return;
    }
    const int fee = GameManager::Instance()->EntryFee;
    platform::ConfirmDialog* question = LeaveConfirm.get();
    if (question == nullptr || fee <= 0 || m_matchEnded) {
        RestartGame(std::move(scene));
        return;
    }
    ButtonPressed();
    const Ref<GameHandler> self(this);
    question->Ask("Start again? The entry of " + std::to_string(fee) + " coins is charged again.",
                  [self, scene = std::move(scene)] {
                      if (GameHandler* h = self.get()) {
                          h->RestartGame(scene);
                      }
                  });
}

void GameHandler::ButtonPressed() { PlayCue<SoundType::ButtonPressed, false>(); }

void GameHandler::CardThrowSound() { PlayCue<SoundType::carthrowsound, false>(); }

void GameHandler::PlayerTurn() {
    if (!GameManager::Instance()->IsSFXControllerAvailable()) {
        return;
    }
    Orvex_SoundController::Instance()->ExtraSingleSFX(SoundType::PlayerTurn);
    // Vibration follows the player's own setting, but is reached only when the sound controller
    // exists.
    if (GameManager::Instance()->VibrationOn) {
        platform::Device::Vibrate();
    }
}

void GameHandler::KroshSound() { PlayCue<SoundType::KroshSound, true>(); }

void GameHandler::LevelCompleteSound() { PlayCue<SoundType::LevelComplete, true>(); }

void GameHandler::LevelFailedSound() { PlayCue<SoundType::LevelFailed, true>(); }
