/*
 * Simulates an ad network whose loads are timers and whose ads are the house panels and banners.
 * `LoadAd` goes through `StartLoad`, which hands the object to the driver; `Advance` counts the
 * time down and calls `LoadFinished`, which raises the loaded or failed event. A full-screen
 * `Show` uses up the load and opens an `AdPanel`, whose callbacks are passed on as posted
 * notifications. The ads find themselves through `shared_from_this`, so they must be owned by a
 * `shared_ptr` before they load. Settings and the shared rewarded video sit in one static state
 * tied to the driver's epoch.
 */
#include "adnetworks/primary.hpp"

#include "platform/core/world.hpp"

#include <utility>

namespace platform {

namespace {

// `epoch` records which driver epoch the rest belongs to; `Initialize` throws the state away when
// the two differ.
struct PrimaryState {
    PrimaryAdNetworkConfig config;
    std::string applicationId;
    bool initialized = false;
    std::shared_ptr<RewardBasedVideoAd> rewarded;
    std::uint64_t epoch = 0;
};

PrimaryState& State() {
    static PrimaryState state;
    return state;
}

/// Delivers a notification to an ad on a later frame, if the ad still exists then.
template <class Ad, class Deliver>
void PostTo(const std::weak_ptr<Ad>& weak, Deliver deliver) {
    // The queued call holds a weak pointer, so it does not prolong the ad's life. The lock then
    // keeps the ad alive through delivery, even if a handler drops the last other owner.
    AdNetworkDriver::Post([weak, deliver] {
        if (auto ad = weak.lock()) {
            deliver(*ad);
        }
    });
}

}  // namespace

void PrimaryAdNetwork::Initialize(std::string applicationId, PrimaryAdNetworkConfig config) {
    AdNetworkDriver::Ensure();
    PrimaryState& state = State();
    // State from another epoch is dropped whole, including the shared video and its subscribers,
    // and the application id is then taken afresh.
    if (state.epoch != AdNetworkDriver::Epoch()) {
        state = PrimaryState{};
        state.epoch = AdNetworkDriver::Epoch();
    }
    state.config = std::move(config);
    // Within an epoch the first id stays: a second call with another id changes the settings and
    // nothing else.
    if (!state.initialized) {
        state.applicationId = std::move(applicationId);
        state.initialized = true;
    }
}

bool PrimaryAdNetwork::Initialized() noexcept { return State().initialized; }

const std::string& PrimaryAdNetwork::ApplicationId() noexcept { return State().applicationId; }

void PrimaryAdNetwork::Configure(PrimaryAdNetworkConfig config) { State().config = std::move(config); }

const PrimaryAdNetworkConfig& PrimaryAdNetwork::Config() noexcept { return State().config; }

// Code that still holds the old shared video keeps that object, while the next `Instance` creates
// another with no subscribers.
void PrimaryAdNetwork::Reset() { State() = PrimaryState{}; }

// Loads.

void PrimaryAd::StartLoad(std::shared_ptr<PrimaryAd> self, std::string unitId, bool fail) {
    m_unitId = std::move(unitId);
    m_loading = true;
    // A new load gives up an ad that was already loaded but not shown, even if the new load then
    // fails.
    m_loaded = false;
    // Outcome and duration are fixed here, so a later `Configure` does not alter a running load,
    // except for the failure message, which is read at the end.
    m_fail = fail;
    m_remaining = PrimaryAdNetwork::Config().loadSeconds;
    ++m_loads;
    AdNetworkDriver::Track(self);
}

void PrimaryAd::Advance(float realSeconds) {
    if (!m_loading) {
        return;
    }
    // With a 1.0 second load and steps of 0.4 the remainder goes 0.6, 0.2, -0.2, and the third
    // step finishes it. A load time of zero still waits for the next `Advance`, so no event is
    // raised inside `LoadAd`.
    m_remaining -= realSeconds;
    if (m_remaining > 0.0f) {
        return;
    }
    // Both flags are settled before the events go out, so a handler sees the right `IsLoaded` and
    // may start the next load without being refused as still loading.
    m_loading = false;
    m_loaded = !m_fail;
    LoadFinished(m_fail, m_fail ? PrimaryAdNetwork::Config().failMessage : std::string{});
}

// Banners.

BannerView::BannerView(std::string adUnitId, AdSize size, AdScreenPosition position)
    : m_unit(std::move(adUnitId)), m_size(size), m_position(position) {}

std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, AdScreenPosition position) {
    // The constructor is private, out of reach of `make_shared`, hence the plain `new`.
    return std::shared_ptr<BannerView>(new BannerView(std::move(adUnitId), size, position));
}

