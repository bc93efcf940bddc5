/*
 * Checks the part of SpriteDiskCache that keeps rendered texts, found by a TextKey of the text,
 * its settings and its font file. Unlike a picture, a text is loaded without naming its size, so
 * the size comes from the entry itself and several tests deal with entries that state a wrong one.
 * The first tests store generated patterns under a key and load them back after a change to the
 * key, the font or the entry. The last renders whole frames with the cache off, storing, loading
 * and damaged, and requires the same pixels each time.
 */
#include "platform/sdl/sdl_backend.hpp"
#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/sprite_disk_cache.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"

#include "platform/sdl/disk_cache_fixture.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::TextAlign;
using platform::sdl::SpriteDiskCache;
using platform::sdl::SurfacePtr;
using platform::sdl::TextKey;
using namespace disk_cache_test;

/// A stand-in font file to make entries from, in a fresh folder per test.
class TextDiskCacheTest : public disk_cache_test::CacheFolderTest {
protected:
    // The contents are not a real font. That is enough here, because the tests using it hand over
    // ready-made surfaces and no text is set with it.
    TextDiskCacheTest() : CacheFolderTest("dorrik_text_disk_", "font.ttf", "font bytes") {}
    void SetUp() override {
        CacheFolderTest::SetUp();
        m_font = m_source;
    }

    // Built on each call, since m_font gets its value only in SetUp. Tests vary one field of a
    // copy to get a neighbouring key.
    [[nodiscard]] TextKey Key() const { return TextKey{"Play a match", 40, false, 300, TextAlign::Center, m_font}; }

    std::string m_font;
};


TEST_F(TextDiskCacheTest, StoredTextLoadsBackWithItsSizeAndPixels) {
    const SpriteDiskCache cache(Folder());
    const SurfacePtr pattern = Pattern(53, 17, 1);
    EXPECT_EQ(cache.LoadText(Key()), nullptr);
    cache.StoreText(Key(), *pattern);
    // Only the key is passed, so 53x17 has to be read back from the entry.
    const SurfacePtr loaded = cache.LoadText(Key());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(SamePixels(*pattern, *loaded));
    const auto path = cache.TextEntryPath(Key());
    ASSERT_TRUE(path.has_value());
    // The header is followed by 53 x 17 x 4 = 3604 bytes of pixels.
    EXPECT_EQ(fs::file_size(*path), SpriteDiskCache::kHeaderBytes + 53u * 17u * 4u);
    // A text entry is not a sprite entry of the same size.
    EXPECT_NE(cache.EntryPath(m_font, 53, 17), path);
}

TEST_F(TextDiskCacheTest, AnyOtherSettingOrFontMisses) {
    const SpriteDiskCache cache(Folder());
    cache.StoreText(Key(), *Pattern(20, 10, 2));
    // The contents equal those of the fixture's font, so only the file's identity differs.
    const std::string otherFont = (m_root / "other.ttf").string();
    std::ofstream(otherFont) << "font bytes";
    // Seven copies of the stored key, each changed in one field, so a hit names the field that the
    // lookup overlooks. The last points to a font that does not exist, which has to be a miss as
    // well.
    std::vector<TextKey> others(7, Key());
    others[0].text = "Play a match!";
    others[1].pixelSize = 41;
    others[2].bold = true;
    others[3].wrapWidth = 0;
    others[4].align = TextAlign::Left;
    others[5].fontPath = otherFont;
    others[6].fontPath = (m_root / "missing.ttf").string();
    for (std::size_t i = 0; i < others.size(); ++i) {
        EXPECT_EQ(cache.LoadText(others[i]), nullptr) << "change " << i;
    }
    // The unchanged key still hits, so the misses above come from the changes and not from a lost
    // entry.
    ASSERT_NE(cache.LoadText(Key()), nullptr);
    std::ofstream(m_font, std::ios::app) << " updated";
    EXPECT_EQ(cache.LoadText(Key()), nullptr);
}

