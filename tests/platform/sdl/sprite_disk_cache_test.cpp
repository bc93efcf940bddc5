/*
 * Checks that SpriteDiskCache gives back a stored picture pixel for pixel, and that it returns a
 * null surface for whatever it cannot vouch for. Most tests take one path: store a generated
 * pattern under the path of a source file, change the file, the entry or the folder, then load
 * again. The source file has to exist and stay unchanged between store and load, because editing
 * it turns the entry into a miss. Further tests cover the folder's size limit, leftover
 * temporaries and the environment variables that choose the folder. The last one draws through
 * SpriteCache to show that the disk cache does not alter what reaches the canvas.
 */
#include "platform/services/resources.hpp"
#include "platform/sdl/sdl_handles.hpp"
#include "platform/sdl/sprite_cache.hpp"
#include "platform/sdl/sprite_disk_cache.hpp"

#include "platform/sdl/disk_cache_fixture.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::sdl::SpriteCache;
using platform::sdl::SpriteDiskCache;
using platform::sdl::SurfacePtr;
using namespace disk_cache_test;

/// A picture to make entries from, in a fresh folder per test.
class SpriteDiskCacheTest : public disk_cache_test::CacheFolderTest {
protected:
    SpriteDiskCacheTest()
        : CacheFolderTest("dorrik_sprite_disk_", "picture.svg",
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"4\"/>") {}
    // The base SetUp runs first, so that m_source is copied only after the fixture has prepared
    // it.
    void SetUp() override {
        CacheFolderTest::SetUp();
        m_picture = m_source;
    }

    std::string m_picture;
};


