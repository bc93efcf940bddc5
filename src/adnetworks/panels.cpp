/*
 * Builds the full-screen ad panels and the banners out of game objects, and keeps the one
 * promotion they advertise. A panel counts real time in `Update`, redraws itself through `Refresh`
 * and ends in `Dismiss`, which tells its owner and then posts the opening of whatever a "Play now"
 * asked for. The request and the opener live in one process-wide record, so a request can outlast
 * the panel that made it and wait until the game supplies an opener. `Promotion::Set` has to come
 * before `AdPanel::Open` for the panel to carry its texts.
 */
#include "adnetworks/panels.hpp"

#include "adnetworks/driver.hpp"
#include "platform/widgets/ui_builders.hpp"
#include "platform/core/world.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr Color kGold = Color::Hex(0xFCA311);
constexpr Color kCream = Color::Hex(0xF5EBD7);
constexpr Color kNavy = Color::Hex(0x14213D);

// References to the panels opened so far. Closing a panel does not remove its entry;
// `AdPanel::Current` drops stale ones when it is asked.
std::vector<Ref<AdPanel>>& OpenPanels() {
    static std::vector<Ref<AdPanel>> panels;
    return panels;
}

using build::LabelledButton;
using build::Picture;

Promotion& LivePromotion() {
    static Promotion promotion;
    return promotion;
}

// What waits to be opened and who can open it. Either half may arrive first: `OpenRequested` acts
// once both are there and no panel is open.
struct PlayRequest {
    Promotion::Opener opener;
    std::string requested;
};

PlayRequest& Requests() {
    static PlayRequest requests;
    return requests;
}

/// Opens what a "Play now" asked for once no network notification waits any more.
void OpenRequestedWhenTold() {
    // Posting itself again lets the close notifications, and those their handlers queue in turn,
    // go out before the game opens something.
    if (AdNetworkDriver::QueuedCount() > 0) {
        AdNetworkDriver::Post(OpenRequestedWhenTold);
        return;
    }
    Promotion::OpenRequested();
}

/// Whether every feature names what it opens, so that each gets its own "Play now".
bool FeaturesPlay(const Promotion& promotion) {
    // The empty list is ruled out first because `all_of` is true for it, and `Open` would then
    // call `front()` on an empty button list.
    return !promotion.features.empty() &&
           std::all_of(promotion.features.begin(), promotion.features.end(),
                       [](const Promotion::Feature& f) { return !f.id.empty(); });
}

/// The x of feature `i` of `count`: two stand at -430 and 430, more spread evenly between.
float FeatureX(std::size_t i, std::size_t count) {
    // A single feature stands at 0, which also avoids dividing by n - 1 = 0. Three features stand
    // at -430, 0 and 430.
    const float n = static_cast<float>(count);
    return n < 2.0f ? 0.0f : -430.0f + 860.0f * static_cast<float>(i) / (n - 1.0f);
}

// The promotion the game handed in, which every house ad carries.
void BuildPromotion(World& world, GameObject* root, bool rewarded) {
    const Promotion& promotion = Promotion::Current();
    build::Label(world, root, "Title", promotion.title, {0, 400}, {1400, 120}, 96.0f, kGold, TextAlign::Center, true);
    build::Label(world, root, "Tag", rewarded ? "Rewarded video" : "Advertisement", {-780, 480}, {320, 50}, 30.0f,
                 kCream)
        ->gameObject()
        .anchor = {-1, 1};
    for (std::size_t i = 0; i < promotion.features.size(); ++i) {
        const Promotion::Feature& feature = promotion.features[i];
        const float x = FeatureX(i, promotion.features.size());
        const std::string name = "Feature" + std::to_string(i);
        Picture(world, root, name + "Picture", feature.picture, {x, 110}, {feature.pictureSize, feature.pictureSize})
            ->raycastTarget = false;
        build::Label(world, root, name + "Title", feature.title, {x, -55}, {700, 70}, 56.0f, kGold, TextAlign::Center,
                     true);
        build::Label(world, root, name + "Text", feature.text, {x, -130}, {760, 70}, 32.0f, kCream);
    }
}

Button* CloseButton(World& world, GameObject* root) {
    Image* base = Picture(world, root, "CloseButton", "ui/round_button", {850, 430}, {120, 120});
    base->gameObject().anchor = {1, 1};
    // The icon ignores touches, so a tap in the middle reaches the round base, which carries the
    // `Button`.
    Picture(world, &base->gameObject(), "Icon", "icons/close", {0, 0}, {72, 72})->raycastTarget = false;
    return base->gameObject().AddComponent<Button>();
}

}  // namespace

