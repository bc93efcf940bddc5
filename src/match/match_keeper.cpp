/*
 * Carries a match through its stages in a save file, so that an interruption at any of them can be
 * picked up. KeepDealing writes a table without cards before the entry is paid, Keep rewrites it
 * after the deal and each trick from what Describe reads, and KeepResult replaces it with the
 * result. PayWhenSaved then removes the file once the paying writes succeed, or leaves it and
 * marks the result unsaved. SaveUnsaved has to run before the next match, because it settles those
 * writes and retries a failed save. The flags and tickets behind the static methods are shared by
 * the whole process, while the trick count belongs to one table.
 */
#include "match/match_keeper.hpp"

#include "match/game_handler.hpp"
#include "match/last_trick.hpp"
#include "platform/services/log.hpp"
#include "platform/services/random.hpp"
#include "platform/core/world.hpp"
#include "players/opponent_ai.hpp"
#include "players/player_controller.hpp"
#include "players/table_knowledge.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "profile/statistics.hpp"
#include "state/daily_deal.hpp"
#include "state/opponent_level.hpp"
#include "table/setup_table.hpp"
#include "table/single_card_info.hpp"

#include <memory>
#include <utility>

using platform::GameObject;
using platform::Ref;

namespace {

/// Runs of many matches turn keeping off.
bool g_enabled = true;
/// The trick after which the table stops (0: none).
int g_holdAfterTrick = 0;
/// A result paid in memory whose saves failed.
bool g_unsaved = false;
/// The writes paying the last ended match's result, until their outcomes are told.
std::vector<platform::WriteTicket> g_paying;

// Points at the component's live hand, not a copy, so read it before the table changes. Null means
// the object is missing or is neither kind of player, which makes Describe give up.
const std::vector<Ref<GameObject>>* HandOf(const GameObject* seat) {
    if (seat == nullptr) {
        return nullptr;
    }
    if (const auto* pc = seat->GetComponent<playerController>()) {
        return &pc->OwnCards;
    }
    if (const auto* ai = seat->GetComponent<OpponentAI>()) {
        return &ai->OwnCards;
    }
    return nullptr;
}

// The id is taken only from a standard card; a missing object, one without card info or any other
// card gives an empty optional.
std::optional<rules::CardId> IdOfCard(const GameObject* card) {
    const auto* info = card != nullptr ? card->GetComponent<SingleCardInfo>() : nullptr;
    if (info == nullptr || !rules::IsStandard(RulesCard(*info))) {
        return std::nullopt;
    }
    return rules::IdOf(RulesCard(*info));
}

}  // namespace

void MatchKeeper::Awake() { setupTable::AddEventListener(this); }

void MatchKeeper::OnDestroy() { setupTable::RemoveEventListener(this); }

void MatchKeeper::OnDeal(const std::vector<std::vector<const SingleCardInfo*>>&) {
    // Reset before keeping, so the save made after the deal says 0 tricks.
    m_tricks = 0;
    Keep();
}

void MatchKeeper::OnTrickEnd() {
    // Counted first, so that the save includes the trick just ended. The hold comes after Keep,
    // when the write has already been handed over, and the equality test makes it stop at that one
    // trick and not at later ones.
    ++m_tricks;
    Keep();
    if (g_holdAfterTrick > 0 && m_tricks == g_holdAfterTrick) {
        platform::Log::Info("the table holds after trick " + std::to_string(m_tricks));
        world().SetTimeScale(0.0f);
    }
}

void MatchKeeper::OnResume(const MatchSave& save) {
    m_tricks = save.tricks;
    // The view is restored even if there is no table below; it checks its own file against this
    // save's trick count and owner.
    if (LastTrick* view = world().FindObjectOfType<LastTrick>()) {
        view->Restore(save);
    }
    const setupTable* table = setupTable::Instance();
    if (table == nullptr) {
        return;
    }
    // Bounded by both the save and the table. Seats without an OpponentAI, such as the user's, are
    // skipped.
    for (int seat = 0; seat < save.seats && static_cast<std::size_t>(seat) < table->AllPayers.size(); ++seat) {
        GameObject* object = table->AllPayers[static_cast<std::size_t>(seat)].get();
        auto* ai = object != nullptr ? object->GetComponent<OpponentAI>() : nullptr;
        if (ai == nullptr) {
            continue;
        }
        const auto s = static_cast<std::size_t>(seat);
        ai->Currentname = save.names[s];
        if (ai->myname) {
            ai->myname->text = ai->Currentname;
        }
        // The card it laid into the last pile it took, which it keeps clear of leading again.
        ai->MyRecentKroshCard = nullptr;
        for (const auto& c : ai->OwnCards) {
            // An empty id never equals the saved number, so a card without an id cannot match the
            // -1 that stands for no card.
            if (IdOfCard(c.get()) == save.recentCut[s]) {
                ai->MyRecentKroshCard = c->GetComponent<SingleCardInfo>();
            }
        }
        // The card may have left the hand since the cut; then the table's own object for that id
        // is used.
        if (!ai->MyRecentKroshCard && save.recentCut[s] >= 0) {
            ai->MyRecentKroshCard = table->CardObject(static_cast<rules::CardId>(save.recentCut[s]));
        }
    }
}

