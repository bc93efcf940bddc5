// Feeds arbitrary bytes to the readers of the resource JSON files: the ad settings (ads.json)
// and the kit settings (QuillmoorKit/QuillmoorMaster.json), as text and as the files themselves.
// Invariants: nothing throws or crashes; every time and scale read is a finite number within its
// range; text that is not a JSON object gives the defaults (and no kit settings); a file read
// back through the resources gives exactly its bytes.

#include "fuzz_common.hpp"

#include "platform/services/resources.hpp"
#include "scenes/ad_services.hpp"
#include "shell/orvex_settings.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace {

bool InRange(float value) { return std::isfinite(value) && value >= 0.0f && value <= 600.0f; }

void CheckAds(const std::string& text, bool isObject) {
    const scenes::AdSettings settings = scenes::ParseAdSettings(text);
    const auto& p = settings.primaryNetwork;
    const auto& s = settings.secondNetwork;
    for (const float value : {p.loadSeconds, p.interstitialCloseSeconds, p.videoSeconds, p.bannerScale,
                              s.startSeconds, s.loadSeconds, s.retrySeconds}) {
        if (!InRange(value)) {
            fuzz::Fail("an ad setting out of its range");
        }
    }
    const scenes::AdSettings defaults;
    if (!isObject && (settings.applicationId != defaults.applicationId || settings.gameId != defaults.gameId ||
                      settings.privacyPolicyUrl != defaults.privacyPolicyUrl ||
                      p.loadSeconds != defaults.primaryNetwork.loadSeconds)) {
        fuzz::Fail("ad settings read from text that is not a JSON object");
    }
}

/// The resources folder of the run, with the kit's subfolder.
const std::string& ResourceFolder() {
    static const std::string folder = [] {
        const std::string dir = fuzz::DataFolder() + "/resources";
        std::filesystem::create_directories(dir + "/QuillmoorKit");
        platform::Resources::SetResourceDir(dir);
        return dir;
    }();
    return folder;
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

/// The kit settings loaded from the file as the game loads them.
void CheckKit(const std::string& text, bool isObject) {
    Write(ResourceFolder() + "/" + Orvex_Settings::kResourcePath + ".json", text);
    Orvex_Settings::ResetForTests();
    if (!InRange(Orvex_Settings::GetFadeDuration())) {
        fuzz::Fail("a fade duration out of its range");
    }
    if (!isObject && (Orvex_Settings::GetPlayAbleLevels() != 0 || Orvex_Settings::GetMaxPlayers() != 0)) {
        fuzz::Fail("kit settings read from text that is not a JSON object");
    }
    Orvex_Settings::InitializeMaster();
    (void)Orvex_Settings::GetRateUsURL();
    Orvex_Settings::ResetForTests();
}

void CheckFile(const std::string& text) {
    Write(ResourceFolder() + "/ads.json", text);
    const auto read = platform::Resources::LoadText("ads");
    if (!read || *read != text) {
        fuzz::Fail("a resource file read back differs from its bytes");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DataFolder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const bool isObject = !doc.is_discarded() && doc.is_object();
    CheckAds(text, isObject);
    CheckKit(text, isObject);
    CheckFile(text);
    return 0;
}
