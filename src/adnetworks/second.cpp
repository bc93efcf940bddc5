/*
 * Simulates an ad network that serves placements by name, with its state held in one Engine
 * reached through Instance(). The public static calls read or change that state, and Advance
 * counts down the start, the placement loads and the banner load in real seconds. Results leave
 * through AdNetworkDriver::Post, and the posted closures call the listeners through Notify.
 * Initialize has to come first, because the end of its countdown is what loads the interstitial
 * and rewarded placements. A placement then goes from Loading to Ready or Failed, from Ready to
 * Showing in Show, and back to Loading when its panel closes.
 */
#include "adnetworks/second.hpp"

#include "adnetworks/driver.hpp"
#include "platform/core/world.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace {

enum class PlacementState { Loading, Ready, Failed, Showing };

// The meaning of remaining depends on the state: seconds until the load ends while Loading,
// seconds until the next try while Failed. In Ready and Showing it is not read.
struct Placement {
    PlacementState state = PlacementState::Loading;
    float remaining = 0.0f;
};

// Size in banner units, multiplied by bannerScale when the view is made: the default scale of 2
// gives 640 by 100 canvas units.
constexpr float kBannerWidth = 320.0f;
constexpr float kBannerHeight = 50.0f;

// The whole network: one process-wide simulation advanced by the frame loop.
class Engine final : public AdNetworkDriver::Timed {
public:
    SecondAdNetworkConfig config;
    std::string gameId;
    bool testMode = false;
    bool started = false;
    bool initialized = false;
    float startRemaining = 0.0f;
    // The transparent comparator lets IsReady look up a string_view without building a
    // std::string.
    std::map<std::string, Placement, std::less<>> placements;
    // Not owned. AddListener keeps out null and duplicates, so one notification reaches a listener
    // once.
    std::vector<SecondAdNetwork::Listener*> listeners;
    // Together with showing, this tells AdvancePlacement that a panel vanished: the reference is
    // empty while showing still names the placement.
    Ref<AdPanel> panel;
    std::string showing;

    // Banner.
    bool bannerWanted = false;
    bool bannerLoading = false;
    float bannerRemaining = 0.0f;
    AdScreenPosition bannerPosition = AdScreenPosition::Bottom;
    Ref<AdBanner> bannerView;
    // The driver's epoch as of the last Initialize that replaced the engine; a different value
    // there means the state belongs to an earlier epoch and is dropped.
    std::uint64_t epoch = 0;

    void Advance(float realSeconds) override {
        // With failStart set the countdown stands still, so initialized stays false and no
        // placement is loaded from here.
        if (started && !initialized && !config.failStart) {
            startRemaining -= realSeconds;
            if (startRemaining <= 0.0f) {
                // The placements loaded here are also advanced by the loop below in the same call:
                // with loadSeconds 1.0 and a frame of 0.1, they have 0.9 left when this frame
                // ends.
                initialized = true;
                LoadPlacement(config.interstitialPlacement);
                LoadPlacement(config.rewardedPlacement);
            }
        }
        for (auto& [id, placement] : placements) {
            AdvancePlacement(id, placement, realSeconds);
        }
        AdvanceBanner(realSeconds);
    }

    // Tells whether a start or load is still under way. A Failed placement counting down to its
    // retry does not count, nor does a start held back by failStart.
    [[nodiscard]] bool Waiting() const override {
        if (started && !initialized && !config.failStart) {
            return true;
        }
        if (bannerWanted && bannerLoading) {
            return true;
        }
        return std::any_of(placements.begin(), placements.end(),
                           [](const auto& p) { return p.second.state == PlacementState::Loading; });
    }

    // Serves the first load, the retry and the reload after a show alike: operator[] creates the
    // entry if it is new, and an existing one starts over with the full loadSeconds.
    void LoadPlacement(const std::string& id) {
        Placement& p = placements[id];
        p.state = PlacementState::Loading;
        p.remaining = config.loadSeconds;
    }

    // Every name other than the rewarded placement falls under the interstitial switch. It is
    // asked when the load ends, so a switch changed during the load still decides the result.
    [[nodiscard]] bool FailsToLoad(std::string_view id) const {
        if (id == config.rewardedPlacement) {
            return config.failRewardedLoads;
        }
        return config.failInterstitialLoads;
    }

    void AdvancePlacement(const std::string& id, Placement& p, float realSeconds) {
        switch (p.state) {
            case PlacementState::Loading:
                p.remaining -= realSeconds;
                if (p.remaining <= 0.0f) {
                    if (FailsToLoad(id)) {
                        p.state = PlacementState::Failed;
                        // The countdown now runs to the retry. With the default times a placement
                        // that keeps failing reports an error about every 11 seconds: 10 of
                        // waiting and 1 of loading.
                        p.remaining = config.retrySeconds;
                        PostError("Placement " + id + " failed to load");
                    } else {
                        p.state = PlacementState::Ready;
                        PostReady(id);
                    }
                }
                break;
            case PlacementState::Failed:
                // With zero the placement stays Failed and its time is not counted.
                if (config.retrySeconds > 0.0f) {
                    p.remaining -= realSeconds;
                    if (p.remaining <= 0.0f) {
                        LoadPlacement(id);
                    }
                }
                break;
            case PlacementState::Showing:
                // The panel went away without closing (its world ended): load afresh.
                if (!panel && showing == id) {
                    // No finish is posted on this path, since onClosed did not run; the placement
                    // just becomes loadable again.
                    showing.clear();
                    LoadPlacement(id);
                }
                break;
            case PlacementState::Ready:
                break;
        }
    }

