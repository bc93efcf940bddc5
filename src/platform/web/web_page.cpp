#include "platform/web/web_page.hpp"

#include "platform/services/log.hpp"

#include <emscripten.h>

#include <utility>

namespace platform::web {
namespace {

std::function<void(bool)>& MountDone() {
    static std::function<void(bool)> done;
    return done;
}

}  // namespace
}  // namespace platform::web

extern "C" {

/// Called by the page's script when the data folder has been read from IndexedDB.
EMSCRIPTEN_KEEPALIVE void dorrik_data_folder_mounted(int kept) {
    auto done = std::move(platform::web::MountDone());
    platform::web::MountDone() = nullptr;
    if (kept == 0) {
        platform::Log::Warning("storage: this browser keeps nothing for the page; the game keeps its data only "
                               "until the page is closed");
    }
    if (done) {
        done(kept != 0);
    }
}

}  // extern "C"

// The page's scripts. `Module.dorrikPage` is the state they share with the page (see
// web/index.html): whether a copy to IndexedDB is under way, and the page's own hooks.
// clang-format off
EM_JS(void, dorrik_mount_idbfs, (const char* folderText), {
    const folder = UTF8ToString(folderText);
    const page = Module.dorrikPage || (Module.dorrikPage = {});
    page.syncing = false;
    page.syncAgain = false;
    page.syncedCount = 0;
    const mount = function() {
        try {
            FS.mkdirTree(folder);
            FS.mount(IDBFS, {}, folder);
            page.dataFolder = folder;
        } catch (e) {
            console.warn("dorrik: cannot mount the data folder on IndexedDB:", e);
            _dorrik_data_folder_mounted(0);
            return;
        }
        FS.syncfs(true, function(error) {
            if (error) {
                console.warn("dorrik: cannot read the data folder from IndexedDB:", error);
            }
            _dorrik_data_folder_mounted(error ? 0 : 1);
        });
    };
    // One page of the game per data folder, as one program per data folder on the desktop:
    // every page copies its whole folder out to IndexedDB, so a second tab would write its
    // profile over the first one's. The lock is the browser's (Web Locks); it is held for as
    // long as the page lives and passes to a waiting page when the holder closes.
    if (!navigator.locks) {
        // Pages served to another machine without TLS have no Web Locks.
        console.warn("dorrik: this browser cannot keep a second tab of the game off the same saves");
        mount();
        return;
    }
    // The page's `onHeldElsewhere(true)` after a second of waiting, `(false)` once it is ours.
    const tell = function(held) {
        page.heldElsewhere = held;
        if (typeof page.onHeldElsewhere === "function") {
            page.onHeldElsewhere(held);
        }
    };
    let granted = false;
    const waiting = setTimeout(function() {
        if (!granted) {
            tell(true);
        }
    }, 1000);
    navigator.locks.request("dorrik-krosh:" + folder, function() {
        granted = true;
        clearTimeout(waiting);
        if (page.heldElsewhere) {
            tell(false);
        }
        mount();
        return new Promise(function() {});
    }).catch(function(error) {
        // A page the browser gives no lock manager (a sandboxed frame, a local file).
        if (!granted) {
            granted = true;
            clearTimeout(waiting);
            console.warn("dorrik: cannot keep a second tab of the game off the same saves:", error);
            mount();
        }
    });
});

EM_JS(void, dorrik_persist_idbfs, (), {
    const page = Module.dorrikPage;
    if (!page || !page.dataFolder) {
        return;
    }
    if (page.syncing) {
        page.syncAgain = true;
        return;
    }
    const copy = function() {
        page.syncing = true;
        page.syncAgain = false;
        FS.syncfs(false, function(error) {
            if (error) {
                console.warn("dorrik: cannot copy the data folder to IndexedDB:", error);
            }
            page.syncing = false;
            if (page.syncAgain) {
                copy();
            } else {
                page.syncedCount += 1;
            }
        });
    };
    copy();
});

// The page measures the insets on load and at every resize (`safeArea`, CSS pixels).
EM_JS(void, dorrik_safe_area, (float* out), {
    const area = (Module.dorrikPage && Module.dorrikPage.safeArea) || {};
    HEAPF32[(out >> 2) + 0] = Number(area.left) || 0;
    HEAPF32[(out >> 2) + 1] = Number(area.right) || 0;
    HEAPF32[(out >> 2) + 2] = Number(area.top) || 0;
    HEAPF32[(out >> 2) + 3] = Number(area.bottom) || 0;
});

EM_JS(void, dorrik_page_call, (const char* hookText, const char* argumentText), {
    const hook = UTF8ToString(hookText);
    const page = Module.dorrikPage || (Module.dorrikPage = {});
    if (typeof page[hook] === "function") {
        page[hook](UTF8ToString(argumentText));
    }
});
// clang-format on

namespace platform::web {

void WebPage::MountDataFolder(const std::string& folder, std::function<void(bool)> done) {
    MountDone() = std::move(done);
    dorrik_mount_idbfs(folder.c_str());
}

void WebPage::PersistDataFolder() { dorrik_persist_idbfs(); }

Insets WebPage::SafeArea() {
    float insets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    dorrik_safe_area(insets);
    return Insets{insets[0], insets[1], insets[2], insets[3]};
}

void WebPage::FirstFrameShown() { dorrik_page_call("onFirstFrame", ""); }

void WebPage::ShowError(const std::string& message) { dorrik_page_call("onError", message.c_str()); }

void WebPage::GameEnded() { dorrik_page_call("onGameEnded", ""); }

}  // namespace platform::web
