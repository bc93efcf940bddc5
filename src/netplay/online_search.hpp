#pragma once

#include "netplay/online_session.hpp"
#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"

#include <array>
#include <string>

namespace netplay {

/// The main menu's way onto an online table: the choice of table (quick match of a size and
/// stake, a private table of one's own, a friend's private table by its code), then the search
/// screen with the time spent, the seats as they fill (people and computer players), the
/// private table's code to tell friends, the creator's start, and a plain sentence when there is
/// no table to be had. Once the server deals, the table scene opens. One per main menu.
class OnlineSearch final : public platform::Component {
public:
    static constexpr int kMostSeats = 5;

    /// The table choice (hidden until opened).
    platform::Ref<platform::GameObject> ChoiceScreen;
    /// The search screen (hidden until a table is asked for).
    platform::Ref<platform::GameObject> SearchScreen;
    platform::Ref<platform::InputField> CodeInput;
    /// The Server setting's field.
    platform::Ref<platform::InputField> ServerInput;
    /// On the choice screen: the server and why the last try found no table.
    platform::Ref<platform::Text> ChoiceNote;
    platform::Ref<platform::Text> Title;
    platform::Ref<platform::Text> CodeText;
    platform::Ref<platform::Text> TimeText;
    platform::Ref<platform::Text> StatusText;
    std::array<platform::Ref<platform::Text>, kMostSeats> SeatNames{};
    std::array<platform::Ref<platform::GameObject>, kMostSeats> SeatIcons{};
    platform::Ref<platform::GameObject> StartButton;

    /// The stake of the table asked for (an entry fee of the lobby's stakes).
    int stake = 50;
    /// The prize a winner gets for each coin of entry, as at the lobby's tables.
    static constexpr int kPrizePerEntry = 6;

    /// Opens a table asked for on the command line (`--online`) as soon as the menu is up.
    static void AskAtStart(OnlineAsk ask);

    void Start() override;
    /// Steps the connection, shows the search and opens the table once it is dealt.
    void Update() override;

    void OpenChoice();
    void CloseChoice();
    void SetStake(int fee);
    /// Keeps the Server setting (empty: this machine's server) and says which server is used.
    void SetServer(const std::string& url);
    void QuickMatch();
    void CreateTable();
    void JoinTable();
    /// The creator's start: computer players sit in the empty seats now.
    void StartNow();
    /// Leaves the search (and the table, if seated).
    void Cancel();

    /// The seats the table is asked with (3 to 5), from the lobby's choice (4 when none).
    [[nodiscard]] static int ChosenSeats();

private:
    void Ask(OnlineAsk ask);
    void ShowSearch();
    void OpenTable();
    [[nodiscard]] bool CoinsCover(int fee);

    bool m_opening = false;  ///< the table scene is on its way
};

}  // namespace netplay
