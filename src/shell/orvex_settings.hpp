#pragma once

#include <memory>
#include <string>

/// Publishing brands on the Android store; the brand picks the built-in address tables.
enum class AndroidBrandNames : int { TheQuillmoorStudios = 0, Brand2 = 1, Brand3 = 2 };
/// Publisher accounts on the other mobile platform (held only).
enum class IOSBrandNames : int { QuillmoorApps = 0, Brand2Apps = 1, Brand3Apps = 2 };

/// The kit's configuration record: brand, scene-change fade time, level-mode limits, the
/// banner switch and the outside addresses. Read once from the resource
/// "QuillmoorKit/QuillmoorMaster"; a missing or foreign asset gives a record of defaults.
/// Every operation is class-level and works on the one instance.
class Orvex_Settings final {
public:
    static constexpr const char* AssetPath = "Resources/QuillmoorKit/";
    static constexpr const char* AssetName = "QuillmoorMaster";
    static constexpr const char* AssetExtension = ".asset";
    /// The resource path the asset is loaded from.
    static constexpr const char* kResourcePath = "QuillmoorKit/QuillmoorMaster";
    /// The "type" the asset's JSON declares; any other content is a foreign asset.
    static constexpr const char* kAssetType = "Orvex_Settings";

    /// The settings, loaded on first use.
    static Orvex_Settings* Instance();

    /// Writes the brand-dependent addresses over the asset's values.
    static void InitializeMaster();
    static void CreateRateUsURLS();
    static void CreatePrivacyURLS();
    static void CreateLikeUsURLS();
    /// Writes `MoreGamesURL` from the brand table and returns it.
    static std::string GetMoreGamesURL();

    [[nodiscard]] static float GetFadeDuration();
    [[nodiscard]] static bool GetPlayerLockStatus();
    [[nodiscard]] static bool GetLevelLockStatus();
    [[nodiscard]] static int GetMaxPlayers();
    /// Changes the limit in memory only.
    static void SetMaxPlayers(int strength);
    [[nodiscard]] static int GetPlayAbleLevels();
    [[nodiscard]] static std::string GetFacebookURL();
    [[nodiscard]] static std::string GetPrivacyPolicyURl();
    /// The Amazon store page on an Amazon device, else the Android store page.
    [[nodiscard]] static std::string GetRateUsURL();
    /// Whether the device model names Amazon ("Amazon", "amazon" or "AMAZON").
    [[nodiscard]] static bool IsAmazonDevice();
    [[nodiscard]] static bool IsBannerEnabled();

    /// Re-applies the brand tables (for authoring tools).
    void Apply();

    /// Parses the asset text; null when it is not a settings asset.
    [[nodiscard]] static std::unique_ptr<Orvex_Settings> FromJson(const std::string& text);
    /// Forgets the loaded instance so the next use loads again (tests only).
    static void ResetForTests();

    std::string GoogleRateusURL;

private:
    static std::unique_ptr<Orvex_Settings> instance;

    AndroidBrandNames AndroidBrand = AndroidBrandNames::TheQuillmoorStudios;
    IOSBrandNames IOSBrand = IOSBrandNames::QuillmoorApps;
    float fadeDuration = 0.0f;
    int maxPlayers = 0;
    int PlayableLevels = 0;
    bool enablePlayerLocking = false;
    bool enableLevelLocking = false;
    bool EnableBanner = false;
    std::string AmazonRateusURL;
    std::string IOSRateusURL;
    std::string PrivacyURL;
    std::string FacebookURL;
    std::string MoreGamesURL;
};
