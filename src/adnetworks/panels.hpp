#pragma once

#include "platform/core/object.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class World;

enum class AdPanelKind { Interstitial, RewardedVideo };

/// What the house ads promote. The networks carry no text of their own game: the game hands
/// its promotion in (`Set`) before it starts them, and every panel and banner opened after
/// that shows it. Until then they show empty texts.
struct Promotion {
    /// One thing promoted, side by side with the others under the title.
    struct Feature {
        std::string picture;
        float pictureSize = 250.0f;  ///< canvas units, square
        std::string title;
        std::string text;
        /// What the feature's "Play now" asks the game to open (empty: the feature has no
        /// button of its own, and the panel's one button says where the games are).
        std::string id;
    };
    std::string title;              ///< across the top of a full-screen panel
    std::vector<Feature> features;  ///< two fit side by side
    std::string clickedNote;        ///< shown once the promotion is tapped
    std::string banner;             ///< the primary network's banner strip
    std::string box;                ///< the primary network's medium rectangle
    std::string secondBanner;       ///< the second network's banner strip

    static void Set(Promotion promotion);
    [[nodiscard]] static const Promotion& Current();

    /// Opens what a feature promotes, by its id, and says whether it did. The game hands one in
    /// while it can open them (its main menu) and takes it back (an empty function) when it
    /// leaves.
    using Opener = std::function<bool(const std::string& id)>;
    static void SetOpener(Opener opener);
    /// Whether a game screen that opens what the features promote is there now.
    [[nodiscard]] static bool CanOpenNow();
    /// The feature a "Play now" asked for and that is not open yet ("" when none): it opens
    /// as soon as no ad panel covers the screen and the opener is there.
    [[nodiscard]] static const std::string& Requested();
    /// Asks for the feature `id`, to be opened once no ad panel is on screen.
    static void Request(std::string id);
    /// Opens the requested feature if the opener is there and no ad panel is on screen.
    static void OpenRequested();
};

/// What a full-screen ad panel shows and whom it tells.
struct AdPanelOptions {
    AdPanelKind kind = AdPanelKind::Interstitial;
    /// Interstitial: real seconds until the close button appears.
    float closeAfterSeconds = 2.0f;
    /// Rewarded video: real seconds of the countdown that must run out for the reward.
    float videoSeconds = 5.0f;
    /// The rewarded countdown ran out (once).
    std::function<void()> onCompleted;
    /// The panel was closed; `completed` tells whether it was watched to its end (an interstitial
    /// can only be closed once its close button is there, so it always counts as completed).
    std::function<void(bool completed)> onClosed;
    /// The player tapped the promotion.
    std::function<void()> onClicked;
};

/// A full-screen house ad (interstitial or rewarded video) drawn over everything. The root covers
/// the whole canvas and is a hit-test target, so no touch reaches the scene below; it survives
/// scene loads while shown and runs on real time, so it also works while the game is paused.
class AdPanel final : public Component {
public:
    /// Opens a panel in `world` and returns it.
    static AdPanel* Open(World& world, AdPanelOptions options);
    /// Whether any ad panel is on screen.
    [[nodiscard]] static bool AnyOpen();
    /// The panel on screen, or null.
    [[nodiscard]] static AdPanel* Current();

    /// Counts real time, fills the progress bar and shows the close button when due.
    void Update() override;
    /// Closes the panel (the close button's action); ignored before the button is offered.
    void Close();
    /// The promotion's action: the panel's "Play now" under feature `feature` (0 when the
    /// features have no buttons of their own). A feature's button closes an interstitial and
    /// opens its game at once where the game can; otherwise it says when the game opens.
    void Click(std::size_t feature = 0);

    [[nodiscard]] AdPanelKind kind() const noexcept { return m_options.kind; }
    [[nodiscard]] bool CanClose() const noexcept;
    [[nodiscard]] bool Completed() const noexcept { return m_completed; }
    [[nodiscard]] float Elapsed() const noexcept { return m_elapsed; }

    Ref<Button> closeButton;
    /// The first "Play now" (the panel's only one when the features have no id).
    Ref<Button> promoButton;
    /// One "Play now" per feature with an id, in the features' order.
    std::vector<Ref<Button>> playButtons;
    Ref<Image> progressFill;
    Ref<Text> countdownLabel;
    /// Says what a tap on the promotion did (a house ad has nothing to install).
    Ref<Text> noteLabel;

    static constexpr int kSortingOrder = World::kModalSortingOrder;

private:
    void Refresh();
    /// Closes the panel now, whatever its close button says (the player chose to play).
    void Dismiss();

    AdPanelOptions m_options;
    float m_elapsed = 0.0f;
    bool m_completed = false;
    bool m_closed = false;
};

/// Where a banner sits on the canvas.
enum class AdScreenPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// A house banner: a promotion strip at a canvas position, drawn over the scenes (below the
/// full-screen panels), surviving scene loads. Taps on it stay on it.
class AdBanner final : public Component {
public:
    /// Creates a hidden banner of `size` canvas units at `position`.
    static AdBanner* Create(World& world, Vec2 size, AdScreenPosition position, std::string text);
    /// Canvas centre of a banner of `size` at `position`.
    [[nodiscard]] static Vec2 PlaceOf(Vec2 size, AdScreenPosition position) noexcept;

    void SetShown(bool shown);
    [[nodiscard]] bool Shown() const;
    void MoveTo(AdScreenPosition position);
    [[nodiscard]] AdScreenPosition position() const noexcept { return m_position; }
    std::function<void()> onClicked;

    Ref<Text> label;

    static constexpr int kSortingOrder = 31000;

private:
    AdScreenPosition m_position = AdScreenPosition::Bottom;
};

}  // namespace platform
