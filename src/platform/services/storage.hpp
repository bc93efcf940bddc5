#pragma once

#include "platform/services/file_reader.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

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
    static bool WriteAtomic(std::string_view name, std::string_view contents);
    static bool Delete(std::string_view name);

    /// Called with the file name after each write or delete that succeeded, once the file is
    /// in place (the browser build copies the folder to the page's lasting storage then).
    /// Empty function to clear.
    static void SetChangeListener(std::function<void(std::string_view name)> listener);

    /// Test hook: called before each write with the file name; returning a non-empty text makes
    /// the write fail with that cause (for example a simulated full disk). Empty function to clear.
    static void SetWriteFault(std::function<std::string(std::string_view name)> fault);
};

}  // namespace platform
