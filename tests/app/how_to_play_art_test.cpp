#include "platform/core/world.hpp"
#include "platform/sdl/sdl_libraries.hpp"
#include "platform/sdl/world_renderer.hpp"
#include "platform/widgets/ui.hpp"
#include "scenes/how_to_play.hpp"
#include "scenes/ui_kit.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// How to play's pages as they are drawn: no word of a page lies on a picture of it (a card, a
// portrait, a badge), unless the picture is the plate the word is written on.

namespace {

using namespace platform;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const noexcept { SDL_FreeSurface(s); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const noexcept { SDL_DestroyRenderer(r); }
};

constexpr int kWidth = 960;
constexpr int kHeight = 540;

/// A software drawing target the size of a small window.
struct Target {
    std::shared_ptr<sdl::SdlLibraries> libraries{sdl::SdlLibraries::Acquire(nullptr)};
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface{
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)};
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer{SDL_CreateSoftwareRenderer(surface.get())};
};

/// The pixels of one frame.
using Frame = std::vector<std::uint32_t>;

/// The pixels where `a` and `b` differ plainly (a faint glow's edge is no picture).
std::vector<bool> Ink(const Frame& a, const Frame& b) {
    std::vector<bool> ink(a.size(), false);
    for (std::size_t i = 0; i < a.size(); ++i) {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int ca = static_cast<int>((a[i] >> shift) & 0xFFu);
            const int cb = static_cast<int>((b[i] >> shift) & 0xFFu);
            most = std::max(most, std::abs(ca - cb));
        }
        ink[i] = most > 16;
    }
    return ink;
}

void Collect(GameObject* o, std::vector<Text*>& labels, std::vector<Image*>& pictures) {
    if (auto* t = o->GetComponent<Text>()) {
        labels.push_back(t);
    }
    if (auto* i = o->GetComponent<Image>(); i != nullptr && o->name != "Felt") {
        pictures.push_back(i);
    }
    for (GameObject* child : o->Children()) {
        Collect(child, labels, pictures);
    }
}

bool Below(const GameObject* o, const GameObject* ancestor) {
    for (const GameObject* p = o->Parent(); p != nullptr; p = p->Parent()) {
        if (p == ancestor) {
            return true;
        }
    }
    return false;
}

TEST(HowToPlayPages, NoWordOfAPageLiesOnAPictureOfIt) {
    World world;
    GameObject* canvas = scenes::ui::Canvas(world, "Canvas", 0);
    scenes::HowToPlay* pager = scenes::BuildHowToPlayOverlay(world, canvas);
    ASSERT_NE(pager, nullptr);
    pager->Open();
    Target target;
    ASSERT_NE(target.renderer, nullptr);
    sdl::WorldRenderer renderer(target.renderer.get(), false);
    // Pictures not yet loaded are left out of a frame and come on the next ones: a frame counts
    // once the next one is the same.
    const auto draw = [&] {
        Frame last;
        for (int i = 0; i < 30; ++i) {
            world.Frame(1.0f / 60.0f);
            renderer.Draw(world, kWidth, kHeight, 0.0);
            SDL_RenderFlush(target.renderer.get());
            const auto* pixels = static_cast<const std::uint32_t*>(target.surface->pixels);
            Frame now(pixels, pixels + kWidth * kHeight);
            if (now == last) {
                break;
            }
            last = std::move(now);
        }
        return last;
    };

    ASSERT_EQ(pager->pages.size(), static_cast<std::size_t>(pager->PageCount()));
    for (int page = 0; page < pager->PageCount(); ++page) {
        pager->ShowPage(page);
        GameObject* root = pager->pages[static_cast<std::size_t>(page)].get();
        std::vector<Text*> labels;
        std::vector<Image*> pictures;
        Collect(root, labels, pictures);
        ASSERT_FALSE(labels.empty());
        // Each word and each picture drawn alone over the page's own panel and felt.
        const auto alone = [&](const Component* shown) {
            for (Text* t : labels) {
                t->SetEnabled(t == shown);
            }
            for (Image* i : pictures) {
                i->SetEnabled(i == shown);
            }
            return draw();
        };
        const Frame bare = alone(nullptr);
        std::vector<std::vector<bool>> words;
        const auto count = [](const std::vector<bool>& ink) { return std::count(ink.begin(), ink.end(), true); };
        for (Text* t : labels) {
            words.push_back(Ink(alone(t), bare));
            EXPECT_GT(count(words.back()), 0) << "page " << page + 1 << ": \"" << t->text << "\" is drawn";
        }
        for (Image* picture : pictures) {
            const std::vector<bool> drawn = Ink(alone(picture), bare);
            EXPECT_GT(count(drawn), 0) << "page " << page + 1 << ": " << picture->gameObject().name << " is drawn";
            for (std::size_t w = 0; w < labels.size(); ++w) {
                if (Below(&labels[w]->gameObject(), &picture->gameObject())) {
                    continue;  // the word's own plate
                }
                int shared = 0;
                for (std::size_t i = 0; i < drawn.size(); ++i) {
                    shared += drawn[i] && words[w][i] ? 1 : 0;
                }
                EXPECT_EQ(shared, 0) << "page " << page + 1 << ": \"" << labels[w]->text << "\" on "
                                     << picture->gameObject().name;
            }
        }
        for (Text* t : labels) {
            t->SetEnabled(true);
        }
        for (Image* i : pictures) {
            i->SetEnabled(true);
        }
    }
}

}  // namespace