    void AdvanceBanner(float realSeconds) {
        if (!bannerWanted || !bannerLoading) {
            return;
        }
        bannerRemaining -= realSeconds;
        if (bannerRemaining > 0.0f) {
            return;
        }
        bannerLoading = false;
        if (config.failBannerLoads) {
            // A failed banner is not retried: the request is dropped, and ShowBanner must be
            // called again.
            bannerWanted = false;
            PostError("Banner placement " + config.bannerPlacement + " failed to load");
            return;
        }
        // Without a world no view is made. The request stays wanted but is no longer loading, so a
        // later ShowBanner starts a new load.
        if (!bannerView && World::Exists()) {
            const Vec2 size{kBannerWidth * config.bannerScale, kBannerHeight * config.bannerScale};
            bannerView = AdBanner::Create(World::Current(), size, bannerPosition, Promotion::Current().secondBanner);
        }
        if (AdBanner* view = bannerView.get()) {
            view->MoveTo(bannerPosition);
            view->SetShown(true);
        }
    }

    // The closure copies the id because it may run after the caller's string is gone. The
    // listeners are looked up on delivery, so the ones told are those registered then, not those
    // at the time of posting.
    void PostReady(const std::string& id) {
        AdNetworkDriver::Post([id] { Notify([&](SecondAdNetwork::Listener& l) { l.OnAdsReady(id); }); });
    }
    void PostError(std::string message) {
        AdNetworkDriver::Post([message = std::move(message)] {
            Notify([&](SecondAdNetwork::Listener& l) { l.OnAdsDidError(message); });
        });
    }
    void PostStart(const std::string& id) {
        AdNetworkDriver::Post([id] { Notify([&](SecondAdNetwork::Listener& l) { l.OnAdsDidStart(id); }); });
    }
    void PostFinish(const std::string& id, SecondAdNetwork::ShowResult result) {
        AdNetworkDriver::Post(
            [id, result] { Notify([&](SecondAdNetwork::Listener& l) { l.OnAdsDidFinish(id, result); }); });
    }

    template <class Fn>
    static void Notify(Fn&& fn);
};

// Returns the pointer itself by reference so that Reset can put a new engine in its place. Code
// that calls out to others copies the pointer first, which keeps its engine alive.
std::shared_ptr<Engine>& Instance() {
    static std::shared_ptr<Engine> engine = std::make_shared<Engine>();
    return engine;
}

template <class Fn>
void Engine::Notify(Fn&& fn) {
    // Held for the whole round, because a listener may call Reset, which would otherwise free the
    // list searched below.
    const std::shared_ptr<Engine> engine = Instance();
    // Listeners may add or remove themselves while being called, which would invalidate iterators
    // into the live list. One added during the round first hears the next notification.
    const std::vector<SecondAdNetwork::Listener*> snapshot = engine->listeners;
    for (SecondAdNetwork::Listener* listener : snapshot) {
        // A listener removed by an earlier one in this round hears nothing more.
        if (std::find(engine->listeners.begin(), engine->listeners.end(), listener) != engine->listeners.end()) {
            fn(*listener);
        }
    }
}

}  // namespace

void SecondAdNetwork::Initialize(std::string gameId, bool testMode, SecondAdNetworkConfig config) {
    AdNetworkDriver::Ensure();
    // Must come before the engine reference below is taken, since Reset replaces the object. It
    // also drops the listeners, so they have to be added after Initialize.
    if (Instance()->epoch != AdNetworkDriver::Epoch()) {
        Reset();
        Instance()->epoch = AdNetworkDriver::Epoch();
    }
    Engine& engine = *Instance();
    engine.config = std::move(config);
    // Only the first call sets the identifier, the mode and the countdown. A later call with
    // another startSeconds leaves the running countdown as it is.
    if (!engine.started) {
        engine.gameId = std::move(gameId);
        engine.testMode = testMode;
        engine.started = true;
        engine.startRemaining = engine.config.startSeconds;
    }
    AdNetworkDriver::Track(Instance());
}

bool SecondAdNetwork::IsInitialized() noexcept { return Instance()->initialized; }

const std::string& SecondAdNetwork::GameId() noexcept { return Instance()->gameId; }

bool SecondAdNetwork::TestMode() noexcept { return Instance()->testMode; }