// `Click` looks the features up again at tap time, so replacing the promotion while a panel is
// open changes what its buttons ask for.
void Promotion::Set(Promotion promotion) { LivePromotion() = std::move(promotion); }

const Promotion& Promotion::Current() { return LivePromotion(); }

// Tries the waiting request at once, so a "Play now" tapped while the game had no opener takes
// effect when one is handed in. An empty opener leaves the request waiting.
void Promotion::SetOpener(Opener opener) {
    Requests().opener = std::move(opener);
    OpenRequested();
}

bool Promotion::CanOpenNow() { return static_cast<bool>(Requests().opener); }

const std::string& Promotion::Requested() { return Requests().requested; }

// One request is held at a time: a later id replaces an earlier one, and an empty id cancels it.
void Promotion::Request(std::string id) { Requests().requested = std::move(id); }

void Promotion::OpenRequested() {
    PlayRequest& requests = Requests();
    if (requests.requested.empty() || !requests.opener || AdPanel::AnyOpen()) {
        return;
    }
    // The request is taken out before the opener runs, so an opener that gets back here through
    // `SetOpener` finds nothing to open a second time.
    const std::string id = std::exchange(requests.requested, std::string());
    // A copy: opening may hand in another opener.
    const Opener opener = requests.opener;
    // The opener's result is not used: the request is spent even when it returns false.
    opener(id);
}

// Builds the object tree, wires the buttons and registers the panel. It does not check for another
// open panel; callers ask `AnyOpen` first.
AdPanel* AdPanel::Open(World& world, AdPanelOptions options) {
    const bool rewarded = options.kind == AdPanelKind::RewardedVideo;
    GameObject* root = world.Create(rewarded ? "RewardedVideoAd" : "InterstitialAd");
    root->sizeDelta = {kCanvasWidth, kCanvasHeight};
    root->cover = true;
    root->sortingOrder = kSortingOrder;
    world.DontDestroyOnLoad(root);
    // The background covers the whole canvas and takes every touch aimed at the scene below.
    auto* background = root->AddComponent<Image>();
    background->sprite = "ui/ad_panel";
    background->raycastTarget = true;

    BuildPromotion(world, root, rewarded);
    auto* panel = root->AddComponent<AdPanel>();
    panel->m_options = std::move(options);

    Button* close = CloseButton(world, root);
    // The listeners hold a `Ref` and look the panel up at each tap, so a tap that arrives after
    // the panel is gone does nothing.
    close->AddListener([ref = Ref<AdPanel>(panel)] {
        if (AdPanel* p = ref.get()) {
            p->Close();
        }
    });
    panel->closeButton = close;

    const Promotion& promotion = Promotion::Current();
    // One feature without an id is enough to give the whole panel the single button, which then
    // acts as feature 0.
    if (FeaturesPlay(promotion)) {
        // Each feature opens its own game: a "Play now" under each.
        const Vec2 size{420, 110};
        for (std::size_t i = 0; i < promotion.features.size(); ++i) {
            Button* play = LabelledButton(world, root, "PlayButton" + std::to_string(i), "ui/button_green",
                                          {FeatureX(i, promotion.features.size()), rewarded ? -240.0f : -270.0f}, size,
                                          "Play now", size.y * 0.4f);
            // The index is captured by value, since `i` is gone by the time the button is tapped.
            play->AddListener([ref = Ref<AdPanel>(panel), i] {
                if (AdPanel* p = ref.get()) {
                    p->Click(i);
                }
            });
            panel->playButtons.push_back(play);
        }
        panel->promoButton = panel->playButtons.front();
    } else {
        const Vec2 promoSize{520, 120};
        Button* promo = LabelledButton(world, root, "PlayButton", "ui/button_green",
                                       {0, rewarded ? -240.0f : -300.0f}, promoSize, "Play now", promoSize.y * 0.4f);
        promo->AddListener([ref = Ref<AdPanel>(panel)] {
            if (AdPanel* p = ref.get()) {
                p->Click();
            }
        });
        panel->promoButton = promo;
    }
    panel->noteLabel =
        build::Label(world, root, "PromoNote", {}, {0, 290}, {1400, 50}, 34.0f, kCream, TextAlign::Center, true);

    if (rewarded) {
        // On a dark band, clear of the coins drawn in the background.
        Image* band = Picture(world, root, "CountdownBand", "", {0, -350}, {1200, 70}, Color::Hex(0x0B1428, 0.85f));
        band->raycastTarget = false;
        panel->countdownLabel = build::Label(world, &band->gameObject(), "Countdown", {}, {0, 0}, {1160, 60}, 40.0f,
                                             kCream, TextAlign::Center, true);
        Image* bar = Picture(world, root, "Progress", "ui/progress_bg", {0, -430}, {1200, 44});
        Image* fill = Picture(world, &bar->gameObject(), "Fill", "ui/progress_fill", {0, 0}, {1200, 44});
        fill->fillMethod = Image::FillMethod::Horizontal;
        fill->fillAmount = 0.0f;
        fill->raycastTarget = false;
        panel->progressFill = fill;
    }
    // From here on `AnyOpen` reports the panel. The `Refresh` that follows sets the first state
    // before any `Update`: an interstitial with a 2 second delay starts with its close button
    // hidden, a rewarded video with it shown.
    OpenPanels().push_back(panel);
    panel->Refresh();
    return panel;
}

