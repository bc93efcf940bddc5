#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Where the game's read-only files are: art and sound (assets/) and run-time data
/// (resources/). Found through DORRIK_ASSETS / DORRIK_RESOURCES, then next to the
/// executable, then in the source tree the build came from.
class Resources final {
public:
    [[nodiscard]] static std::string AssetPath(std::string_view relative);
    [[nodiscard]] static std::string ResourcePath(std::string_view relative);
    /// A resource file's text by its path below resources/ without extension (".json" is added);
    /// nothing when it is missing or cannot be read (a failure other than a missing file is one
    /// warning line).
    [[nodiscard]] static std::optional<std::string> LoadText(std::string_view resourcePath);
    /// Tells where the executable lives, so installed copies are found next to it.
    static void SetExecutableDir(std::string dir);
    /// Overrides the resources folder (tests).
    static void SetResourceDir(std::string dir);
};

}  // namespace platform
