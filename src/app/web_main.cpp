// The game's page in the browser. The page passes its query string as the command line
// (`?autoplay&seed=3` is `--autoplay --seed 3`), the data folder lives on the page's
// IndexedDB, and the frame loop is the browser's frame callback: a page must never block,
// so main() returns once the data folder is being read, and the game starts after that.

#include "app/options.hpp"
#include "app/run.hpp"
#include "match/game_handler.hpp"
#include "adnetworks/panels.hpp"
#include "platform/services/storage.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/web/web_page.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "profile/statistics.hpp"
#include "state/match_save.hpp"
#include "table/setup_table.hpp"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::web::WebPage;

constexpr double kCatchUpSeconds = 0.012;

struct Page {
    app::Options options;
    std::unique_ptr<app::WindowGame> game;
    bool firstFrameShown = false;
};

Page& ThePage() {
    static Page page;
    return page;
}

/// The screen as the game lays it out: the canvas' size, the points (CSS pixels) per canvas
/// unit, the safe area, and every control a touch can reach now with the centre and size of
/// its hit area in canvas units (origin at the centre, y up).
nlohmann::json LayoutJson(platform::World& world) {
    const platform::Vec2 canvas = world.CanvasSize();
    const platform::Insets safe = world.SafeArea();
    nlohmann::json controls = nlohmann::json::array();
    for (const platform::ControlArea& control : world.events().Controls()) {
        const platform::GameObject* parent = control.object->Parent();
        controls.push_back({{"name", control.object->name},
                            {"path", (parent != nullptr ? parent->name + "/" : std::string()) + control.object->name},
                            {"x", control.centre.x},
                            {"y", control.centre.y},
                            {"w", control.size.x},
                            {"h", control.size.y}});
    }
    return {{"canvas", {canvas.x, canvas.y}},
            {"pointsPerUnit", world.PointsPerUnit()},
            {"safeArea", {safe.left, safe.right, safe.top, safe.bottom}},
            {"controls", std::move(controls)}};
}

/// Where the game stands, as JSON for the page's `state()` (automated play of the page reads it).
std::string StateJson() {
    nlohmann::json state = nlohmann::json::object();
    Page& page = ThePage();
    if (page.game) {
        platform::World& world = page.game->world();
        state["scene"] = world.ActiveScene();
        state["layout"] = LayoutJson(world);
        const float smallest = page.game->SmallestTextPoints();
        state["layout"]["smallestTextPoints"] = std::isfinite(smallest) ? nlohmann::json(smallest) : nlohmann::json();
        state["inBackground"] = world.InBackground();
        state["consentDialog"] = world.Find("GDPRScreen") != nullptr;
        const platform::AdPanel* ad = world.FindObjectOfType<platform::AdPanel>();
        state["ad"] = ad != nullptr;
        state["adClosable"] = ad != nullptr && ad->CanClose();
        const GameHandler* handler = GameHandler::Instance();
        state["paused"] = handler != nullptr && handler->GamePaused;
        state["resultPanel"] = handler != nullptr && handler->MatchEnded() && handler->GameCompletePanel &&
                               handler->GameCompletePanel->ActiveInHierarchy();
        state["matchOffer"] = world.Find("MatchOfferScreen") != nullptr;
        // The kept match: how many of its tricks were played (-1 without one), and whether
        // the table was put back from it past its opening deal.
        const std::optional<MatchSave> kept = MatchSaveFile::Load();
        state["keptTricks"] = kept ? kept->tricks : -1;
        const setupTable* table = setupTable::Instance();
        state["resumed"] = table != nullptr && table->ResumedMidMatch;
        // Only once the game runs: the statistics are read on first use, and before that the
        // data folder may not have come in from IndexedDB yet.
        const Statistics& statistics = Statistics::Live();
        state["statistics"] = {{"matches", statistics.all.matches},
                               {"coinsWon", statistics.coinsWon},
                               {"coinsLost", statistics.coinsLost}};
    }
    const SaveData* profile = SaveData::Instance();
    state["coins"] = profile->UserCoins;
    state["played"] = profile->GamePlayed;
    state["won"] = profile->gameWon;
    state["lost"] = profile->gameLoses;
    return state.dump();
}

void FrameCallback() {
    Page& page = ThePage();
    // The fixed step of the benchmark and the page's test runs the game as fast as a frame
    // allows, keeping the page responsive; otherwise one frame per callback.
    page.game->world().SetSafeAreaPoints(WebPage::SafeArea());
    const bool goOn = page.game->Frame(kCatchUpSeconds);
    if (!page.firstFrameShown) {
        page.firstFrameShown = true;
        WebPage::FirstFrameShown();
    }
    if (!goOn) {
        emscripten_cancel_main_loop();
        page.game->Finish();
        WebPage::GameEnded();
    }
}

void StartGame() {
    Page& page = ThePage();
    int status = 0;
    page.game = app::WindowGame::Start(page.options, &status);
    if (!page.game) {
        WebPage::ShowError("The game could not start (status " + std::to_string(status) +
                           "); the browser's console says why.");
        return;
    }
    // Frames come at the browser's pace (0: its display refresh), and main() has long returned.
    emscripten_set_main_loop(FrameCallback, 0, 0);
}

void Refuse(const std::string& message) {
    std::fprintf(stderr, "%s\n%s", message.c_str(), app::Usage());
    WebPage::ShowError(message);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* dorrik_page_state() {
    static std::string text;
    text = StateJson();
    return text.c_str();
}

// clang-format off
EM_JS(void, dorrik_install_state, (), {
    const page = Module.dorrikPage || (Module.dorrikPage = {});
    page.state = function() { return JSON.parse(UTF8ToString(_dorrik_page_state())); };
});
// clang-format on

int main(int argc, char** argv) {
    dorrik_install_state();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseOptions(args, &error);
    if (!options) {
        Refuse(error);
        return 2;
    }
    if (options->help) {
        std::fputs(app::Usage(), stdout);
        return 0;
    }
    if (options->headless) {
        // --matches implies --headless; both would run the whole time inside one callback.
        Refuse(options->matches ? "dorrik: --matches runs only in the desktop program"
                                : "dorrik: --headless runs only in the desktop program");
        return 2;
    }
    if (options->dataDir.empty()) {
        options->dataDir = platform::Storage::DefaultDataFolder();
    }
    if (options->dataDir.front() != '/' || options->dataDir == "/") {
        Refuse("dorrik: --data-dir needs a folder path from the root (not the root itself), got '" +
               options->dataDir + "'");
        return 2;
    }
    // The page's file system lives in memory: the disk caches of rasterised pictures and
    // texts would only hold a second copy of what is already there.
    setenv("DORRIK_SPRITE_CACHE", "0", 1);
    ThePage().options = *options;
    platform::Storage::SetChangeListener([](std::string_view) { WebPage::PersistDataFolder(); });
    WebPage::MountDataFolder(options->dataDir, [](bool) { StartGame(); });
    return 0;
}