bool AdPanel::AnyOpen() { return Current() != nullptr; }

AdPanel* AdPanel::Current() {
    auto& panels = OpenPanels();
    // A closed panel is dropped by its flag as well as by a dead reference, so it stops counting
    // as open the moment `Dismiss` starts. Of several open panels the one opened first is
    // returned.
    std::erase_if(panels, [](const Ref<AdPanel>& p) { return !p || p->m_closed; });
    return panels.empty() ? nullptr : panels.front().get();
}

// A rewarded video can be closed at any time, at the price of the reward. An interstitial with a 2
// second delay refuses at 1.9 seconds and allows it from 2.0.
bool AdPanel::CanClose() const noexcept {
    if (m_closed) {
        return false;
    }
    return m_options.kind == AdPanelKind::RewardedVideo || m_elapsed >= m_options.closeAfterSeconds;
}

void AdPanel::Update() {
    if (m_closed) {
        return;
    }
    // Unscaled time keeps the countdown running while the game's own time is stopped.
    m_elapsed += world().unscaledDeltaTime();
    world().MarkAnimating();  // the video and its countdown run on
    // The back key is the ad's while it shows: it closes the ad once the close button is up.
    if (world().input().modalBackDown && CanClose()) {
        // `Close` moves the callback out of the options and destroys the object, so nothing below
        // may run after it.
        Close();
        return;
    }
    if (m_options.kind == AdPanelKind::RewardedVideo && !m_completed && m_elapsed >= m_options.videoSeconds) {
        // Set before the callback, because `m_elapsed` stays past the limit on the following
        // frames and the reward must be reported once.
        m_completed = true;
        if (m_options.onCompleted) {
            m_options.onCompleted();
        }
    }
    Refresh();
}

void AdPanel::Refresh() {
    if (GameObject* close = closeButton ? &closeButton->gameObject() : nullptr) {
        close->SetActive(CanClose());
    }
    if (m_options.kind != AdPanelKind::RewardedVideo) {
        return;
    }
    // The floor keeps a video length of zero from dividing by zero. Two seconds into a five second
    // video the bar stands at 0.4.
    const float length = std::max(m_options.videoSeconds, 0.001f);
    if (Image* fill = progressFill.get()) {
        fill->fillAmount = std::clamp(m_elapsed / length, 0.0f, 1.0f);
    }
    if (Text* label = countdownLabel.get()) {
        if (m_completed) {
            label->text = "Reward earned! Close the video to collect it.";
        } else {
            // Rounding up keeps a started second on display: with 4.9 seconds left it reads 5,
            // with 0.8 left it reads 1. `Update` sets `m_completed` before it refreshes, so the
            // reward text takes over when the time is up.
            const int left = static_cast<int>(std::ceil(std::max(0.0f, m_options.videoSeconds - m_elapsed)));
            label->text = "Reward in " + std::to_string(left) + " s";
        }
    }
}

// The polite way out, bound by `CanClose`. `Click` goes to `Dismiss` directly and so may end an
// interstitial before its close button is there.
void AdPanel::Close() {
    if (!CanClose()) {
        return;
    }
    Dismiss();
}

void AdPanel::Dismiss() {
    if (m_closed) {
        return;
    }
    // Set before the callback runs, so that a second close is ignored and code called from
    // `onClosed` no longer sees this panel as open.
    m_closed = true;
    const bool completed = m_options.kind == AdPanelKind::Interstitial || m_completed;
    // Moved to a local so that the call below does not depend on this component outliving
    // `Destroy`. No member is touched after that.
    auto onClosed = std::move(m_options.onClosed);
    world().Destroy(&gameObject());
    if (onClosed) {
        onClosed(completed);
    }
    // What a "Play now" asked for opens once the networks have told the game that the ad is
    // gone (and paid what it earned): after every notification that the close set off.
    AdNetworkDriver::Post(OpenRequestedWhenTold);
}

