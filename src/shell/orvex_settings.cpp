/*
 * Loads one shared settings record on first use and answers every static getter from it.
 * Instance() reads the asset text, FromJson checks and parses it, and defaults stand in when that
 * fails. InitializeMaster then writes the addresses chosen by the Android brand over the loaded
 * ones. Getters that return a stored address give the asset's value until that has run.
 */
#include "shell/orvex_settings.hpp"

#include "platform/services/device.hpp"
#include "platform/services/log.hpp"
#include "platform/services/resources.hpp"
#include "platform/services/json_text.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

#include <cstdint>
#include <string_view>
#include <type_traits>

// Null until Instance() first runs, and again after ResetForTests().
std::unique_ptr<Orvex_Settings> Orvex_Settings::instance;

namespace {

// Built-in addresses per brand.
constexpr const char* kQuillmoorGoogleRateUs = "https://play.example/store/apps/details?id=com.dorrikkrosh.game";
constexpr const char* kQuillmoorAmazonRateUs = "https://amazon.example/appstore/apps/details?asin=com.dorrikkrosh.game";
constexpr const char* kQuillmoorPrivacy = "https://dorrik-krosh.example/privacy";
// A bare page name, not a full address, though it is stored in FacebookURL.
constexpr const char* kQuillmoorSocial = "DorrikKroshGame";
constexpr const char* kQuillmoorMoreGames = "https://play.example/store/apps/developer?id=Quillmoor+Studios";
constexpr const char* kBrand2Privacy = "https://brand2.dorrik-krosh.example/privacy";
constexpr const char* kBrand2MoreGames = "https://apps.example/store/developer/brand2-games/id1000000002";
constexpr const char* kBrand3Privacy = "https://brand3.dorrik-krosh.example/privacy";
constexpr const char* kBrand3MoreGames = "https://apps.example/store/developer/brand3-games/id1000000003";

// The search is case-sensitive and matches anywhere in the model name, so a spelling such as
// "AmaZon" is not recognised.
bool ModelNamesAmazon() {
    const std::string& model = platform::Device::Model();
    for (std::string_view word : {"Amazon", "amazon", "AMAZON"}) {
        if (model.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Leaves `into` untouched when the key is absent or its value has the wrong type or range, so the
// caller's default survives. Bad values are dropped, not clamped: a fade of 700 seconds keeps the
// default instead of becoming 600.
template <class T>
void ReadIfPresent(const nlohmann::json& json, const char* key, T& into) {
    constexpr double kMaxSeconds = 600.0;
    const auto it = json.find(key);
    if (it == json.end()) {
        return;
    }
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) {
            into = it->get<bool>();
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) {
            into = it->get<std::string>();
        }
    } else if constexpr (std::is_same_v<T, float>) {
        // Seconds: a number beyond a float, or below zero, is not one.
        if (it->is_number()) {
            const double value = it->get<double>();
            if (std::isfinite(value) && value >= 0.0 && value <= kMaxSeconds) {
                into = static_cast<float>(value);
            }
        }
    } else {
        // Only JSON integers count, so 4.0 is ignored. The value is read wide and checked before
        // narrowing, so 3000000000 is dropped instead of wrapping to a negative int.
        if (it->is_number_integer()) {
            const auto value = it->get<long long>();
            if (value >= INT32_MIN && value <= INT32_MAX) {
                into = static_cast<T>(value);
            }
        }
    }
}

}  // namespace

std::unique_ptr<Orvex_Settings> Orvex_Settings::FromJson(const std::string& text) {
    const nlohmann::json json = platform::ParseJson(text);
    if (json.is_discarded() || !json.is_object()) {
        return nullptr;
    }
    // The string test comes before get<std::string>(), which throws on a value of another type.
    const auto type = json.find("type");
    if (type == json.end() || !type->is_string() || type->get<std::string>() != kAssetType) {
        return nullptr;
    }
    auto settings = std::make_unique<Orvex_Settings>();
    // The enums pass through int so that ReadIfPresent can range-check them. A number with no
    // named brand, such as 7, is kept; it then matches no brand branch and the asset's addresses
    // stay.
    int brand = static_cast<int>(settings->AndroidBrand);
    int iosBrand = static_cast<int>(settings->IOSBrand);
    ReadIfPresent(json, "AndroidBrand", brand);
    ReadIfPresent(json, "IOSBrand", iosBrand);
    settings->AndroidBrand = static_cast<AndroidBrandNames>(brand);
    settings->IOSBrand = static_cast<IOSBrandNames>(iosBrand);
    ReadIfPresent(json, "fadeDuration", settings->fadeDuration);
    ReadIfPresent(json, "maxPlayers", settings->maxPlayers);
    ReadIfPresent(json, "PlayableLevels", settings->PlayableLevels);
    ReadIfPresent(json, "enablePlayerLocking", settings->enablePlayerLocking);
    ReadIfPresent(json, "enableLevelLocking", settings->enableLevelLocking);
    ReadIfPresent(json, "EnableBanner", settings->EnableBanner);
    ReadIfPresent(json, "GoogleRateusURL", settings->GoogleRateusURL);
    ReadIfPresent(json, "AmazonRateusURL", settings->AmazonRateusURL);
    ReadIfPresent(json, "IOSRateusURL", settings->IOSRateusURL);
    ReadIfPresent(json, "PrivacyURL", settings->PrivacyURL);
    ReadIfPresent(json, "FacebookURL", settings->FacebookURL);
    ReadIfPresent(json, "MoreGamesURL", settings->MoreGamesURL);
    return settings;
}

// Never returns null: a missing or rejected asset yields a default record. That fallback is cached
// too, so the asset is not tried again until ResetForTests(). The static pointer keeps ownership,
// and callers only borrow the result.
Orvex_Settings* Orvex_Settings::Instance() {
    if (instance) {
        return instance.get();
    }
    if (const auto text = platform::Resources::LoadText(kResourcePath)) {
        instance = FromJson(*text);
    }
    if (!instance) {
        instance = std::make_unique<Orvex_Settings>();
    }
    return instance.get();
}

// Destroys the record, so pointers taken earlier from Instance() must not be used afterwards.
void Orvex_Settings::ResetForTests() { instance.reset(); }

// Run this before reading the rate-us, privacy or social address, since those getters return the
// stored fields as they are. Running it again writes the same brand values.
void Orvex_Settings::InitializeMaster() {
    if (Instance() == nullptr) {
        return;
    }
    CreateRateUsURLS();
    CreatePrivacyURLS();
    CreateLikeUsURLS();
    (void)GetMoreGamesURL();
}

// Works on the shared instance, whichever object it is called on.
void Orvex_Settings::Apply() { InitializeMaster(); }

void Orvex_Settings::CreateRateUsURLS() {
    Orvex_Settings& s = *Instance();
    if (s.AndroidBrand == AndroidBrandNames::TheQuillmoorStudios) {
        s.GoogleRateusURL = kQuillmoorGoogleRateUs;
        s.AmazonRateusURL = kQuillmoorAmazonRateUs;
    }
    // The other brands keep the store pages of the asset.
}

// A brand outside these three keeps the privacy address from the asset.
void Orvex_Settings::CreatePrivacyURLS() {
    Orvex_Settings& s = *Instance();
    if (s.AndroidBrand == AndroidBrandNames::TheQuillmoorStudios) {
        s.PrivacyURL = kQuillmoorPrivacy;
    }
    if (s.AndroidBrand == AndroidBrandNames::Brand2) {
        s.PrivacyURL = kBrand2Privacy;
    }
    if (s.AndroidBrand == AndroidBrandNames::Brand3) {
        s.PrivacyURL = kBrand3Privacy;
    }
}

void Orvex_Settings::CreateLikeUsURLS() {
    Orvex_Settings& s = *Instance();
    if (s.AndroidBrand == AndroidBrandNames::TheQuillmoorStudios) {
        s.FacebookURL = kQuillmoorSocial;
    }
    if (s.AndroidBrand == AndroidBrandNames::Brand2) {
        s.FacebookURL = "Something2";
    }
    if (s.AndroidBrand == AndroidBrandNames::Brand3) {
        s.FacebookURL = "Something3";
    }
}

// Applies the brand table on each call, so unlike the other address getters it does not depend on
// InitializeMaster() having run.
std::string Orvex_Settings::GetMoreGamesURL() {
    Orvex_Settings& s = *Instance();
    if (s.AndroidBrand == AndroidBrandNames::TheQuillmoorStudios) {
        s.MoreGamesURL = kQuillmoorMoreGames;
    }
    if (s.AndroidBrand == AndroidBrandNames::Brand2) {
        s.MoreGamesURL = kBrand2MoreGames;
    }
    if (s.AndroidBrand == AndroidBrandNames::Brand3) {
        s.MoreGamesURL = kBrand3MoreGames;
    }
    return s.MoreGamesURL;
}

// Each of these accessors goes through Instance(), so whichever is called first loads the asset.
float Orvex_Settings::GetFadeDuration() { return Instance()->fadeDuration; }
bool Orvex_Settings::GetPlayerLockStatus() { return Instance()->enablePlayerLocking; }
bool Orvex_Settings::GetLevelLockStatus() { return Instance()->enableLevelLocking; }
int Orvex_Settings::GetMaxPlayers() { return Instance()->maxPlayers; }
void Orvex_Settings::SetMaxPlayers(int strength) { Instance()->maxPlayers = strength; }
int Orvex_Settings::GetPlayAbleLevels() { return Instance()->PlayableLevels; }
std::string Orvex_Settings::GetFacebookURL() { return Instance()->FacebookURL; }
std::string Orvex_Settings::GetPrivacyPolicyURl() { return Instance()->PrivacyURL; }
bool Orvex_Settings::IsBannerEnabled() { return Instance()->EnableBanner; }
bool Orvex_Settings::IsAmazonDevice() { return ModelNamesAmazon(); }

// Checks the device model on each call and picks between two stored addresses. Either may be empty
// if neither the asset nor the brand table set it.
std::string Orvex_Settings::GetRateUsURL() {
    Orvex_Settings& s = *Instance();
    return ModelNamesAmazon() ? s.AmazonRateusURL : s.GoogleRateusURL;
}
