// The game's page in the browser. The page passes its query string as the command line
// (`?autoplay&seed=3` is `--autoplay --seed 3`), the data folder lives on the page's
// IndexedDB, and the frame loop is the browser's frame callback: a page must never block,
// so main() returns once the data folder is being read, and the game starts after that.

#include "app/options.hpp"
#include "app/run.hpp"
#include "match/game_handler.hpp"
#include "adnetworks/panels.hpp"
#include "platform/sdl/canvas_view.hpp"
#include "platform/services/device.hpp"
#include "platform/services/storage.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/web/web_connection.hpp"
#include "platform/web/web_page.hpp"
#include "platform/core/world.hpp"
#include "platform/widgets/ui.hpp"
#include "profile/save_data.hpp"
#include "profile/statistics.hpp"
#include "state/match_save.hpp"
#include "table/setup_table.hpp"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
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
    std::string scene;          ///< the scene the page was last told of
    std::string textField;      ///< what the page was last told of the text field
    platform::Ref<platform::InputField> typing;  ///< the field the page's text input stands over
    char typed[1024] = {};      ///< where the page writes the text typed into its input
    char asked[256] = {};       ///< where the page writes the name of an object to locate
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
        state["layout"]["overflowingTexts"] = page.game->OverflowingTexts();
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
        // Only a look: the page asks this while it closes, and a look must never pay or remove.
        const std::optional<MatchSave> kept = MatchSaveFile::Peek();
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
    state["name"] = profile->userName;
    return state.dump();
}

/// The text field a phone's keyboard types into: the focused one, else the one on screen the
/// player can reach (the stake of Hi-Lo, the name), else none.
platform::InputField* TypingField(platform::World& world) {
    if (platform::InputField* focused = world.events().FocusedField()) {
        return focused;
    }
    for (platform::InputField* field : world.FindObjectsOfType<platform::InputField>()) {
        if (world.events().IsReachable(field->gameObject())) {
            return field;
        }
    }
    return nullptr;
}

/// CSS pixels of the canvas element per canvas unit's point: where a canvas point is drawn.
platform::Vec2 PagePoint(platform::Vec2 canvasPoint) {
    int bufferW = 0;
    int bufferH = 0;
    double cssW = 0.0;
    double cssH = 0.0;
    emscripten_get_canvas_element_size("#canvas", &bufferW, &bufferH);
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const platform::Vec2 pixel = platform::sdl::CanvasView(bufferW, bufferH).ToScreen(canvasPoint);
    const float perPixel = bufferW > 0 ? static_cast<float>(cssW / bufferW) : 1.0f;
    return {pixel.x * perPixel, pixel.y * perPixel};
}

