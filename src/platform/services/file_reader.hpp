#pragma once

// Every file the game reads (the save file, the preferences, the resource JSON files, pictures,
// sounds, fonts and the sprite and text disk cache) is read through FileReader::Read. It opens
// regular files only, so a folder, a FIFO or a device in place of a file is refused without ever
// blocking (the type is checked before and after opening, and the file is opened non-blocking);
// it refuses a file larger than the cap of its FileKind (or an explicit byte cap), and it never
// throws: the FileRead it returns holds either the whole file or the reason there is none
// (ReadError: missing, not a regular file, too large, or an error of the system with its errno).
// Callers treat any failure like a missing file, the fallback they already have, and report a
// failure other than a missing file in one log line (FileRead::Describe gives its text; ReadLogged
// does both). Tests make reads fail on purpose through SetReadFault, the way Storage::SetWriteFault
// makes writes fail, so permission and I/O errors can be tried without changing real permissions.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// What a file is, which sets the largest size it may have.
enum class FileKind : std::uint8_t {
    SaveFile,      ///< the profile (1 MB)
    Preferences,   ///< the preference store (256 KB)
    ResourceJson,  ///< a settings file under resources/ (1 MB)
    Picture,       ///< an SVG or PNG under assets/ (8 MB)
    Sound,         ///< a WAV under assets/ (32 MB)
    Font,          ///< a TrueType font (64 MB)
};

/// Why a read gave no contents.
enum class ReadError : std::uint8_t {
    None,        ///< the read succeeded
    Missing,     ///< nothing at the path (or a folder on the way is missing)
    NotRegular,  ///< a folder, FIFO, socket or device
    TooLarge,    ///< larger than the cap
    System,      ///< the system refused or failed the read (permission, I/O error); see systemError
};

/// A failure a test makes a read give (see FileReader::SetReadFault).
struct ReadFailure {
    ReadError error = ReadError::System;
    int systemError = 0;  ///< the errno to report for ReadError::System
};

/// The outcome of one read: the whole file, or why there is none.
struct FileRead {
    ReadError error = ReadError::None;
    int systemError = 0;       ///< errno, for ReadError::System
    std::size_t maxBytes = 0;  ///< the cap the file was read under
    std::string contents;      ///< the whole file when the read succeeded, else empty (ReadHead/ReadSplit: the head)
    std::size_t fileSize = 0;  ///< the file's size when the read succeeded
    bool restRead = false;     ///< ReadSplit: the part after the head was read where it was placed

    [[nodiscard]] bool Ok() const noexcept { return error == ReadError::None; }
    /// The cause as a short phrase for a log line ("not a regular file", "Permission denied", ...).
    [[nodiscard]] std::string Describe() const;
};

/// The one way the game reads a file; see the note at the top of this header.
class FileReader final {
public:
    /// The largest file of `kind` that is read.
    [[nodiscard]] static std::size_t MaxBytes(FileKind kind) noexcept;

    /// The whole file at `path`, read under the cap of `kind`.
    [[nodiscard]] static FileRead Read(const std::string& path, FileKind kind);
    /// The whole file at `path`, read when it holds at most `maxBytes`.
    [[nodiscard]] static FileRead Read(const std::string& path, std::size_t maxBytes);
    /// The first `headBytes` bytes of the file at `path` (all of it when shorter), under the
    /// checks and the cap of Read; `fileSize` tells the whole file's size.
    [[nodiscard]] static FileRead ReadHead(const std::string& path, FileKind kind, std::size_t headBytes);
    /// Reads the file in two parts without holding it whole: its first `headBytes` bytes into
    /// `contents`, then `place` is told them and the file's size and gives where the rest
    /// (fileSize - headBytes bytes) goes, or null to read no further. `restRead` tells that the
    /// rest was read there whole; a file that turns out longer or shorter than its size said
    /// is a System failure. A file no longer than `headBytes` is all head (`place` is not called).
    [[nodiscard]] static FileRead ReadSplit(
        const std::string& path, std::size_t maxBytes, std::size_t headBytes,
        const std::function<void*(std::string_view head, std::size_t fileSize)>& place);
    /// As Read, and a failure other than a missing file is one warning line naming `what`
    /// (for example "sprite 'cards/back'"), the path and the cause.
    [[nodiscard]] static FileRead ReadLogged(const std::string& path, FileKind kind, std::string_view what);

    /// Test hook: called before each read with the path; returning a failure makes the read
    /// give it without touching the file. An empty function clears the hook.
    static void SetReadFault(std::function<std::optional<ReadFailure>(std::string_view path)> fault);
};

}  // namespace platform
