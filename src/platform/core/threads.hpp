#pragma once

namespace platform {

/// Whether work may go to a thread beside the frames. The browser build has no threads, and
/// there a failed start cannot be caught (it stops the page): work that would run beside the
/// frames runs in the frame instead.
[[nodiscard]] constexpr bool ThreadsAvailable() noexcept {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

}  // namespace platform
