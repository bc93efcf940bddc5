// The widest name a player can type, on every screen that shows it, as the SDL renderer
// draws it: each label stays on one line inside its own rectangle.

#include "match/game_handler.hpp"
#include "platform/headless/harness.hpp"
#include "platform/services/prefs.hpp"
#include "platform/services/random.hpp"
#include "platform/sdl/sdl_libraries.hpp"
#include "platform/sdl/world_renderer.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "profile/save_data.hpp"
#include "scenes/registry.hpp"
#include "state/game_manager.hpp"
#include "support/process_state.hpp"
#include "table/setup_table.hpp"
#include "support/scene_objects.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::GameObject;
using platform::Text;

// W is the widest letter of the font; the name box takes 20 characters.
const std::string kWidestName(20, 'W');

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const noexcept { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const noexcept { SDL_DestroyRenderer(r); }
};

// At the canvas's own size one canvas unit is one pixel.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The picture comes back as plain memory that can be read pixel by pixel. The software renderer
// draws straight into `target`, so the surface is declared first and outlives the renderer, which
// is destroyed as the function returns.
Surface Draw(platform::World& world) {
    Surface target(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(SDL_CreateSoftwareRenderer(target.get()));
    platform::sdl::WorldRenderer drawer(renderer.get(), true);
    drawer.Draw(world, kWidth, kHeight, 0.0);
    // SDL may hold draw commands in a batch; without the flush the surface could be read before
    // they reach it.
    SDL_RenderFlush(renderer.get());
    return target;
}

/// The smallest rectangle holding every pixel that differs between two frames (empty if none).
SDL_Rect Difference(const SDL_Surface& a, const SDL_Surface& b) {
    // The edges start inside out, so the first differing pixel sets all four, and `right` stays at
    // -1 when the frames are equal.
    int left = kWidth;
    int right = -1;
    int top = kHeight;
    int bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
        // `pitch` counts bytes and may exceed the row's pixels, so the row is found through a byte
        // pointer and only then read as 32-bit pixels.
        const auto* ra = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a.pixels) + y * a.pitch);
        const auto* rb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b.pixels) + y * b.pitch);
        for (int x = 0; x < kWidth; ++x) {
            if (ra[x] != rb[x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Both edges are inclusive, hence the + 1: differing columns 100 to 149 give a width of 50.
    return right < 0 ? SDL_Rect{} : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

/// Where a label's rectangle lies in the picture.
SDL_Rect BoxOf(const GameObject& o) {
    // World positions count from the middle of the picture with y upwards, while SDL counts from
    // the top left with y downwards. A 400 by 100 label at (0, 0) with scale 1 gives x = 960 - 200
    // = 760 and y = 540 - 50 = 490.
    const platform::Vec2 centre = o.Position();
    const platform::Vec2 scale = o.LossyScale();
    const float w = std::abs(o.sizeDelta.x * scale.x);
    const float h = std::abs(o.sizeDelta.y * scale.y);
    const float x = centre.x + kWidth * 0.5f - w * 0.5f;
    const float y = kHeight * 0.5f - centre.y - h * 0.5f;
    // Corner and size are rounded apart, so the right or bottom edge can fall short by less than a
    // pixel: x = 10.9 and w = 20 end at 30 instead of 30.9. The one pixel of slack in
    // ExpectNamesFit covers this.
    return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), static_cast<int>(std::ceil(w)),
            static_cast<int>(std::ceil(h))};
}

// Walks the tree depth first. An inactive object ends its whole branch, while a disabled or
// non-matching text is skipped but its children are still visited. The name may stand inside a
// longer text.
void Collect(GameObject* o, std::vector<Text*>& found) {
    if (!o->ActiveInHierarchy()) {
        return;
    }
    if (auto* text = o->GetComponent<Text>(); text != nullptr && text->enabled() &&
                                               text->text.find(kWidestName) != std::string::npos) {
        found.push_back(text);
    }
    for (GameObject* child : o->Children()) {
        Collect(child, found);
    }
}

class LongName : public testsupport::FreshTest {
protected:
    LongName() : FreshTest("long-name") {}
    void SetUp() override {
        libraries = platform::sdl::SdlLibraries::Acquire(nullptr);
        ASSERT_NE(libraries, nullptr);
        platform::Prefs::SetInt("UserConsent", 1);
        platform::Random::Seed(5);
        scenes::RegisterAll();
    }

    void TearDown() override {
        harness.reset();
        world.reset();
    }

    void Open(const char* scene) {
        // The harness is built on the world, so the old one goes before the assignment below
        // destroys the old world.
        harness.reset();
        world = std::make_unique<platform::World>();
        harness = std::make_unique<platform::Harness>(*world);
        world->LoadSceneNow(scene);
        harness->Step(2);
    }

    [[nodiscard]] GameObject* Obj(const std::string& name) const { return testsupport::FindAnywhere(*world, name); }

    void Click(const std::string& name) {
        GameObject* o = Obj(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->ActiveInHierarchy()) << name << " is not on screen";
        harness->Click(*o);
    }

    /// Every label on the picture that shows the name is drawn on one line inside its rectangle,
    /// and fills a fair part of it (it is not shrunk to nothing); `where` names the screen.
    void ExpectNamesFit(const std::string& where, std::size_t expectedLabels) {
        SCOPED_TRACE(where);
        std::vector<Text*> labels;
        for (GameObject* root : world->Roots()) {
            Collect(root, labels);
        }
        // Panels closed by sliding away stay active off the picture.
        const SDL_Rect picture{0, 0, kWidth, kHeight};
        std::erase_if(labels, [&picture](const Text* label) {
            const SDL_Rect box = BoxOf(label->gameObject());
            return !SDL_HasIntersection(&box, &picture);
        });
        // The exact count keeps the loop below from passing because it had nothing to check.
        ASSERT_EQ(labels.size(), expectedLabels);
        const Surface with = Draw(*world);
        for (Text* label : labels) {
            SCOPED_TRACE(label->gameObject().name + ": " + label->text);
            const std::string shown = label->text;
            // Blanking one label and drawing again leaves that label's own pixels as the only
            // difference from `with`. The text is put back before the checks, so `with` still
            // holds as the reference for the next label.
            label->text.clear();
            const Surface without = Draw(*world);
            label->text = shown;
            const SDL_Rect ink = Difference(*with, *without);
            const SDL_Rect box = BoxOf(label->gameObject());
            ASSERT_GT(ink.w, 0) << "the label is not drawn";
            EXPECT_GE(ink.x, box.x - 1);
            EXPECT_LE(ink.x + ink.w, box.x + box.w + 1) << "wider than its box of " << box.w;
            EXPECT_GE(ink.y, box.y - 1);
            EXPECT_LE(ink.y + ink.h, box.y + box.h + 1) << "taller than its box of " << box.h;
            // A box 400 wide needs ink at least 201 wide.
            EXPECT_GT(ink.w * 2, box.w) << "shrunk away";
            // One line of capitals is about three quarters of the font size tall.
            EXPECT_LT(static_cast<float>(ink.h), label->fontSize * std::abs(label->gameObject().LossyScale().y))
                << "more than one line";
        }
    }

    // Members are destroyed in reverse order: harness, world, then libraries.
    std::shared_ptr<platform::sdl::SdlLibraries> libraries;
    std::unique_ptr<platform::World> world;
    std::unique_ptr<platform::Harness> harness;

private:
};

TEST_F(LongName, TwentyWideLettersStayOnOneLineInTheNameBoxTopBarProfileSeatAndResult) {
    Open("MainMenu");
    harness->RunFor(1.0);
    Click("ProfileButton");
    harness->RunFor(0.8);
    Click("ChangeNameButton");
    harness->RunFor(0.6);
    Click("NameInput");
    // One backspace is taken per step, so the five letters need five steps.
    for (int i = 0; i < 5; ++i) {  // "Guest" off
        world->input().backspace = true;
        harness->Step();
    }
    // Ten letters more than the box takes: the check below shows that the surplus is dropped.
    harness->Type(std::string(30, 'W'));
    harness->Step();
    ASSERT_EQ(Obj("NameInput")->GetComponent<platform::InputField>()->text(), kWidestName);
    ExpectNamesFit("the name box while typing", 1);

    harness->PressEnter();
    harness->RunFor(0.8);
    ASSERT_EQ(SaveData::Instance()->userName, kWidestName);
    ExpectNamesFit("the profile with the top bar behind it", 2);

    // A freshly built world shows the name without any typing in it, and with the profile closed.
    Open("MainMenu");
    harness->RunFor(1.0);
    ExpectNamesFit("the top bar", 1);

    GameManager* gm = GameManager::Instance();
    gm->Gameplayers = GamePlayers::Five;
    gm->EntryFee = 50;
    gm->PrizeAmount = 300;
    Open("GamePlay_");
    harness->RunFor(1.0);
    ExpectNamesFit("the user's seat", 1);

    // The player is entered among the position holders by hand, so the result panel has someone to
    // list without a match being played out.
    setupTable::Instance()->PositionHolders.emplace_back(Obj("Player"));
    GameHandler::Instance()->ShowGameCompletePAnel();
    harness->RunFor(1.5);
    ExpectNamesFit("the result", 2);
}

}  // namespace
