/*
 * Drives the choice and search screens on top of the one OnlineSession. The buttons build an
 * OnlineAsk and pass it to Ask, which begins the session and shows the search; Update then steps
 * the session each frame, redraws the labels and seats from its state, and calls OpenTable once
 * play has begun. Coins are checked against the chosen stake before a quick or created table is
 * asked for, and against the table's own stake once seated.
 */
#include "netplay/online_search.hpp"

#include "netplay/online_table.hpp"
#include "online/protocol.hpp"
#include "platform/core/world.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/widgets/toast.hpp"
#include "profile/save_data.hpp"
#include "state/daily_deal.hpp"
#include "state/game_manager.hpp"
#include "state/match_save.hpp"

#include <cstdio>
#include <optional>
#include <utility>

using platform::GameObject;

namespace netplay {

namespace {

// Kept outside any OnlineSearch, because AskAtStart is static and needs no menu to exist yet.
// Start picks the ask up.
std::optional<OnlineAsk>& AskedAtStart() {
    static std::optional<OnlineAsk> ask;
    return ask;
}

/// The table was asked for on the command line: its code goes to standard output once, for
/// whoever started the game to pass on (as the game without a window does).
bool& CodeWanted() {
    static bool wanted = false;
    return wanted;
}

// Compares first, so Update can call this every frame and a label is written only when its text
// changes. A missing label is skipped.
void SetText(const platform::Ref<platform::Text>& label, const std::string& text) {
    if (label && label->text != text) {
        label->text = text;
    }
}

/// "0:07", "1:42": the time spent waiting.
std::string Clock(double seconds) {
    // The fraction is cut off, not rounded: 102.9 gives 102, then 102 / 60 = 1 and 102 % 60 = 42.
    // Minutes do not roll into hours, so 3661 s reads "61:01".
    const int whole = static_cast<int>(seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

}  // namespace

void OnlineSearch::AskAtStart(OnlineAsk ask) {
    CodeWanted() = ask.kind == OnlineAsk::Kind::Create;
    AskedAtStart() = std::move(ask);
}

int OnlineSearch::ChosenSeats() { return SeatCount(GameManager::Instance()->Gameplayers); }

void OnlineSearch::Start() {
    platform::SetActiveIfPresent(ChoiceScreen, false);
    platform::SetActiveIfPresent(SearchScreen, false);
    // Taken and cleared in one step, so the ask opens one search and is not repeated when a later
    // menu starts.
    if (std::optional<OnlineAsk> ask = std::exchange(AskedAtStart(), std::nullopt)) {
        Ask(std::move(*ask));
    } else if (OnlineSession::Instance().Active() && OnlineSession::Instance().State() != OnlineSession::Phase::Over) {
        // Back from a table still being played: the seat is given up to a computer player.
        OnlineSession::Instance().Leave();
    }
}

void OnlineSearch::OpenChoice() {
    SetText(ChoiceNote, "Server: " + OnlineSession::Server());
    platform::SetActiveIfPresent(ChoiceScreen, true);
}

void OnlineSearch::CloseChoice() { platform::SetActiveIfPresent(ChoiceScreen, false); }

void OnlineSearch::SetStake(int fee) { stake = fee; }

void OnlineSearch::SetServer(const std::string& url) {
    std::string why;
    if (!OnlineSession::SetServerSetting(url, &why)) {
        SetText(ChoiceNote, why);
        return;
    }
    // Shows the server in force, not the text typed: a server given for this run outranks the
    // setting, and an empty setting means the default.
    SetText(ChoiceNote, "Server: " + OnlineSession::Server());
}

// Only compares; no coins are taken here. On a shortfall the choice screen is opened as well,
// since the note explaining it sits there.
bool OnlineSearch::CoinsCover(int fee) {
    const int coins = SaveData::Instance()->UserCoins;
    if (coins >= fee) {
        return true;
    }
    SetText(ChoiceNote, "The entry is " + std::to_string(fee) + " coins; you have " + std::to_string(coins) + ".");
    platform::SetActiveIfPresent(ChoiceScreen, true);
    return false;
}

void OnlineSearch::QuickMatch() {
    if (CoinsCover(stake)) {
        Ask(OnlineAsk{OnlineAsk::Kind::Quick, ChosenSeats(), stake, {}, {}});
    }
}

void OnlineSearch::CreateTable() {
    if (CoinsCover(stake)) {
        Ask(OnlineAsk{OnlineAsk::Kind::Create, ChosenSeats(), stake, {}, {}});
    }
}

void OnlineSearch::JoinTable() {
    std::string code = CodeInput ? CodeInput->text() : std::string();
    // Codes are compared in capitals, so a typed "k7qm2x" becomes "K7QM2X" before its form is
    // checked. Other characters pass unchanged and are left to that check.
    for (char& c : code) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (!online::IsCodeForm(code)) {
        SetText(ChoiceNote, "A table's code is six letters and digits, such as K7QM2X.");
        return;
    }
    // No coin check here: the stake of a friend's table is known only once the server has seated
    // the player, and Update checks it then.
    Ask(OnlineAsk{OnlineAsk::Kind::Join, ChosenSeats(), stake, code, {}});
}

void OnlineSearch::Ask(OnlineAsk ask) {
    m_opening = false;
    OnlineSession::Instance().Begin(std::move(ask));
    ShowSearch();
}

void OnlineSearch::ShowSearch() {
    platform::SetActiveIfPresent(ChoiceScreen, false);
    platform::SetActiveIfPresent(SearchScreen, true);
}

void OnlineSearch::StartNow() { OnlineSession::Instance().StartNow(); }

void OnlineSearch::Cancel() {
    // Leaving resets the session to Idle, so Update returns at its first test until something is
    // asked for again.
    OnlineSession::Instance().Leave();
    platform::SetActiveIfPresent(SearchScreen, false);
    platform::SetActiveIfPresent(ChoiceScreen, true);
}

void OnlineSearch::Update() {
    OnlineSession& session = OnlineSession::Instance();
    // After OpenTable the phase is still Playing or Over, so without m_opening the scene would be
    // loaded again on each frame until this menu is gone.
    if (m_opening || session.State() == OnlineSession::Phase::Idle) {
        return;
    }
    // Stepped before the screen is looked at, so the connection moves on even while the search
    // screen is hidden.
    session.Step(world().unscaledDeltaTime());
    // Messages arrive without input: frames keep coming while a table is being looked for.
    world().MarkAnimating();
    if (!SearchScreen || !SearchScreen->ActiveSelf()) {
        return;
    }
    const OnlineAsk& asked = session.Asked();
    SetText(Title, asked.kind == OnlineAsk::Kind::Quick ? "FINDING A TABLE" : "PRIVATE TABLE");
    const bool seated = !session.Seats().empty();
    // The code arrives some frames after the ask, so the wish stays up until there is one. The
    // flush brings the line to a waiting reader at once, even through a pipe.
    if (CodeWanted() && !session.Code().empty()) {
        CodeWanted() = false;
        std::printf("code: %s\n", session.Code().c_str());
        std::fflush(stdout);
    }
    SetText(CodeText, session.Code().empty() ? std::string() : "Code: " + session.Code());
    SetText(TimeText, "Waiting " + Clock(session.Waited()));
    const int seats = seated ? static_cast<int>(session.Seats().size()) : asked.seats;
    int filled = 0;
    // Runs over every icon, not just the table's seats, so that those beyond the table are hidden:
    // with 3 seats, icons 3 and 4 go dark and their names empty.
    for (int s = 0; s < kMostSeats; ++s) {
        const bool shown = s < seats;
        platform::SetActiveIfPresent(SeatIcons[static_cast<std::size_t>(s)], shown);
        std::string name;
        if (shown && seated) {
            const OnlineSeat& seat = session.Seats()[static_cast<std::size_t>(s)];
            // The order of the tests matters: an untaken seat has no name to show, and seat 0 is
            // the user's own, so both are settled before person or computer is asked.
            name = !seat.taken ? "..." : s == 0 ? "You" : seat.person ? seat.name : seat.name + " (computer)";
            filled += seat.taken ? 1 : 0;
        } else if (shown) {
            name = s == 0 ? "You" : "...";
        }
        SetText(SeatNames[static_cast<std::size_t>(s)], name);
        // An empty seat shows its ring alone.
        if (const auto& icon = SeatIcons[static_cast<std::size_t>(s)]; icon && shown) {
            const OnlineSeat* seat = seated ? &session.Seats()[static_cast<std::size_t>(s)] : nullptr;
            platform::SetActiveIfPresent(icon->FindChild("Avatar"), s == 0 || (seat != nullptr && seat->taken));
        }
    }
    std::string status;
    switch (session.State()) {
        case OnlineSession::Phase::Connecting:
            status = session.Reconnecting() ? "Connection lost: trying again..." : "Connecting to " + OnlineSession::Server() + "...";
            break;
        case OnlineSession::Phase::Seated:
            // The note is written before Leave, while the stake can still be read. The return
            // keeps it on screen, as the session is then Idle and later updates stop early.
            if (session.Stake() > SaveData::Instance()->UserCoins) {
                SetText(StatusText, "This table's entry is " + std::to_string(session.Stake()) + " coins; you have " +
                                        std::to_string(SaveData::Instance()->UserCoins) + ".");
                session.Leave();
                return;
            }
            status = std::to_string(filled) + " of " + std::to_string(seats) + " seats taken";
            if (!session.Code().empty()) {
                status += session.Creator() ? ". Tell your friends the code; START fills the empty seats with computer players."
                                            : ". Waiting for the table's creator or the time to run out.";
            } else {
                status += ". Computer players take the empty seats if nobody comes.";
            }
            break;
        case OnlineSession::Phase::Playing:
        // Over counts too: when the deal and the result arrive in one Step, Playing is never seen
        // here, yet the table still has its messages to show.
        case OnlineSession::Phase::Over: OpenTable(); return;
        case OnlineSession::Phase::Failed: status = session.Problem(); break;
        case OnlineSession::Phase::Idle: break;
    }
    SetText(StatusText, status);
    platform::SetActiveIfPresent(StartButton, session.Creator() && session.State() == OnlineSession::Phase::Seated);
}

void OnlineSearch::OpenTable() {
    // The table is paid and played as a lobby table of that size and stake.
    const OnlineSession& session = OnlineSession::Instance();
    GameManager* gm = GameManager::Instance();
    const int seats = static_cast<int>(session.Seats().size());
    gm->Gameplayers = seats == 3 ? GamePlayers::three : seats == 5 ? GamePlayers::Five : GamePlayers::Four;
    gm->EntryFee = session.Stake();
    // A stake of 50 makes a prize of 50 * 6 = 300.
    gm->PrizeAmount = session.Stake() * kPrizePerEntry;
    gm->online = 1;
    DailyDeal::Disarm();
    PendingMatch::Disarm();
    // What came with the deal, or the whole table for a seat come back to, goes to the table.
    OnlineTable::Hand(OnlineSession::Instance().TakeEvents());
    // Stops Update from stepping the session and from coming back here while the scene loads.
    m_opening = true;
    // Straight to the table: the others are being dealt to, so no advertisement comes between.
    world().fade().Cover(0.3f).LoadScene("GamePlay_ 2").Uncover(0.3f);
}

}  // namespace netplay
