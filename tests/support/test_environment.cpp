// Linked into every test program: tests never need a display, a GPU or a sound card, so
// SDL runs on its dummy drivers and the software renderer unless the caller chose otherwise,
// and no sprite cache is kept on disk.
#include <cstdlib>

namespace {

const bool g_environment = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("SDL_RENDER_DRIVER", "software", 0);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    // Pictures are rasterised afresh: what a test sees never depends on earlier runs.
    ::setenv("DORRIK_SPRITE_CACHE", "0", 0);
    return true;
}();

}  // namespace
