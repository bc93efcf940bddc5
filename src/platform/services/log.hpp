#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

/// One line of the diagnostic log.
struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

/// The developer log. Lines go to stderr (information lines only when verbose) and to
/// every active capture. Nothing in the log is shown to the player.
class Log final {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Information lines reach stderr only when verbose; warnings and errors always do.
    static void SetVerbose(bool verbose) noexcept;
    /// Silences stderr entirely (captures still receive every line).
    static void SetQuiet(bool quiet) noexcept;
};

/// Collects every log line written while it lives; for tests and the transcript.
class LogCapture final {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<LogLine>& Lines() const noexcept { return m_lines; }
    /// Number of lines whose text equals `text` exactly.
    [[nodiscard]] int Count(std::string_view text) const;
    /// Whether any line contains `fragment`.
    [[nodiscard]] bool Contains(std::string_view fragment) const;
    void Clear() noexcept { m_lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> m_lines;
};

}  // namespace platform