TEST_F(TextDiskCacheTest, DamagedTextEntriesAreIgnoredAndReplaced) {
    const SpriteDiskCache cache(Folder());
    const SurfacePtr pattern = Pattern(12, 6, 3);
    cache.StoreText(Key(), *pattern);
    const auto path = cache.TextEntryPath(Key());
    ASSERT_TRUE(path.has_value());
    const std::vector<char> good = ReadAll(*path);
    ASSERT_EQ(good.size(), SpriteDiskCache::kHeaderBytes + 12u * 6u * 4u);
    // Takes the bytes by value, so the good entry stays intact for the next variant. Word n starts
    // at byte 4n, and memcpy writes it in the machine's own byte order without needing alignment.
    const auto setWord = [](std::vector<char> bytes, std::size_t word, std::uint32_t value) {
        std::memcpy(bytes.data() + word * 4u, &value, sizeof value);
        return bytes;
    };

    std::vector<std::vector<char>> damaged = DamagedEntries(good, SpriteDiskCache::kHeaderBytes - 1);
    damaged.push_back(good);
    damaged.back()[20] ^= 0x01;  // check word
    damaged.push_back(setWord(good, 1, 0));  // no width
    // One past the longest side allowed, the smallest value that breaks this limit.
    damaged.push_back(setWord(good, 2, static_cast<std::uint32_t>(SpriteDiskCache::kMaxTextSide) + 1u));
    damaged.push_back(setWord(good, 1, 0xFFFFFFFFu));  // a size whose byte count overflows
    // All variants go through the same path, and each has to give a null surface rather than a
    // picture of the wrong size.
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        WriteAll(*path, damaged[i]);
        EXPECT_EQ(cache.LoadText(Key()), nullptr) << "damage " << i;
    }
    cache.StoreText(Key(), *pattern);
    const SurfacePtr loaded = cache.LoadText(Key());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(SamePixels(*pattern, *loaded));
}

// A forged entry of 8192x1400 with a valid check word turned the screen magenta and made a
// run thirty times slower: a size beyond what the key's text can take is refused.
TEST_F(TextDiskCacheTest, StoredSizeBeyondWhatTheTextCanTakeIsRefused) {
    const SpriteDiskCache cache(Folder());
    const TextKey key{"OK", 24, false, 0, TextAlign::Center, m_font};
    // The bounds come from the key alone, before any entry exists. For two letters at 24 pixels
    // they have to stay small, or they would let oversized entries through.
    const auto [maxWidth, maxHeight] = SpriteDiskCache::TextBounds(key);
    EXPECT_LT(maxWidth, 400);
    EXPECT_LT(maxHeight, 200);
    // The forged entries carry the hash of the real key, so they are well formed and belong to it;
    // the size is the only ground left for refusing them.
    const auto hash = SpriteDiskCache::TextKeyHash(key);
    ASSERT_TRUE(hash.has_value());
    const fs::path path = *cache.TextEntryPath(key);
    fs::create_directories(Folder());
    // The bounds themselves are still accepted, and one pixel more in either direction is not. The
    // refused cases keep the other side at 10, so each tests one limit alone.
    for (const auto& [width, height, accepted] : {std::tuple{maxWidth, maxHeight, true},
                                                  std::tuple{maxWidth + 1, 10, false},
                                                  std::tuple{10, maxHeight + 1, false}}) {
        const std::string forged =
            SpriteDiskCache::Encode(*Pattern(width, height, 5), SpriteDiskCache::kTextMagic, *hash);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << forged;
        EXPECT_EQ(cache.LoadText(key) != nullptr, accepted) << width << "x" << height;
        // A refused entry is also deleted, while an accepted one stays.
        EXPECT_EQ(fs::exists(path), accepted) << width << "x" << height;
    }
    // Nothing is stored beyond the bounds either.
    cache.StoreText(key, *Pattern(maxWidth + 1, 10, 6));
    // The last forged entry was refused and deleted, so a file here could only come from this
    // store.
    EXPECT_FALSE(fs::exists(path));
    // A long wrapped text may be tall.
    const TextKey wrapped{std::string(200, 'w'), 24, false, 300, TextAlign::Left, m_font};
    // The lower limit works out to 24 x 2 x 20 = 960 pixels, far above the 200 allowed for the
    // short text, so wrapping has to enter into the height.
    EXPECT_GE(SpriteDiskCache::TextBounds(wrapped).second, 24 * 2 * 20);
}

/// Sets an environment variable for the life of the object.
class ScopedEnv final {
public:
    // The old value is copied before setenv, which may invalidate the pointer from getenv. The
    // name is kept as a bare pointer and has to outlive the object; the callers here pass
    // literals.
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
            m_had = true;
        }
        ::setenv(name, value.c_str(), 1);
    }
    // m_had keeps a variable that was unset apart from one that was empty. Nested objects restore
    // correctly because they are destroyed in reverse order.
    ~ScopedEnv() { m_had ? ::setenv(m_name, m_old.c_str(), 1) : ::unsetenv(m_name); }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

