#pragma once

#include "platform/services/file_reader.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct WriteOutcome;

/// The outcome of one write handed to `Storage::Write`: the caller learns whether the file is
/// on disk by waiting, by asking, or by a call on the main thread.
class WriteTicket final {
public:
    WriteTicket() = default;
    explicit WriteTicket(std::shared_ptr<WriteOutcome> outcome) : m_outcome(std::move(outcome)) {}

    /// Whether the write is over (it succeeded or failed); never blocks.
    [[nodiscard]] bool Done() const;
    /// Blocks until the write is over; true when the file is in place.
    bool Wait() const;
    /// Why it failed (empty while not over or when it succeeded).
    [[nodiscard]] std::string Cause() const;
    /// Calls `then(ok, cause)` on the main thread once the write is over: at once when it is
    /// over already, else from `Storage::DeliverWrites` (which the frame loop calls).
    void Then(std::function<void(bool ok, const std::string& cause)> then) const;

private:
    std::shared_ptr<WriteOutcome> m_outcome;
};

/// The data folder that holds everything the player keeps, and whole-file access to it.
/// File names are plain names inside the folder; anything with a path separator or ".."
/// is refused. Writes are atomic: a temporary file in the same folder is written, flushed
/// to disk and renamed over the old one, so a crash or a full disk never leaves a torn file.
class Storage final {
public:
    /// Sets the data folder (created on first write if missing).
    static void SetDataFolder(std::string folder);
    [[nodiscard]] static const std::string& DataFolder();
    /// The default folder: $XDG_DATA_HOME/dorrik-krosh, else ~/.local/share/dorrik-krosh.
    [[nodiscard]] static std::string DefaultDataFolder();

    /// Makes this process the owner of the data folder (created if missing) for the rest of
    /// its life: an advisory lock on the folder's kLockFileName, released only when the
    /// process ends, however it ends. False, with `*error` saying that the folder is in use,
    /// when another process owns it (or with the cause when the lock cannot be taken). A
    /// second claim of the same folder succeeds. In the browser the page holds the folder's
    /// lock before the game starts (platform/web): there the claim always succeeds.
    static bool ClaimDataFolder(std::string* error);
    /// Whether this process owns the data folder. Only the owner removes the temporary files
    /// of interrupted writes: another process's may be a write in progress.
    [[nodiscard]] static bool OwnsDataFolder();
    static constexpr const char* kLockFileName = "dorrik.lock";

    [[nodiscard]] static std::string PathOf(std::string_view name);
    [[nodiscard]] static bool Exists(std::string_view name);
    /// The whole file, or why there is none (through FileReader, under the cap of `kind`); a
    /// refused name reads as missing.
    [[nodiscard]] static FileRead Load(std::string_view name, FileKind kind);
    /// The whole file, or nothing when it is missing or unreadable; a failure other than a
    /// missing file is one error line.
    [[nodiscard]] static std::optional<std::string> Read(std::string_view name, FileKind kind = FileKind::SaveFile);
    /// Atomic replace. On failure the old file stays, one error line names the file and the cause.
    /// While the writer thread runs, the write waits for its turn behind the writes before it.
    static bool WriteAtomic(std::string_view name, std::string_view contents);
    /// The same atomic replace, handed to the writer thread when it runs (the caller goes on at
    /// once), else done now. Writes and deletes are done in the order given; a write of a file
    /// whose earlier write is the last one waiting, not yet begun, takes that one's place (both
    /// tickets tell the later one's outcome). Reads see the newest contents handed over.
    static WriteTicket Write(std::string_view name, std::string contents);
    /// Removes the file (queued behind earlier writes while the writer thread runs). Whether
    /// there was one to remove.
    static bool Delete(std::string_view name);

    /// Starts the thread that takes the writes of `Write` (and `WriteAtomic`, `Delete`) in order,
    /// so that no frame waits for the disk. Where threads cannot run, writes stay synchronous.
    static void StartWriter();
    /// Waits for every write handed over so far, then ends the thread; later writes are done
    /// at once again. Outcomes not yet told are told now.
    static void StopWriter();
    [[nodiscard]] static bool WriterRunning();
    /// Runs, on the calling (main) thread, the `Then` calls of writes that are over, and logs
    /// the failures of the writer thread. The frame loop calls it once a frame.
    static void DeliverWrites();

    /// Keeps the files of `folder` in this process's memory only: nothing of it touches the
    /// disk (a scratch folder whose files would be deleted unread). `ForgetMemoryFolder` drops them.
    static void KeepInMemory(std::string folder);
    static void ForgetMemoryFolder(const std::string& folder);

    /// Called with the file name after each write or delete that succeeded, once the file is
    /// in place (the browser build copies the folder to the page's lasting storage then).
    /// Empty function to clear.
    static void SetChangeListener(std::function<void(std::string_view name)> listener);

    /// Test hook: called before each write with the file name; returning a non-empty text makes
    /// the write fail with that cause (for example a simulated full disk). Empty function to clear.
    static void SetWriteFault(std::function<std::string(std::string_view name)> fault);
};

}  // namespace platform
