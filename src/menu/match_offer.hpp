#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"

class Orvex_MainMenu;

/// The main menu's question after a match was interrupted (the game closed or killed at the
/// table): "Continue match" opens the table where the match stood, "Give up" lets it go as
/// leaving through Home would. Sits on an object of the menu that is always active; the
/// question's `root` is shown only while it is open. The back key puts the question away until
/// the menu opens again.
class MatchOffer final : public platform::Component {
public:
    /// Asks when a kept match verifies (one that does not is dropped then).
    void Start() override;

    /// Opens the table of the kept match through the loading screen.
    void ContinueMatch();
    /// The match is given up: its file goes, the entry paid at its start stays paid.
    void GiveUp();
    /// Puts the question away and leaves the match kept.
    void Close();
    [[nodiscard]] bool IsOpen() const noexcept;

    platform::Ref<Orvex_MainMenu> menu;
    platform::Ref<platform::GameObject> root;
    /// Where the match is described.
    platform::Ref<platform::Text> message;

private:
    void Show(bool shown);
};