// The same request is made before and after the store, so the second result can only come from the
// entry just written.
TEST_F(SpriteDiskCacheTest, StoredPictureLoadsBackPixelForPixel) {
    const SpriteDiskCache cache(Folder());
    const SurfacePtr pattern = Pattern(37, 21, 1);
    EXPECT_EQ(cache.Load(m_picture, 37, 21), nullptr);
    cache.Store(m_picture, *pattern);
    const SurfacePtr loaded = cache.Load(m_picture, 37, 21);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(SamePixels(*pattern, *loaded));
    // No temporary file is left beside the entry.
    int files = 0;
    // A leftover temporary would fail twice here: its name ends in .tmp rather than .rgba, and it
    // would raise the count above one.
    for (const auto& entry : fs::directory_iterator(Folder())) {
        EXPECT_EQ(entry.path().extension(), ".rgba") << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(SpriteDiskCacheTest, OtherSizeOrEditedPictureMisses) {
    const SpriteDiskCache cache(Folder());
    cache.Store(m_picture, *Pattern(16, 8, 2));
    // 8x16 takes the same 512 bytes of pixels as 16x8, so the byte count alone cannot tell them
    // apart. other.svg does not exist in this test, so a missing source file has to be a plain
    // miss too.
    EXPECT_EQ(cache.Load(m_picture, 16, 9), nullptr);
    EXPECT_EQ(cache.Load(m_picture, 8, 16), nullptr);
    EXPECT_EQ(cache.Load((m_root / "other.svg").string(), 16, 8), nullptr);
    // This hit has to come before the edit; otherwise the miss below could not be blamed on the
    // edit.
    ASSERT_NE(cache.Load(m_picture, 16, 8), nullptr);
    // Appending changes both the length and the contents of the source while its path and the
    // requested size stay the same.
    std::ofstream(m_picture, std::ios::app) << "<!-- edited -->";
    EXPECT_EQ(cache.Load(m_picture, 16, 8), nullptr);
}

TEST_F(SpriteDiskCacheTest, DamagedEntriesAreIgnoredAndReplaced) {
    const SpriteDiskCache cache(Folder());
    const SurfacePtr pattern = Pattern(12, 6, 3);
    cache.Store(m_picture, *pattern);
    const auto path = cache.EntryPath(m_picture, 12, 6);
    ASSERT_TRUE(path.has_value());
    const std::vector<char> good = ReadAll(*path);
    // Pixels follow the header without row padding: 12 x 6 x 4 = 288 bytes.
    ASSERT_EQ(good.size(), SpriteDiskCache::kHeaderBytes + 12u * 6u * 4u);

    const std::vector<std::vector<char>> damaged = DamagedEntries(good, SpriteDiskCache::kHeaderBytes / 2);
    // The file is written anew on each turn, because a refused entry may have been deleted by the
    // load before. The index in the message tells which variant got through.
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        WriteAll(*path, damaged[i]);
        EXPECT_EQ(cache.Load(m_picture, 12, 6), nullptr) << "damage " << i;
    }
    // A store after the damage has to bring the path back into use, whether a bad file is still
    // there or not.
    cache.Store(m_picture, *pattern);
    const SurfacePtr loaded = cache.Load(m_picture, 12, 6);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(SamePixels(*pattern, *loaded));
}

TEST_F(SpriteDiskCacheTest, FolderStaysUnderItsLimitByDroppingTheOldest) {
    // One entry is the header plus 32 x 32 x 4 = 4096 bytes. Five are stored under a limit of
    // three, so at least two have to go.
    const std::uintmax_t entry = SpriteDiskCache::kHeaderBytes + 32u * 32u * 4u;
    const SpriteDiskCache cache(Folder(), entry * 3);
    for (int i = 0; i < 5; ++i) {
        const std::string other = (m_root / ("p" + std::to_string(i) + ".svg")).string();
        std::ofstream(other) << i;
        cache.Store(other, *Pattern(32, 32, static_cast<std::uint32_t>(i)));
        const auto path = cache.EntryPath(other, 32, 32);
        ASSERT_TRUE(path.has_value());
        // Make the age order certain whatever the file system's time resolution.
        fs::last_write_time(*path, fs::file_time_type::clock::now() + std::chrono::seconds(10 * (i + 1)));
    }
    // The sum takes in whatever lies in the folder, so a leftover of another kind would count as
    // well.
    std::uintmax_t total = 0;
    for (const auto& file : fs::directory_iterator(Folder())) {
        total += file.file_size();
    }
    EXPECT_LE(total, entry * 3);
    // The times set above run from 10 seconds ahead for p0 to 50 for p4, so p0 is the oldest. What
    // becomes of p1 and p2 is left open, apart from the total.
    EXPECT_NE(cache.Load((m_root / "p4.svg").string(), 32, 32), nullptr);
    EXPECT_NE(cache.Load((m_root / "p3.svg").string(), 32, 32), nullptr);
    EXPECT_EQ(cache.Load((m_root / "p0.svg").string(), 32, 32), nullptr);
    // An entry larger than the whole limit is not kept.
    cache.Store(m_picture, *Pattern(64, 64, 9));
    // The pixels alone are 64 x 64 x 4 = 16384 bytes, against three entries of 4096 bytes plus
    // their headers.
    EXPECT_EQ(cache.Load(m_picture, 64, 64), nullptr);
}

// Entries swapped between names used to show one card as another, and altered pixels were
// drawn as they were: the key-bound check and the pixels' CRC refuse both, and the entry is
// deleted so the next store makes it again.
TEST_F(SpriteDiskCacheTest, EntriesOfAnotherKeyOrWithAlteredPixelsAreDeleted) {
    const SpriteDiskCache cache(Folder());
    const std::string other = (m_root / "other.svg").string();
    // The text is identical to that of the fixture's picture, so the contents of the source cannot
    // tell the two entries apart.
    std::ofstream(other) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"4\"/>";
    cache.Store(m_picture, *Pattern(12, 6, 1));
    cache.Store(other, *Pattern(12, 6, 2));
    // Both paths are worked out before the swap, while both source files exist; EntryPath returns
    // an optional that is dereferenced unchecked here.
    const fs::path mine = *cache.EntryPath(m_picture, 12, 6);
    const fs::path theirs = *cache.EntryPath(other, 12, 6);
    // These bytes are read before the file is overwritten. They complete the swap, and serve later
    // as the good entry to alter and finally to restore.
    const std::vector<char> mineBytes = ReadAll(mine);
    WriteAll(mine, ReadAll(theirs));
    WriteAll(theirs, mineBytes);
    // Both entries are whole and of the same size, 12x6, so only their tie to the key can give the
    // swap away.
    EXPECT_EQ(cache.Load(m_picture, 12, 6), nullptr);
    EXPECT_EQ(cache.Load(other, 12, 6), nullptr);
    EXPECT_FALSE(fs::exists(mine));
    EXPECT_FALSE(fs::exists(theirs));

    // The first and the last pixel byte are tried, then two fixed offsets, 24 and 28. Flipping one
    // bit with XOR is certain to change the byte, whatever it held.
    for (const std::size_t at : {SpriteDiskCache::kHeaderBytes, mineBytes.size() - 1, std::size_t{24}, std::size_t{28}}) {
        std::vector<char> altered = mineBytes;
        altered[at] = static_cast<char>(altered[at] ^ 0x10);
        WriteAll(mine, altered);
        EXPECT_EQ(cache.Load(m_picture, 12, 6), nullptr) << "byte " << at;
        EXPECT_FALSE(fs::exists(mine)) << "byte " << at;
    }
    // The untouched bytes load again from the same path, which shows that the refusals came from
    // the alterations and that the cache object does not hold earlier failures against the key.
    WriteAll(mine, mineBytes);
    const SurfacePtr loaded = cache.Load(m_picture, 12, 6);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(SamePixels(*loaded, *Pattern(12, 6, 1)));
}

// A FIFO in place of an entry blocked the start in open.
TEST_F(SpriteDiskCacheTest, EntryThatIsAFifoIsAMissAndIsReplaced) {
    const SpriteDiskCache cache(Folder());
    // Nothing has been stored yet, and mkfifo does not create parent folders.
    fs::create_directories(Folder());
    const fs::path path = *cache.EntryPath(m_picture, 12, 6);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits until a writer opens it, and there is none here,
    // so a load that waited would hang the test.
    EXPECT_EQ(cache.Load(m_picture, 12, 6), nullptr);
    cache.Store(m_picture, *Pattern(12, 6, 4));
    // The store has to put a regular file in the FIFO's place, not write into the pipe.
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_NE(cache.Load(m_picture, 12, 6), nullptr);
}

// Sums the files directly inside the folder, temporaries and foreign files included. The iterator
// throws if the folder cannot be opened.
std::uintmax_t FolderBytes(const fs::path& folder) {
    std::uintmax_t total = 0;
    for (const auto& file : fs::directory_iterator(folder)) {
        total += file.file_size();
    }
    return total;
}

TEST_F(SpriteDiskCacheTest, OpeningTrimsTheFolderToTheLimit) {
    const std::uintmax_t entry = SpriteDiskCache::kHeaderBytes + 16u * 16u * 4u;
    {
        // This cache has the default limit and is gone before the smaller one opens.
        const SpriteDiskCache roomy(Folder());
        for (int i = 0; i < 6; ++i) {
            const std::string other = (m_root / ("p" + std::to_string(i) + ".svg")).string();
            std::ofstream(other) << i;
            roomy.Store(other, *Pattern(16, 16, static_cast<std::uint32_t>(i)));
            // p0 is dated 100 seconds back and p5 95, so p5 is the newest.
            fs::last_write_time(*roomy.EntryPath(other, 16, 16),
                                fs::file_time_type::clock::now() - std::chrono::seconds(100 - i));
        }
    }
    // All six entries are still there, so any shrinking seen below is the work of the constructor.
    ASSERT_EQ(FolderBytes(Folder()), entry * 6);
    // No load or store comes between this line and the check: opening alone has to trim.
    const SpriteDiskCache small(Folder(), entry * 2);
    EXPECT_LE(FolderBytes(Folder()), entry * 2);
    EXPECT_NE(small.Load((m_root / "p5.svg").string(), 16, 16), nullptr) << "the newest are kept";
}

// A write killed before its rename left its temporary forever, outside the limit.
TEST_F(SpriteDiskCacheTest, TemporariesOfKilledWritesAreSweptAndCounted) {
    const std::uintmax_t entry = SpriteDiskCache::kHeaderBytes + 16u * 16u * 4u;
    fs::create_directories(Folder());
    // Makes a file of the given size and backdates it. The stream is a temporary that closes at
    // the end of its statement, so the time is set after the last write and is not overwritten by
    // it.
    const auto temporary = [&](const std::string& name, std::uintmax_t bytes, std::chrono::seconds age) {
        const fs::path path = Folder() / name;
        std::ofstream(path, std::ios::binary) << std::string(static_cast<std::size_t>(bytes), 'x');
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
        return path;
    };
    // No process has an id this large (the kernel's limit is 2^22).
    const fs::path dead = temporary("00000000000000a1.rgba.2147483000.tmp", 100, std::chrono::seconds(1));
    // The parent process is alive and is not this one, so the name alone passes for another
    // process's write in progress. Its age of an hour is what condemns it.
    const fs::path stale = temporary("00000000000000a2.rgba." + std::to_string(::getppid()) + ".tmp", 100,
                                     std::chrono::hours(1));
    // The process id is the same as in the stale file but the age is only 30 seconds. Its size is
    // that of a whole entry, so it uses up half of the limit set below.
    const fs::path live = temporary("00000000000000a3.rgba." + std::to_string(::getppid()) + ".tmp", entry,
                                    std::chrono::seconds(30));
    // Old enough to be swept, but its name lacks the entry name and process id of the cache's
    // temporaries.
    const fs::path foreign = temporary("notes.tmp", 100, std::chrono::hours(1));
    const SpriteDiskCache cache(Folder(), entry * 2);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live)) << "a write in progress in another process is left to finish";
    EXPECT_TRUE(fs::exists(foreign)) << "only the cache's own files are touched";
    // The live temporary counts against the limit: two more entries do not both fit beside it.
    for (int i = 0; i < 2; ++i) {
        const std::string other = (m_root / ("p" + std::to_string(i) + ".svg")).string();
        std::ofstream(other) << i;
        cache.Store(other, *Pattern(16, 16, static_cast<std::uint32_t>(i)));
    }
    // The 100 bytes of notes.tmp are taken off, as a foreign file does not count towards the
    // limit. The live file and both new entries would make three entries against a limit of two.
    EXPECT_LE(FolderBytes(Folder()) - 100, entry * 2);
}