// Reports the click first, then turns the feature's id into a request. An interstitial gives way
// at once when an opener is there; otherwise the panel stays and the note says when the game will
// open.
void AdPanel::Click(std::size_t feature) {
    if (m_closed) {
        return;
    }
    if (m_options.onClicked) {
        m_options.onClicked();
    }
    const Promotion& promotion = Promotion::Current();
    // The index can be out of range when the promotion has no features or was replaced by a
    // shorter one; the tap then shows just the general note.
    const Promotion::Feature* chosen = feature < promotion.features.size() ? &promotion.features[feature] : nullptr;
    std::string said = promotion.clickedNote;
    if (chosen != nullptr && !chosen->id.empty()) {
        Promotion::Request(chosen->id);
        if (m_options.kind == AdPanelKind::Interstitial && Promotion::CanOpenNow()) {
            // The request stored above is picked up by the `OpenRequestedWhenTold` that `Dismiss`
            // posts, after `onClosed` has been called.
            Dismiss();  // the game opens at once
            return;
        }
        // A rewarded video runs on to its reward; away from the menu the game waits for it.
        said = chosen->title + (Promotion::CanOpenNow() ? " opens when you close the video."
                                                         : " opens when you are back on the main menu.");
    }
    if (Text* note = noteLabel.get()) {
        note->text = said;
        world().MarkBusy();
    }
}

// Banners.

AdBanner* AdBanner::Create(World& world, Vec2 size, AdScreenPosition position, std::string text) {
    // The banner is built hidden, and its owner calls `SetShown` when it is due. The size is set
    // before `MoveTo`, which reads it back to find the place.
    GameObject* root = world.Create("AdBanner");
    root->sizeDelta = size;
    root->sortingOrder = kSortingOrder;
    world.DontDestroyOnLoad(root);
    auto* background = root->AddComponent<Image>();
    background->color = kNavy;
    background->raycastTarget = true;
    auto* button = root->AddComponent<Button>();
    auto* banner = root->AddComponent<AdBanner>();
    // The font is 34% of the height, at most 44: a strip 100 units high gets 34, a box 500 high
    // gets 44 instead of 170.
    banner->label = build::Label(world, root, "Text", std::move(text), {0, 0}, {size.x * 0.94f, size.y},
                                 std::min(size.y * 0.34f, 44.0f), kGold, TextAlign::Center, true);
    button->AddListener([ref = Ref<AdBanner>(banner)] {
        // `onClicked` is read at tap time, so the owner can assign it after `Create` returns.
        if (AdBanner* b = ref.get(); b != nullptr && b->onClicked) {
            b->onClicked();
        }
    });
    banner->MoveTo(position);
    root->SetActive(false);
    return banner;
}

Vec2 AdBanner::PlaceOf(Vec2 size, AdScreenPosition position) noexcept {
    // Half the banner's size is taken off each edge because positions are centres. On 1920x1080 a
    // 640x100 banner has left at -640 and bottom at -490.
    const float left = -kCanvasWidth * 0.5f + size.x * 0.5f;
    const float right = kCanvasWidth * 0.5f - size.x * 0.5f;
    const float top = kCanvasHeight * 0.5f - size.y * 0.5f;
    const float bottom = -kCanvasHeight * 0.5f + size.y * 0.5f;
    switch (position) {
        case AdScreenPosition::Top: return {0.0f, top};
        case AdScreenPosition::Bottom: return {0.0f, bottom};
        case AdScreenPosition::TopLeft: return {left, top};
        case AdScreenPosition::TopRight: return {right, top};
        case AdScreenPosition::BottomLeft: return {left, bottom};
        case AdScreenPosition::BottomRight: return {right, bottom};
        case AdScreenPosition::Center: return {0.0f, 0.0f};
    }
    // Reached only by a value outside the enumeration.
    return {0.0f, 0.0f};
}

void AdBanner::SetShown(bool shown) { gameObject().SetActive(shown); }

bool AdBanner::Shown() const { return gameObject().ActiveSelf(); }

void AdBanner::MoveTo(AdScreenPosition position) {
    m_position = position;
    gameObject().anchoredPosition = PlaceOf(gameObject().sizeDelta, position);
    // Laid out on 1920x1080, kept at the same edges of a wider or taller screen.
    const Vec2 place = gameObject().anchoredPosition;
    // The sign of each coordinate picks the edge: `TopRight` gives {1, 1}, `Bottom` gives {0, -1}
    // and `Center` gives {0, 0}. A banner as wide as the canvas has x = 0 and stays centred.
    gameObject().anchor = {place.x < 0.0f ? -1.0f : (place.x > 0.0f ? 1.0f : 0.0f),
                           place.y < 0.0f ? -1.0f : (place.y > 0.0f ? 1.0f : 0.0f)};
}

}  // namespace platform