// Does nothing when keeping is off or the match has ended. Otherwise it either queues a fresh save
// or, when Describe gives nothing, removes the files, so an outdated trick is never what gets
// continued.
void MatchKeeper::Keep() {
    if (!Enabled()) {
        return;
    }
    const GameHandler* handler = GameHandler::Instance();
    if (handler != nullptr && handler->MatchEnded()) {
        return;  // the result is being paid: nothing is left to continue
    }
    if (const auto save = Describe()) {
        // The end of every trick: the frame does not wait for the disk (a failure is logged).
        (void)MatchSaveFile::WriteLater(*save);
        // The trick file gets the same count and owner as the save; Restore accepts it only while
        // the two agree.
        if (const LastTrick* view = world().FindObjectOfType<LastTrick>(); view != nullptr && save->owner) {
            view->Keep(m_tricks, *save->owner);
        }
        return;
    }
    // A table that cannot be told must not leave an earlier trick to be continued.
    platform::Log::Warning("the match cannot be kept from here on; it cannot be continued if interrupted");
    Forget();
}

// Builds the save from two sources, the objects on the table and the rules record, and returns
// nothing if they differ. It changes nothing, so it can be called at any time.
std::optional<MatchSave> MatchKeeper::Describe() const {
    const setupTable* table = setupTable::Instance();
    const TableKnowledge* knowledge = TableKnowledge::Instance();
    const bots::TableRecord* record = knowledge != nullptr ? knowledge->Record() : nullptr;
    if (table == nullptr || record == nullptr) {
        return std::nullopt;
    }
    const rules::TableState& state = record->State();
    // Only the moment between tricks can be kept: a match that is over, cards lying in the current
    // trick or nobody to play all give nothing.
    if (state.Over() || !state.CurrentTrick().Empty() || state.ToPlay() < 0) {
        return std::nullopt;
    }
    const GameManager* gm = GameManager::Instance();
    MatchSave save;
    save.seats = state.Seats();
    save.online = gm->online;
    save.entryFee = gm->EntryFee;
    save.prize = gm->PrizeAmount;
    save.bet = gm->BetAmount;
    save.level = OpponentLevel::Current();
    save.skin = table->SkinIndex;
    for (int seat = 0; seat < save.seats; ++seat) {
        const auto i = static_cast<std::size_t>(seat);
        const GameObject* object = i < table->AllPayers.size() ? table->AllPayers[i].get() : nullptr;
        const auto* hand = HandOf(object);
        if (hand == nullptr) {
            return std::nullopt;
        }
        std::vector<rules::CardId> cards;
        rules::CardSet set;
        for (const auto& c : *hand) {
            const auto id = IdOfCard(c.get());
            if (!id) {
                return std::nullopt;
            }
            cards.push_back(*id);
            set.Add(*id);
        }
        // The set drops duplicates, so the count test catches a card held twice: ids 5, 5 and 9
        // make three cards but a set of two.
        if (set != state.Hand(seat) || static_cast<int>(cards.size()) != set.Count()) {
            return std::nullopt;  // the table and the core disagree
        }
        save.hands.push_back(std::move(cards));
        // Stays -1 for the user's seat and for an opponent with no remembered card. One entry is
        // pushed per seat, keeping this list in step with hands, names and avatars.
        int recent = -1;
        if (const auto* ai = object->GetComponent<OpponentAI>()) {
            save.names.push_back(ai->Currentname);
            save.avatars.push_back(ai->ProfileImageId);
            if (const SingleCardInfo* card = ai->MyRecentKroshCard.get(); card != nullptr && rules::IsStandard(RulesCard(*card))) {
                recent = rules::IdOf(RulesCard(*card));
            }
        } else {
            save.names.push_back(SaveData::Instance()->userName);
            save.avatars.push_back(SaveData::Instance()->ProfileImageId);
        }
        save.recentCut.push_back(recent);
    }
    save.TakeRecord(*record);
    save.tricks = m_tricks;
    save.ladder = ladder;
    // A ladder match is kept with an empty date even while a daily deal is armed.
    save.daily = DailyDeal::Armed() && !ladder ? DailyDeal::Date() : std::string();
    save.random = platform::Random::GetState();
    save.userPlayer = PendingMatch::UserPlayerStream();
    save.seed = PendingMatch::RunSeed();
    save.owner = MatchSave::Owner::Now();
    return save;
}