/// Labels of every kind the text cache sets: plain, bold, wrapped, broken at '\n', each alignment.
void Labels(platform::World& world) {
    using platform::Color;
    using platform::Text;
    struct Label {
        const char* text;
        float y;
        float width;
        TextAlign align;
        bool bold;
        Color color;
    };
    // The number of labels matters: the frame test expects one disk entry for each of these four.
    const Label labels[] = {
        {"Dorrik Krosh", 400.0f, 900.0f, TextAlign::Center, true, Color{1.0f, 0.8f, 0.2f, 1.0f}},
        {"Play a match against three seats", 250.0f, 300.0f, TextAlign::Left, false, Color{1.0f, 1.0f, 1.0f, 1.0f}},
        {"First line\nSecond, longer line", 50.0f, 700.0f, TextAlign::Right, false, Color{0.3f, 0.9f, 1.0f, 0.8f}},
        {"Settings", -200.0f, 500.0f, TextAlign::Center, false, Color{0.2f, 1.0f, 0.4f, 1.0f}},
    };
    platform::GameObject* back = world.Create("Back");
    back->sizeDelta = {platform::kCanvasWidth, platform::kCanvasHeight};
    // An opaque background over the whole canvas gives the translucent label and the soft edges of
    // letters a fixed colour to blend with.
    back->AddComponent<platform::Image>()->color = Color{0.1f, 0.2f, 0.3f, 1.0f};
    for (const Label& label : labels) {
        platform::GameObject* o = world.Create("Label");
        o->anchoredPosition = {0.0f, label.y};
        o->sizeDelta = {label.width, 200.0f};
        Text* text = o->AddComponent<Text>();
        text->text = label.text;
        text->fontSize = 48.0f;
        text->alignment = label.align;
        text->bold = label.bold;
        text->color = label.color;
    }
}

/// The frame of Labels() as written to a PNG, read back as ARGB8888.
SurfacePtr Frame(const fs::path& png) {
    platform::World world;
    Labels(world);
    std::string error;
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a surface.
    EXPECT_TRUE(platform::sdl::RenderToPng(world, png.string(), 960, 540, &error)) << error;
    SurfacePtr loaded(IMG_Load(png.c_str()));
    if (!loaded) {
        ADD_FAILURE() << IMG_GetError();
        // The failure is already recorded; a tiny surface lets callers dereference the result
        // without crashing.
        return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888));
    }
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

// Errors go to the error code instead of being thrown, so a folder that does not exist gives an
// empty list. The frame test needs this while the cache is off.
std::vector<fs::path> Entries(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        out.push_back(it->path());
    }
    return out;
}

TEST_F(TextDiskCacheTest, FramesAreTheSameWithTheCacheOffStoringLoadingAndDamaged) {
    // Points the cache into the test's own folder, so the user's real cache is neither read nor
    // changed.
    const ScopedEnv xdg("XDG_CACHE_HOME", m_root.string());
    const fs::path folder = m_root / "dorrik-krosh" / "sprites";
    SurfacePtr off;
    {
        // Lives only in this block, so the variable is restored before the flag below sets it to
        // 1.
        const ScopedEnv flag("DORRIK_SPRITE_CACHE", "0");
        off = Frame(m_root / "off.png");
    }
    EXPECT_TRUE(Entries(folder).empty());
    const ScopedEnv flag("DORRIK_SPRITE_CACHE", "1");
    // The first frame with the cache on finds no entries, so its labels are set afresh and written
    // to disk.
    const SurfacePtr storing = Frame(m_root / "storing.png");
    EXPECT_TRUE(SamePixels(*off, *storing));
    // One entry per label: the surfaces the font library gives are in the format kept on disk.
    const std::vector<fs::path> entries = Entries(folder);
    ASSERT_EQ(entries.size(), 4u);
    const SurfacePtr loading = Frame(m_root / "loading.png");
    EXPECT_TRUE(SamePixels(*off, *loading));
    std::vector<std::uintmax_t> sizes;
    for (const fs::path& entry : entries) {
        // The full length is noted before five bytes are cut from the end, to be compared once the
        // damaged frame has been drawn.
        sizes.push_back(fs::file_size(entry));
        std::vector<char> bytes = ReadAll(entry);
        bytes.resize(bytes.size() - 5);
        WriteAll(entry, bytes);
    }
    const SurfacePtr damaged = Frame(m_root / "damaged.png");
    EXPECT_TRUE(SamePixels(*off, *damaged));
    // The paths are the old ones and the lengths are whole again, so the truncated files were
    // replaced in place.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(fs::file_size(entries[i]), sizes[i]) << entries[i];
    }
    // Replaced whole: a later frame loads them again.
    const SurfacePtr reloaded = Frame(m_root / "reloaded.png");
    EXPECT_TRUE(SamePixels(*off, *reloaded));
}

}  // namespace
