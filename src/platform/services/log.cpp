/*
 * Sends each line to the living captures and then, if the level and the two switches allow, to
 * stderr. Info, Warning and Error go through Write, and a capture adds itself to a shared list
 * when built and leaves it when destroyed.
 */
#include "platform/services/log.hpp"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

bool g_verbose = false;
bool g_quiet = false;
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    // Captures come before the filter, so they also get lines that stderr leaves out.
    for (LogCapture* capture : Captures()) {
        capture->m_lines.push_back(LogLine{level, std::string(text)});
    }
    if (g_quiet || (level == LogLevel::Info && !g_verbose)) {
        return;
    }
    const char* prefix = level == LogLevel::Info ? "" : (level == LogLevel::Warning ? "warning: " : "error: ");
    // The length is passed because a string_view need not end in a null.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void Log::SetVerbose(bool verbose) noexcept { g_verbose = verbose; }
void Log::SetQuiet(bool quiet) noexcept { g_quiet = quiet; }

LogCapture::LogCapture() { Captures().push_back(this); }
// Removal goes by address, so captures may end in any order.
LogCapture::~LogCapture() { std::erase(Captures(), this); }

int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

}  // namespace platform