void BannerView::LoadAd(const AdRequest& request) {
    (void)request;
    if (m_destroyed || IsLoading()) {
        return;
    }
    StartLoad(shared_from_this(), m_unit, PrimaryAdNetwork::Config().failBannerLoads);
}

void BannerView::LoadFinished(bool failed, const std::string& message) {
    // A load may end after `Destroy`; it then neither builds a view nor raises an event.
    if (m_destroyed) {
        return;
    }
    if (failed) {
        OnAdFailedToLoad.Raise(AdError{message});
        return;
    }
    // The view is built on the first successful load and reused by later ones. Without a world
    // there is no view, yet the load still counts and `OnAdLoaded` is raised.
    if (!m_view && World::Exists()) {
        const float scale = PrimaryAdNetwork::Config().bannerScale;
        const Vec2 size{static_cast<float>(m_size.width) * scale, static_cast<float>(m_size.height) * scale};
        // Anything taller than the standard 50 units gets the box text: a 300x250 rectangle does,
        // a 320x50 strip does not.
        const bool box = m_size.height > AdSize::Banner().height;
        AdBanner* view = AdBanner::Create(World::Current(), size, m_position, box ? Promotion::Current().box : Promotion::Current().banner);
        // The view outlives scenes, so its click handler holds the banner weakly and does not keep
        // it alive.
        std::weak_ptr<BannerView> weak = shared_from_this();
        view->onClicked = [weak] {
            PostTo(weak, [](BannerView& banner) {
                banner.OnAdOpening.Raise();
                banner.OnAdLeavingApplication.Raise();
            });
        };
        m_view = view;
    }
    if (AdBanner* view = m_view.get()) {
        // Honours a `Hide` that came before the load had finished.
        view->SetShown(!m_hidden);
    }
    OnAdLoaded.Raise();
}

// Before the first load ends this just clears the flag, and `LoadFinished` then shows the view.
void BannerView::Show() {
    m_hidden = false;
    if (AdBanner* view = m_view.get()) {
        view->SetShown(!m_destroyed);
    }
}

void BannerView::Hide() {
    m_hidden = true;
    if (AdBanner* view = m_view.get()) {
        view->SetShown(false);
    }
}

void BannerView::Destroy() {
    // This is final: `LoadAd` refuses from here on, and a load still running ends silently.
    m_destroyed = true;
    m_loaded = false;
    if (AdBanner* view = m_view.get()) {
        view->SetShown(false);
        view->world().Destroy(&view->gameObject());
    }
    m_view = nullptr;
}

bool BannerView::IsShown() const {
    const AdBanner* view = m_view.get();
    return view != nullptr && !m_destroyed && view->Shown();
}

// Interstitial.

InterstitialAd::InterstitialAd(std::string adUnitId) : m_unit(std::move(adUnitId)) {}

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string adUnitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(adUnitId)));
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    (void)request;
    if (m_destroyed || IsLoading() || IsShowing()) {
        return;
    }
    StartLoad(shared_from_this(), m_unit, PrimaryAdNetwork::Config().failInterstitialLoads);
}

void InterstitialAd::LoadFinished(bool failed, const std::string& message) {
    if (m_destroyed) {
        return;
    }
    if (failed) {
        OnAdFailedToLoad.Raise(AdError{message});
    } else {
        OnAdLoaded.Raise();
    }
}