/// Tells the page where the text field is (in CSS pixels of the canvas element), what it
/// holds and whether it has the focus, so the page keeps its own text input over it: a tap
/// there raises the phone's keyboard. Only changes are told.
void TellTextField(Page& page) {
    platform::World& world = page.game->world();
    platform::InputField* field = TypingField(world);
    page.typing = field;
    std::string told;
    if (field != nullptr) {
        // The field's hit area: on a small screen a finger's size around the field.
        const platform::ControlArea area = world.events().HitAreaOf(field->gameObject());
        const platform::Vec2 half = area.size * 0.5f;
        const platform::Vec2 topLeft = PagePoint(area.centre + platform::Vec2{-half.x, half.y});
        const platform::Vec2 bottomRight = PagePoint(area.centre + platform::Vec2{half.x, -half.y});
        nlohmann::json state = {
            {"left", topLeft.x}, {"top", topLeft.y},
            {"width", bottomRight.x - topLeft.x}, {"height", bottomRight.y - topLeft.y},
            {"text", field->text()}, {"focused", field->Focused()}, {"limit", field->characterLimit},
            {"numeric", field->numeric}};
        told = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    if (told != page.textField) {
        page.textField = told;
        WebPage::Call("onTextField", told);
    }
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
    if (const std::string& scene = page.game->world().ActiveScene(); scene != page.scene) {
        page.scene = scene;
        WebPage::Call("onScene", scene);
    }
    TellTextField(page);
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

// The page's text input, kept in step with the game's text field it stands over.
extern "C" {

/// Where the page writes the input's text (UTF-8, ended by a zero) for `dorrik_text_typed`.
EMSCRIPTEN_KEEPALIVE char* dorrik_text_buffer() { return ThePage().typed; }
EMSCRIPTEN_KEEPALIVE int dorrik_text_buffer_size() { return static_cast<int>(sizeof ThePage().typed); }

/// The player tapped the page's input: the field under it takes the typing.
EMSCRIPTEN_KEEPALIVE void dorrik_text_focused() {
    if (platform::InputField* field = ThePage().typing.get(); field != nullptr && !field->Focused()) {
        field->Focus();
    }
}

/// The input's text changed: the field takes it (cut to its limit; the page is told back).
EMSCRIPTEN_KEEPALIVE void dorrik_text_typed() {
    Page& page = ThePage();
    page.typed[sizeof page.typed - 1] = '\0';
    if (platform::InputField* field = page.typing.get(); field != nullptr && field->Focused()) {
        field->SetText(page.typed);
    }
}

/// Enter on the phone's keyboard: the field's text is confirmed as Enter confirms it.
EMSCRIPTEN_KEEPALIVE void dorrik_text_submitted() {
    if (platform::InputField* field = ThePage().typing.get(); field != nullptr && field->Focused()) {
        field->Submit();
    }
}

/// The input lost the focus (the keyboard closed, a tap elsewhere): the edit ends.
EMSCRIPTEN_KEEPALIVE void dorrik_text_left() {
    if (platform::InputField* field = ThePage().typing.get(); field != nullptr) {
        field->EndEdit();
    }
}

/// The browser's back gesture or button: the game's own back key, pressed and let go.
EMSCRIPTEN_KEEPALIVE void dorrik_back_pressed() {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        event.key.keysym.sym = SDLK_AC_BACK;
        SDL_PushEvent(&event);
    }
}

}  // extern "C"

/// Where the object named in the page's buffer is drawn, its centre in CSS pixels of the
/// canvas element, and whether a tap there would press it, as JSON ({"x", "y", "reachable"};
/// null when there is no such object on screen): automated play of the page taps the game's
/// buttons where the game puts them.
extern "C" EMSCRIPTEN_KEEPALIVE char* dorrik_locate_buffer() { return ThePage().asked; }
extern "C" EMSCRIPTEN_KEEPALIVE const char* dorrik_locate() {
    static std::string text;
    Page& page = ThePage();
    page.asked[sizeof page.asked - 1] = '\0';
    const platform::GameObject* object = page.game ? page.game->world().Find(page.asked) : nullptr;
    if (object == nullptr || !object->ActiveInHierarchy()) {
        text = "null";
    } else {
        const platform::Vec2 point = PagePoint(object->Position());
        // Whether a tap there presses it now (a button or field, front-most and interactable).
        const bool reachable = page.game->world().events().IsReachable(*object);
        text = nlohmann::json{{"x", point.x}, {"y", point.y}, {"reachable", reachable}}.dump();
    }
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* dorrik_page_state() {
    static std::string text;
    text = StateJson();
    return text.c_str();
}

// clang-format off
EM_JS(void, dorrik_install_state, (), {
    const page = Module.dorrikPage || (Module.dorrikPage = {});
    page.state = function() { return JSON.parse(UTF8ToString(_dorrik_page_state())); };
    page.locate = function(name) {
        stringToUTF8(name, _dorrik_locate_buffer(), 256);
        const point = JSON.parse(UTF8ToString(_dorrik_locate()));
        const box = Module.canvas.getBoundingClientRect();
        return point && { x: box.left + point.x, y: box.top + point.y, reachable: point.reachable };
    };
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
    // A browser has no app store to rate the game in or find our other games.
    platform::Device::SetHasAppStore(false);
    // Online tables reach their server through the browser's WebSocket.
    platform::web::UseWebConnections();
    ThePage().options = *options;
    platform::Storage::SetChangeListener([](std::string_view name) { WebPage::PersistDataFolder(std::string(name)); });
    WebPage::MountDataFolder(options->dataDir, [](bool) { StartGame(); });
    return 0;
}