// Running countdowns keep their time; new values count from the next load or check. A placement
// renamed after the start is not loaded by this, since names are taken up when the start finishes.
void SecondAdNetwork::Configure(SecondAdNetworkConfig config) { Instance()->config = std::move(config); }

const SecondAdNetworkConfig& SecondAdNetwork::Config() noexcept { return Instance()->config; }

const std::string& SecondAdNetwork::DefaultPlacement() noexcept { return Instance()->config.interstitialPlacement; }

bool SecondAdNetwork::IsReady(std::string_view placementId) noexcept {
    const Engine& engine = *Instance();
    if (!engine.initialized) {
        return false;
    }
    const auto it = engine.placements.find(placementId);
    return it != engine.placements.end() && it->second.state == PlacementState::Ready;
}

void SecondAdNetwork::Show(std::string_view placementId) {
    const std::shared_ptr<Engine> engine = Instance();
    // An own copy, because the view may point into the configuration, and the closures below need
    // the name after this call returns.
    const std::string id(placementId);
    AdNetworkDriver::Track(engine);
    // Refused while any panel is open, not just one of this network. Both an error and a Failed
    // finish are posted, so a caller waiting for the finish is still answered.
    if (!IsReady(id) || AdPanel::AnyOpen() || !World::Exists()) {
        engine->PostError("Placement " + id + " is not ready");
        engine->PostFinish(id, ShowResult::Failed);
        return;
    }
    engine->placements[id].state = PlacementState::Showing;
    engine->showing = id;
    AdPanelOptions options;
    const Engine& config = *engine;
    options.kind = id == config.config.rewardedPlacement ? AdPanelKind::RewardedVideo : AdPanelKind::Interstitial;
    options.closeAfterSeconds = config.config.interstitialCloseSeconds;
    options.videoSeconds = config.config.videoSeconds;
    // Captures only the name and looks the engine up when the panel closes. Reloading starts
    // before the finish is posted, so a listener told of the finish finds the next load already
    // begun.
    options.onClosed = [id](bool completed) {
        Engine& e = *Instance();
        e.showing.clear();
        e.LoadPlacement(id);
        e.PostFinish(id, completed ? ShowResult::Finished : ShowResult::Skipped);
    };
    engine->panel = AdPanel::Open(World::Current(), std::move(options));
    engine->PostStart(id);
}

void SecondAdNetwork::ShowBanner(std::string_view placementId) {
    const std::shared_ptr<Engine> engine = Instance();
    AdNetworkDriver::Track(engine);
    // An early request is reported and forgotten, not queued, so callers have to wait for
    // IsInitialized.
    if (!engine->initialized) {
        engine->PostError("Banner shown before the network was initialized");
        return;
    }
    if (placementId != engine->config.bannerPlacement) {
        engine->PostError("Placement " + std::string(placementId) + " is not a banner");
        return;
    }
    engine->bannerWanted = true;
    // A banner that was hidden is still there and is shown again at once, without another load.
    if (AdBanner* view = engine->bannerView.get()) {
        view->MoveTo(engine->bannerPosition);
        view->SetShown(true);
        return;
    }
    // Asking again during a load does not restart its countdown.
    if (!engine->bannerLoading) {
        engine->bannerLoading = true;
        engine->bannerRemaining = engine->config.loadSeconds;
    }
}

// Clearing the loading flag abandons a pending load, and the next ShowBanner starts from the full
// loadSeconds. A view that exists is kept for reuse.
void SecondAdNetwork::HideBanner() {
    Engine& engine = *Instance();
    engine.bannerWanted = false;
    engine.bannerLoading = false;
    if (AdBanner* view = engine.bannerView.get()) {
        view->SetShown(false);
    }
}

void SecondAdNetwork::SetBannerPosition(AdScreenPosition position) {
    Engine& engine = *Instance();
    // Stored even without a view, so a banner still loading is created at the new place.
    engine.bannerPosition = position;
    if (AdBanner* view = engine.bannerView.get()) {
        view->MoveTo(position);
    }
}

AdScreenPosition SecondAdNetwork::BannerPosition() noexcept { return Instance()->bannerPosition; }

bool SecondAdNetwork::BannerShown() {
    const AdBanner* view = Instance()->bannerView.get();
    return view != nullptr && view->Shown();
}

bool SecondAdNetwork::BannerRequested() noexcept { return Instance()->bannerWanted; }

AdBanner* SecondAdNetwork::BannerView() { return Instance()->bannerView.get(); }

void SecondAdNetwork::AddListener(Listener* listener) {
    auto& listeners = Instance()->listeners;
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(listener);
    }
}

void SecondAdNetwork::RemoveListener(Listener* listener) { std::erase(Instance()->listeners, listener); }

std::size_t SecondAdNetwork::ListenerCount() noexcept { return Instance()->listeners.size(); }

// The old engine lives on only as long as someone holds it, so references obtained from Config,
// GameId or DefaultPlacement must not be kept across this call.
void SecondAdNetwork::Reset() { Instance() = std::make_shared<Engine>(); }

}  // namespace platform
