#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// A file written where the player asked for it (a screenshot, a transcript), outside the data
/// folder. Every write and the close are checked: a full disk, a device such as /dev/full or a
/// folder that cannot be written is a failure with its cause, never a silent short file.
class OutputFile final {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Creates or empties `path` for writing; false with `*error` set ("<path>: <cause>").
    bool Open(const std::string& path, std::string* error);
    /// Appends `data`; false once any write has failed (the first failure is kept for Close).
    bool Write(std::string_view data);
    /// Closes the file; false with `*error` set when a write or the close failed.
    bool Close(std::string* error);
    [[nodiscard]] bool IsOpen() const noexcept { return m_fd >= 0; }

    /// Writes `data` as the whole of `path`. On failure a regular file left short is removed
    /// and `*error` names the path and the cause.
    static bool WriteWhole(const std::string& path, std::string_view data, std::string* error);

    /// Test hook: called before each write with the path and the bytes already written to it;
    /// a non-zero errno makes that write fail with it (ENOSPC for a full disk). While a fault
    /// is set the data is written in pieces of at most 1 KB, so a fault can strike part-way
    /// through a file. Empty to clear.
    static void SetWriteFault(std::function<int(std::string_view path, std::size_t written)> fault);

private:
    int m_fd = -1;
    std::string m_path;
    std::size_t m_written = 0;
    int m_failure = 0;  // errno of the first failed write
};

}  // namespace platform
