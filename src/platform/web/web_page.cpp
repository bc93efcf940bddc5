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
//
// Nothing written is lost when the page closes: every write is also put, synchronously, in
// the page's local storage (a journal of the files changed since the last copy that reached
// IndexedDB), and taken out once a copy made after it has been committed. A copy cut short
// by a close leaves IndexedDB as the copy before it left it (one transaction); the next visit
// puts the journal's files back over that and copies again.
// clang-format off
EM_JS(void, dorrik_mount_idbfs, (const char* folderText), {
    const folder = UTF8ToString(folderText);
    const page = Module.dorrikPage || (Module.dorrikPage = {});
    const journalKey = "dorrik-krosh-unsaved:" + folder;
    page.syncing = false;
    page.syncAgain = false;
    page.syncedCount = 0;
    page.journal = { next: 1, files: {} };
    page.lastStamp = 0;
    const toText = function(bytes) {
        let text = "";
        for (let at = 0; at < bytes.length; at += 0x8000) {
            text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
        }
        return btoa(text);
    };
    const fromText = function(text) {
        const raw = atob(text);
        const bytes = new Uint8Array(raw.length);
        for (let i = 0; i < raw.length; ++i) {
            bytes[i] = raw.charCodeAt(i);
        }
        return bytes;
    };
    page.keepJournal = function() {
        try {
            if (Object.keys(page.journal.files).length === 0) {
                localStorage.removeItem(journalKey);
            } else {
                localStorage.setItem(journalKey, JSON.stringify(page.journal));
            }
        } catch (e) {
            if (!page.journalRefused) {
                page.journalRefused = true;
                console.warn("dorrik: cannot keep the unsaved files in local storage:", e);
            }
        }
    };
    // A file of the data folder was written or deleted: into the journal, with a modification
    // time later than any before (the copy finds changed files by their times, and two writes
    // in one millisecond must not look like one).
    page.noteChange = function(name) {
        const path = folder + "/" + name;
        let data = null;
        try {
            if (FS.analyzePath(path).exists) {
                page.lastStamp = Math.max(Date.now(), page.lastStamp + 1);
                FS.utime(path, page.lastStamp, page.lastStamp);
                data = toText(FS.readFile(path));
            }
        } catch (e) {
            console.warn("dorrik: cannot read " + path + " for the journal:", e);
            return;
        }
        page.journal.files[name] = { seq: page.journal.next++, data: data };
        page.keepJournal();
    };
    // Puts back what an earlier visit wrote and never saw reach IndexedDB.
    const replayJournal = function() {
        let kept = null;
        try {
            kept = JSON.parse(localStorage.getItem(journalKey) || "null");
        } catch (e) {
            console.warn("dorrik: the journal of unsaved files cannot be read:", e);
        }
        if (!kept || typeof kept.files !== "object" || kept.files === null) {
            return false;
        }
        let replayed = false;
        for (const name of Object.keys(kept.files)) {
            const entry = kept.files[name];
            // Names are the game's own file names, inside the folder.
            if (name === "" || name.startsWith("/") || name.split("/").includes("..")) {
                continue;
            }
            const path = folder + "/" + name;
            try {
                if (entry.data === null) {
                    if (FS.analyzePath(path).exists) {
                        FS.unlink(path);
                    }
                } else {
                    const parent = path.slice(0, path.lastIndexOf("/"));
                    FS.mkdirTree(parent);
                    FS.writeFile(path, fromText(entry.data));
                }
                page.journal.files[name] = { seq: page.journal.next++, data: entry.data };
                replayed = true;
            } catch (e) {
                console.warn("dorrik: cannot put back " + path + ":", e);
            }
        }
        page.keepJournal();
        return replayed;
    };
    // Copies the folder out to IndexedDB; calls made while a copy is under way are folded into
    // one more copy after it. The journal keeps what no committed copy holds yet.
    page.persist = function() {
        if (!page.dataFolder) {
            return;
        }
        if (page.syncing) {
            page.syncAgain = true;
            return;
        }
        page.syncing = true;
        page.syncAgain = false;
        const upTo = page.journal.next - 1;
        FS.syncfs(false, function(error) {
            if (error) {
                console.warn("dorrik: cannot copy the data folder to IndexedDB:", error);
            } else {
                for (const name of Object.keys(page.journal.files)) {
                    if (page.journal.files[name].seq <= upTo) {
                        delete page.journal.files[name];
                    }
                }
                page.keepJournal();
            }
            page.syncing = false;
            if (page.syncAgain) {
                page.persist();
            } else {
                page.syncedCount += 1;
            }
        });
    };
    // Whatever is not in IndexedDB yet goes now (the page is being hidden or closed).
    page.flush = function() {
        if (page.syncAgain || Object.keys(page.journal.files).length > 0) {
            page.persist();
        }
    };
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
            if (replayJournal()) {
                page.persist();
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

EM_JS(void, dorrik_persist_idbfs, (const char* nameText), {
    const page = Module.dorrikPage;
    if (!page || !page.dataFolder) {
        return;
    }
    page.noteChange(UTF8ToString(nameText));
    page.persist();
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

void WebPage::PersistDataFolder(const std::string& name) { dorrik_persist_idbfs(name.c_str()); }

void WebPage::Call(const std::string& hook, const std::string& argument) {
    dorrik_page_call(hook.c_str(), argument.c_str());
}

Insets WebPage::SafeArea() {
    float insets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    dorrik_safe_area(insets);
    return Insets{insets[0], insets[1], insets[2], insets[3]};
}

void WebPage::FirstFrameShown() { dorrik_page_call("onFirstFrame", ""); }

void WebPage::ShowError(const std::string& message) { dorrik_page_call("onError", message.c_str()); }

void WebPage::GameEnded() { dorrik_page_call("onGameEnded", ""); }

}  // namespace platform::web