// With keeping off it returns true, since having nothing to write is no failure. Unlike Keep it
// uses the direct write and hands its outcome to the caller, who needs it before charging the
// entry.
bool MatchKeeper::KeepDealing(const MatchSave::Owner& owner, std::int64_t lostBefore) {
    if (!Enabled()) {
        return true;
    }
    const GameManager* gm = GameManager::Instance();
    MatchSave save;
    save.dealing = true;
    // Seats come from the chosen table size because no hands exist yet to count; any value other
    // than three or five means four.
    switch (gm->Gameplayers) {
        case GamePlayers::three: save.seats = 3; break;
        case GamePlayers::Five: save.seats = 5; break;
        default: save.seats = 4; break;
    }
    save.online = gm->online;
    save.entryFee = gm->EntryFee;
    save.prize = gm->PrizeAmount;
    save.bet = gm->BetAmount;
    save.level = OpponentLevel::Current();
    save.ladder = ladder;
    save.daily = DailyDeal::Armed() && !ladder ? DailyDeal::Date() : std::string();
    save.seed = PendingMatch::RunSeed();
    save.owner = owner;
    save.lostBefore = lostBefore;
    save.random = platform::Random::GetState();
    save.userPlayer = PendingMatch::UserPlayerStream();
    return MatchSaveFile::Write(save);
}

void MatchKeeper::KeepResult(const MatchSave::Result& result) {
    if (!Enabled() || !MatchSaveFile::WriteResult(result)) {
        // Unkept, the result must not leave the table before it to be continued and paid again.
        Forget();
    }
}

// Both files go together, as the last trick's file is of use only beside the save it was written
// with.
void MatchKeeper::Forget() {
    MatchSaveFile::Remove();
    LastTrick::Forget();
}

// Zero and negative numbers both switch the hold off.
void MatchKeeper::HoldAfterTrick(int trick) { g_holdAfterTrick = trick > 0 ? trick : 0; }
void MatchKeeper::KeepUnsaved() {
    g_unsaved = true;
    platform::Log::Error("the game could not save the ended match's result; it is kept and saved again before the "
                         "next match");
}

// Counts the writes and settles once, when the last outcome arrives. If the first of two fails, ok
// turns false with one still waiting; the second succeeding brings the count to zero but cannot
// turn ok back, so the result stays kept and unsaved runs. Empty entries are not counted.
void MatchKeeper::PayWhenSaved(std::vector<std::optional<platform::WriteTicket>> writes, std::function<void()> unsaved) {
    struct Outcome {
        int waiting = 0;
        bool ok = true;
        std::function<void()> unsaved;
    };
    // Shared by the callbacks, which may run after this method has returned.
    auto outcome = std::make_shared<Outcome>();
    outcome->unsaved = std::move(unsaved);
    g_paying.clear();
    for (const auto& write : writes) {
        if (write) {
            ++outcome->waiting;
            g_paying.push_back(*write);
        }
    }
    const auto settle = [](Outcome& o) {
        // Cleared before anything else, so a SaveUnsaved call made from the unsaved callback finds
        // no tickets to wait for, and the flag is already set by then.
        g_paying.clear();
        if (o.ok) {
            Forget();
        } else {
            // The kept result stays until the writes that pay it succeed.
            KeepUnsaved();
            if (o.unsaved) {
                o.unsaved();
            }
        }
    };
    // With no write under way no callback would ever come, so the outcome is settled here, as a
    // success.
    if (outcome->waiting == 0) {
        settle(*outcome);
        return;
    }
    // Loops over a copy because settling clears g_paying. All writes were counted beforehand, so
    // an early outcome cannot bring the count to zero too soon.
    for (const auto& ticket : std::vector<platform::WriteTicket>(g_paying)) {
        ticket.Then([outcome, settle](bool ok, const std::string&) {
            outcome->ok = outcome->ok && ok;
            if (--outcome->waiting == 0) {
                settle(*outcome);
            }
        });
    }
}

bool MatchKeeper::SaveUnsaved() {
    // The outcome of the writes paying the last result is known before anything else is played.
    if (!g_paying.empty()) {
        for (const platform::WriteTicket& ticket : std::vector<platform::WriteTicket>(g_paying)) {
            ticket.Wait();
        }
        platform::Storage::DeliverWrites();
    }
    if (!g_unsaved) {
        return true;
    }
    // If the profile fails, the statistics are not tried. The flag stays set on either failure, so
    // the next call saves both again.
    if (!SaveLoadManager::SaveGame() || !Statistics::Save()) {
        platform::Log::Error("the game still cannot save the ended match's result");
        return false;
    }
    // Only after both saves succeed may the kept result go, as it is what the next start would pay
    // from.
    g_unsaved = false;
    Forget();
    platform::Log::Info("the ended match's result is saved now");
    return true;
}

bool MatchKeeper::Unsaved() { return g_unsaved; }

// Turning keeping off removes no file already written; KeepResult does that when a match ends.
void MatchKeeper::SetEnabled(bool enabled) { g_enabled = enabled; }

bool MatchKeeper::Enabled() { return g_enabled; }