void InterstitialAd::Show() {
    // `AnyOpen` covers the panels of both full-screen formats, so an interstitial does not open
    // over a rewarded video. A refused call leaves the load in place for another try.
    if (m_destroyed || !m_loaded || IsShowing() || AdPanel::AnyOpen() || !World::Exists()) {
        return;
    }
    m_loaded = false;
    m_showing = true;
    std::weak_ptr<InterstitialAd> weak = shared_from_this();
    AdPanelOptions options;
    options.kind = AdPanelKind::Interstitial;
    options.closeAfterSeconds = PrimaryAdNetwork::Config().interstitialCloseSeconds;
    options.onClosed = [weak](bool) {
        if (auto self = weak.lock()) {
            // Cleared at once, while `OnAdClosed` is posted for later, so a handler of that event
            // can already call `LoadAd` for the next ad.
            self->m_showing = false;
            PostTo(weak, [](InterstitialAd& ad) {
                ad.OnAdClosed.Raise();
            });
        }
    };
    options.onClicked = [weak] {
        PostTo(weak, [](InterstitialAd& ad) {
            ad.OnAdLeavingApplication.Raise();
        });
    };
    m_panel = AdPanel::Open(World::Current(), std::move(options));
    PostTo(weak, [](InterstitialAd& ad) {
        ad.OnAdOpening.Raise();
    });
}

// Blocks further loads and shows. A panel already on screen is left to be closed by the player.
void InterstitialAd::Destroy() {
    m_destroyed = true;
    m_loaded = false;
}

// Rewarded video.

std::shared_ptr<RewardBasedVideoAd> RewardBasedVideoAd::Instance() {
    PrimaryState& state = State();
    // Created on first use and kept in the state, so callers share one object and one set of
    // subscribers.
    if (!state.rewarded) {
        state.rewarded = std::make_shared<RewardBasedVideoAd>();
    }
    return state.rewarded;
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, std::string adUnitId) {
    (void)request;
    // Loading is also refused while a video shows. The unit id comes with each load, so successive
    // loads may use different units.
    if (IsLoading() || IsShowing()) {
        return;
    }
    StartLoad(shared_from_this(), std::move(adUnitId), PrimaryAdNetwork::Config().failRewardedLoads);
}

void RewardBasedVideoAd::LoadFinished(bool failed, const std::string& message) {
    if (failed) {
        OnAdFailedToLoad.Raise(AdError{message});
    } else {
        OnAdLoaded.Raise();
    }
}

void RewardBasedVideoAd::Show() {
    if (!m_loaded || IsShowing() || AdPanel::AnyOpen() || !World::Exists()) {
        return;
    }
    m_loaded = false;
    m_showing = true;
    std::weak_ptr<RewardBasedVideoAd> weak = shared_from_this();
    AdPanelOptions options;
    options.kind = AdPanelKind::RewardedVideo;
    options.videoSeconds = PrimaryAdNetwork::Config().videoSeconds;
    // The reward goes out when the countdown ends, not when the panel closes. A video closed early
    // raises `OnAdClosed` without `OnAdRewarded`, and that is why `onClosed` can ignore its flag.
    options.onCompleted = [weak] {
        PostTo(weak, [](RewardBasedVideoAd& ad) {
            ad.OnAdCompleted.Raise();
            ad.OnAdRewarded.Raise(AdReward{});
        });
    };
    options.onClosed = [weak](bool) {
        if (auto self = weak.lock()) {
            self->m_showing = false;
            PostTo(weak, [](RewardBasedVideoAd& ad) {
                ad.OnAdClosed.Raise();
            });
        }
    };
    options.onClicked = [weak] {
        PostTo(weak, [](RewardBasedVideoAd& ad) {
            ad.OnAdLeavingApplication.Raise();
        });
    };
    m_panel = AdPanel::Open(World::Current(), std::move(options));
    // One post carries both events, so `OnAdOpening` comes before `OnAdStarted` with no other
    // notification between them.
    PostTo(weak, [](RewardBasedVideoAd& ad) {
        ad.OnAdOpening.Raise();
        ad.OnAdStarted.Raise();
    });
}

}  // namespace platform
