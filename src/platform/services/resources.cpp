/*
 * Turns a relative name into a full path by choosing a base folder: a non-empty environment
 * variable wins, then the first existing folder near the executable, then the built-in path. The
 * asset folder is chosen once, at the first asset request, so the executable's folder must be set
 * before that. The resource folder is chosen again on each request, and a non-empty override comes
 * before all of these.
 */
#include "platform/services/resources.hpp"

#include "platform/services/file_reader.hpp"

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

std::string g_exeDir;
std::string g_resourceOverride;

std::string Locate(const char* env, const char* folder, const char* builtIn) {
    // Taken as it is, without checking that the folder exists.
    if (const char* value = std::getenv(env); value != nullptr && value[0] != '\0') {
        return value;
    }
    std::error_code ec;
    if (!g_exeDir.empty()) {
        // With the executable in /opt/game/bin this tries /opt/game/bin/assets, then
        // /opt/game/bin/../assets, then the share folder of an installed copy.
        for (const char* up : {"/", "/../", "/../share/dorrik-krosh/"}) {
            const std::string candidate = g_exeDir + up + folder;
            if (std::filesystem::is_directory(candidate, ec)) {
                return candidate;
            }
        }
    }
    return builtIn;
}

}  // namespace

std::string Resources::AssetPath(std::string_view relative) {
    static const std::string dir = Locate("DORRIK_ASSETS", "assets", DORRIK_ASSET_DIR);
    return dir + "/" + std::string(relative);
}

std::string Resources::ResourcePath(std::string_view relative) {
    const std::string dir =
        !g_resourceOverride.empty() ? g_resourceOverride : Locate("DORRIK_RESOURCES", "resources", DORRIK_RESOURCE_DIR);
    return dir + "/" + std::string(relative);
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath) {
    FileRead read = FileReader::ReadLogged(ResourcePath(std::string(resourcePath) + ".json"), FileKind::ResourceJson,
                                           "resource '" + std::string(resourcePath) + "'");
    return read.Ok() ? std::optional(std::move(read.contents)) : std::nullopt;
}

void Resources::SetExecutableDir(std::string dir) { g_exeDir = std::move(dir); }
void Resources::SetResourceDir(std::string dir) { g_resourceOverride = std::move(dir); }

}  // namespace platform