TEST(SpriteDiskCacheFolder, FollowsTheEnvironment) {
    // The value is copied at once because a later setenv may invalidate the pointer; afterwards
    // the pointer only tells whether the variable was set.
    const char* savedFlag = std::getenv("DORRIK_SPRITE_CACHE");
    const std::string flag = savedFlag ? savedFlag : "";
    const char* savedXdg = std::getenv("XDG_CACHE_HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    ::setenv("DORRIK_SPRITE_CACHE", "0", 1);
    ::setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
    // The value 0 turns the cache off even though a usable XDG folder is given.
    EXPECT_FALSE(SpriteDiskCache::DefaultFolder().has_value());
    ::setenv("DORRIK_SPRITE_CACHE", "1", 1);
    EXPECT_EQ(SpriteDiskCache::DefaultFolder(), fs::path("/somewhere/cache/dorrik-krosh/sprites"));
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
    ::setenv("HOME", ::getenv("HOME") ? ::getenv("HOME") : "/home/someone", 0);
    // A relative XDG_CACHE_HOME is ignored in favour of .cache under HOME. The setenv above passes
    // 0 for overwrite, so HOME is filled in only if it was unset.
    const auto fallback = SpriteDiskCache::DefaultFolder();
    ASSERT_TRUE(fallback.has_value());
    EXPECT_EQ(*fallback, fs::path(::getenv("HOME")) / ".cache" / "dorrik-krosh" / "sprites");
    // A variable that was unset is removed again rather than left as an empty string.
    savedFlag ? ::setenv("DORRIK_SPRITE_CACHE", flag.c_str(), 1) : ::unsetenv("DORRIK_SPRITE_CACHE");
    savedXdg ? ::setenv("XDG_CACHE_HOME", xdg.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
}

/// Reads a texture back by copying it onto a cleared software canvas.
SurfacePtr Readback(SDL_Renderer* renderer, SDL_Surface* canvas, const platform::sdl::TextureView& view) {
    // With a fully transparent canvas and blending off, the texture's own alpha arrives unchanged
    // instead of being mixed with what was drawn before.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(view.texture, SDL_BLENDMODE_NONE);
    const SDL_Rect dst{0, 0, view.width, view.height};
    SDL_RenderCopy(renderer, view.texture, nullptr, &dst);
    // SDL may queue drawing commands, so the canvas is read only after a flush.
    SDL_RenderFlush(renderer);
    SurfacePtr copy(SDL_CreateRGBSurfaceWithFormat(0, view.width, view.height, 32, SDL_PIXELFORMAT_ARGB8888));
    const SDL_Rect part{0, 0, view.width, view.height};
    SDL_Surface* source = canvas;
    // Surfaces with an alpha channel blend by default, which would alter the translucent pixels in
    // the copy.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, &part, copy.get(), nullptr);
    return copy;
}

// Each block has its own SpriteCache, so nothing held in memory by one can serve the next; only
// the disk entry carries over.
TEST_F(SpriteDiskCacheTest, SpritesDrawTheSameFromTheCacheAndFromADamagedCache) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const std::string key = "ui/button_grey";
    const std::string file = platform::Resources::AssetPath(key) + ".svg";
    ASSERT_TRUE(fs::exists(file)) << file;
    SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888));
    platform::sdl::RendererPtr renderer(SDL_CreateSoftwareRenderer(canvas.get()));
    ASSERT_NE(renderer, nullptr);

    // Declared outside the block because it is the reference for the three later readbacks.
    SurfacePtr fresh;
    {
        SpriteCache sprites(renderer.get(), true);
        sprites.BeginFrame(0.0);
        fresh = Readback(renderer.get(), canvas.get(), sprites.Get(key, 120, 50));
    }
    const SpriteDiskCache disk(Folder());
    {
        SpriteCache sprites(renderer.get(), true, disk);  // rasterises and stores
        sprites.BeginFrame(0.0);
        const SurfacePtr stored = Readback(renderer.get(), canvas.get(), sprites.Get(key, 120, 50));
        EXPECT_TRUE(SamePixels(*fresh, *stored));
    }
    const auto path = disk.EntryPath(file, 120, 50);
    ASSERT_TRUE(path.has_value());
    // Without an entry on disk, the next block would rasterise again and pass without loading
    // anything.
    ASSERT_TRUE(fs::exists(*path));
    {
        SpriteCache sprites(renderer.get(), true, disk);  // loads
        sprites.BeginFrame(0.0);
        const SurfacePtr loaded = Readback(renderer.get(), canvas.get(), sprites.Get(key, 120, 50));
        EXPECT_TRUE(SamePixels(*fresh, *loaded));
    }
    std::vector<char> bytes = ReadAll(*path);
    bytes.resize(bytes.size() / 2);
    WriteAll(*path, bytes);
    {
        SpriteCache sprites(renderer.get(), true, disk);  // ignores the truncated entry
        sprites.BeginFrame(0.0);
        const SurfacePtr again = Readback(renderer.get(), canvas.get(), sprites.Get(key, 120, 50));
        EXPECT_TRUE(SamePixels(*fresh, *again));
    }
    // The file was cut to half its length, so the full header plus 120 x 50 x 4 = 24000 bytes
    // shows that it was written again.
    EXPECT_EQ(fs::file_size(*path), SpriteDiskCache::kHeaderBytes + 120u * 50u * 4u);
    // The renderer draws into the canvas and belongs to SDL's video side, so it goes before both.
    renderer.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
