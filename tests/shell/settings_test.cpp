/*
 * Checks where the values of Orvex_Settings come from: the JSON asset in the resource folder, the
 * defaults when that asset is unusable, and the brand tables that InitializeMaster or Apply write
 * on top. The settings are loaded on first use and shared by the whole process until ResetForTests
 * drops them. A test therefore chooses its folder and asset first, resets if something has been
 * read already, and then calls the getters. The device model is separate global state, looked up
 * when the rate-us address is asked for.
 */
#include "platform/services/device.hpp"
#include "platform/services/log.hpp"
#include "platform/services/resources.hpp"
#include "shell/orvex_settings.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>
#include <optional>

using platform::Device;
using platform::Resources;

namespace {

// The rate-us page expected for brand 0 on a device that does not count as an Amazon one.
constexpr const char* kGoogle = "https://play.example/store/apps/details?id=com.dorrikkrosh.game";

/// Points the resources at a scratch folder holding the given settings text (or none),
/// and puts everything back afterwards.
class SettingsFixture : public testsupport::FreshTest {
protected:
    SettingsFixture() : FreshTest("settings") {}
    // The subfolder is created here because an output stream does not create missing directories.
    // The resources are not redirected yet, so a test that calls neither UseAsset nor UseNoAsset
    // reads the shipped asset.
    void SetUp() override {
        std::filesystem::create_directories(scratch() / "QuillmoorKit");
        m_model = Device::Model();
        Orvex_Settings::ResetForTests();
    }
    // The folder, the model and the loaded settings are all process-wide, so each is put back for
    // the tests that follow.
    void TearDown() override {
        Resources::SetResourceDir("");
        Device::SetModel(m_model);
        Orvex_Settings::ResetForTests();
    }
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before the resources point to it. A second call overwrites the first text but does not drop
    // settings already loaded; that takes ResetForTests.
    void UseAsset(const std::string& text) {
        std::ofstream(scratch() / "QuillmoorKit" / "QuillmoorMaster.json") << text;
        Resources::SetResourceDir(scratch().string());
    }
    // Writes nothing itself, so whatever stands at AssetPath is what gets read. The
    // unreadable-file test relies on this.
    void UseNoAsset() { Resources::SetResourceDir(scratch().string()); }
    [[nodiscard]] std::filesystem::path AssetPath() const { return scratch() / "QuillmoorKit" / "QuillmoorMaster.json"; }

private:
    std::string m_model;
};

// AndroidBrand counts from zero, so 1 means brand 2. The fade time and level count differ from
// both the shipped asset and the defaults, and the two old addresses are there to be overwritten.
const char* kBrand2Asset = R"({
  "type": "Orvex_Settings", "AndroidBrand": 1, "fadeDuration": 0.25, "PlayableLevels": 7,
  "GoogleRateusURL": "https://play.example/store/apps/details?id=brand2.cards",
  "AmazonRateusURL": "https://amazon.example/appstore/apps/details?asin=brand2.cards",
  "FacebookURL": "OldPage", "PrivacyURL": "https://old.example/privacy"
})";

}  // namespace

TEST_F(SettingsFixture, ShippedAssetCarriesOurValues) {
    EXPECT_FLOAT_EQ(Orvex_Settings::GetFadeDuration(), 0.5f);
    EXPECT_EQ(Orvex_Settings::GetPlayAbleLevels(), 10);
    EXPECT_TRUE(Orvex_Settings::GetLevelLockStatus());
    EXPECT_TRUE(Orvex_Settings::IsBannerEnabled());
    Orvex_Settings::InitializeMaster();
    EXPECT_EQ(Orvex_Settings::GetPrivacyPolicyURl(), "https://dorrik-krosh.example/privacy");
    // The model changes after InitializeMaster and still decides the store, so the choice is made
    // in the getter.
    Device::SetModel("Pixel 7");
    EXPECT_EQ(Orvex_Settings::GetRateUsURL(), kGoogle);
}

TEST_F(SettingsFixture, AmazonWithCapitalAPicksTheAmazonStore) {
    Device::SetModel("Amazon KFTRWI");
    Orvex_Settings::InitializeMaster();
    EXPECT_TRUE(Orvex_Settings::IsAmazonDevice());
    const std::string url = Orvex_Settings::GetRateUsURL();
    EXPECT_NE(url, kGoogle);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(url.rfind("https://amazon.example/", 0), 0u) << url;
}

TEST_F(SettingsFixture, OnlyTheThreeSpellingsOfAmazonCount) {
    struct Case {
        const char* model;
        bool amazon;
    };
    // The word may stand anywhere in the model, as in "fire by amazon", but only as Amazon, amazon
    // or AMAZON. Mixed forms such as "AmAzOn" do not count, so this is no case-insensitive search.
    const Case cases[] = {{"Amazon Fire HD 10", true}, {"fire by amazon", true}, {"AMAZON KFMAWI", true},
                          {"aMAZON tablet", false},    {"AmAzOn", false},        {"Pixel 7", false},
                          {"", false}};
    Orvex_Settings::InitializeMaster();
    for (const Case& c : cases) {
        Device::SetModel(c.model);
        EXPECT_EQ(Orvex_Settings::IsAmazonDevice(), c.amazon) << c.model;
        if (!c.amazon) {
            EXPECT_EQ(Orvex_Settings::GetRateUsURL(), kGoogle) << c.model;
        }
    }
}

// The brand table wins for the social, privacy and developer pages, while the two store pages, the
// fade time and the level count stay as the asset gave them.
TEST_F(SettingsFixture, Brand2KeepsTheAssetStorePagesAndWritesItsOwnAddresses) {
    UseAsset(kBrand2Asset);
    Orvex_Settings::InitializeMaster();
    Device::SetModel("Galaxy S21");
    EXPECT_EQ(Orvex_Settings::GetRateUsURL(), "https://play.example/store/apps/details?id=brand2.cards");
    Device::SetModel("Amazon Fire 7");
    EXPECT_EQ(Orvex_Settings::GetRateUsURL(), "https://amazon.example/appstore/apps/details?asin=brand2.cards");
    EXPECT_EQ(Orvex_Settings::GetFacebookURL(), "Something2");
    EXPECT_EQ(Orvex_Settings::GetPrivacyPolicyURl(), "https://brand2.dorrik-krosh.example/privacy");
    EXPECT_EQ(Orvex_Settings::GetMoreGamesURL(), "https://apps.example/store/developer/brand2-games/id1000000002");
    EXPECT_FLOAT_EQ(Orvex_Settings::GetFadeDuration(), 0.25f);
    EXPECT_EQ(Orvex_Settings::GetPlayAbleLevels(), 7);
}

TEST_F(SettingsFixture, Brand3WritesItsSocialPageAndPublisherPage) {
    // The asset names just its type and brand, so the three addresses below can come only from the
    // brand table.
    UseAsset(R"({"type": "Orvex_Settings", "AndroidBrand": 2})");
    Orvex_Settings::InitializeMaster();
    EXPECT_EQ(Orvex_Settings::GetFacebookURL(), "Something3");
    EXPECT_EQ(Orvex_Settings::GetPrivacyPolicyURl(), "https://brand3.dorrik-krosh.example/privacy");
    EXPECT_EQ(Orvex_Settings::GetMoreGamesURL(), "https://apps.example/store/developer/brand3-games/id1000000003");
    Device::SetModel("Pixel 7");
    EXPECT_EQ(Orvex_Settings::GetRateUsURL(), "");  // nothing in the asset, nothing in the table
}

// Reading a getter loads the asset but does not apply the brand: the old page is visible until
// Apply replaces it.
TEST_F(SettingsFixture, AssetValuesStandUntilTheBrandTablesAreApplied) {
    UseAsset(kBrand2Asset);
    EXPECT_EQ(Orvex_Settings::GetFacebookURL(), "OldPage");
    Orvex_Settings::Instance()->Apply();
    EXPECT_EQ(Orvex_Settings::GetFacebookURL(), "Something2");
}

// Without an asset, numbers are zero and switches are off, unlike the shipped file with its banner
// enabled. The brand number defaults to 0 too, which is why InitializeMaster then writes brand 0's
// addresses.
TEST_F(SettingsFixture, NoAssetGivesDefaultsAndInstantFades) {
    UseNoAsset();
    EXPECT_FLOAT_EQ(Orvex_Settings::GetFadeDuration(), 0.0f);
    EXPECT_FALSE(Orvex_Settings::IsBannerEnabled());
    EXPECT_EQ(Orvex_Settings::GetPlayAbleLevels(), 0);
    EXPECT_EQ(Orvex_Settings::GetMaxPlayers(), 0);
    EXPECT_FALSE(Orvex_Settings::GetLevelLockStatus());
    EXPECT_FALSE(Orvex_Settings::GetPlayerLockStatus());
    EXPECT_EQ(Orvex_Settings::GetFacebookURL(), "");
    EXPECT_EQ(Orvex_Settings::GetPrivacyPolicyURl(), "");
    // Brand 0 fills in its addresses.
    Orvex_Settings::InitializeMaster();
    Device::SetModel("Pixel 7");
    EXPECT_EQ(Orvex_Settings::GetRateUsURL(), kGoogle);
    EXPECT_EQ(Orvex_Settings::GetPrivacyPolicyURl(), "https://dorrik-krosh.example/privacy");
}

TEST_F(SettingsFixture, ForeignOrBrokenAssetIsReplacedByDefaults) {
    // An asset of another type, or with no type, is dropped as a whole: its fade of 3 and its 40
    // levels must not come through. Text that is not JSON, or JSON that is not an object, ends the
    // same way.
    for (const char* text : {R"({"type": "LevelTable", "fadeDuration": 3, "PlayableLevels": 40})",
                             R"({"fadeDuration": 3})", "not json at all", "[1, 2, 3]", ""}) {
        // Without this, the settings loaded for the previous text would answer and the new text
        // would never be read.
        Orvex_Settings::ResetForTests();
        UseAsset(text);
        EXPECT_FLOAT_EQ(Orvex_Settings::GetFadeDuration(), 0.0f) << text;
        EXPECT_EQ(Orvex_Settings::GetPlayAbleLevels(), 0) << text;
    }
}

TEST_F(SettingsFixture, WronglyTypedMembersKeepTheirDefaults) {
    // Each member is judged alone: a string for a number, a fraction for a whole number, a number
    // for a switch and a value above the 32-bit limit of 2147483647 all fall back. The valid last
    // member shows that the rest of the asset is still used.
    UseAsset(R"({"type": "Orvex_Settings", "fadeDuration": "slow", "PlayableLevels": 12.5,
                 "EnableBanner": 1, "maxPlayers": 99999999999, "enableLevelLocking": true})");
    EXPECT_FLOAT_EQ(Orvex_Settings::GetFadeDuration(), 0.0f);
    EXPECT_EQ(Orvex_Settings::GetPlayAbleLevels(), 0);
    EXPECT_FALSE(Orvex_Settings::IsBannerEnabled());
    EXPECT_EQ(Orvex_Settings::GetMaxPlayers(), 0);
    EXPECT_TRUE(Orvex_Settings::GetLevelLockStatus());
}

// A fade time beyond a float was converted to one (undefined behaviour); a negative one ran the
// fade backwards. Neither is a time: the default stands.
TEST_F(SettingsFixture, FadeTimeThatIsNoTimeKeepsTheDefault) {
    // The first value fits a double but exceeds a float's range of about 3.4e38. The last fits
    // easily and is still refused, so there is also an upper limit, somewhere from 2.5 up to below
    // 601.
    for (const char* value : {"1e300", "-1", "-1e300", "601"}) {
        UseAsset(std::string(R"({"type": "Orvex_Settings", "fadeDuration": )") + value + "}");
        Orvex_Settings::ResetForTests();
        EXPECT_FLOAT_EQ(Orvex_Settings::GetFadeDuration(), 0.0f) << value;
    }
    // A normal value must still get through; otherwise the zeros above could mean that the member
    // is never read.
    UseAsset(R"({"type": "Orvex_Settings", "fadeDuration": 2.5})");
    Orvex_Settings::ResetForTests();
    EXPECT_FLOAT_EQ(Orvex_Settings::GetFadeDuration(), 2.5f);
}

// The reset makes the next getter read the asset again. It gives 5 and not 3, so the setter wrote
// nothing to disk.
TEST_F(SettingsFixture, MaxPlayersChangesInMemoryOnly) {
    Orvex_Settings::SetMaxPlayers(3);
    EXPECT_EQ(Orvex_Settings::GetMaxPlayers(), 3);
    Orvex_Settings::ResetForTests();
    EXPECT_EQ(Orvex_Settings::GetMaxPlayers(), 5);
}

// A settings file made a folder aborted the game on an uncaught exception, and a FIFO blocked it
// in open: each is read as missing (the defaults), with one warning.
TEST_F(SettingsFixture, SettingsFileThatCannotBeReadGivesTheDefaults) {
    // Each entry puts something unreadable at the asset's path. The device never reaches an end,
    // so reading has to stop at a limit, and the last file holds 2 MiB (2097152) of spaces to
    // exceed that limit.
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> makers = {
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"endless device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        {"too large", [](const std::filesystem::path& p) { std::ofstream(p) << std::string(2u << 20, ' '); }},
    };
    for (const auto& [name, make] : makers) {
        // The previous case's entry must go first, or the next maker would meet it, for example by
        // writing through the link to the device. Removing a link leaves its target alone.
        std::filesystem::remove_all(AssetPath());
        make(AssetPath());
        UseNoAsset();
        Orvex_Settings::ResetForTests();
        platform::LogCapture log;
        EXPECT_EQ(Orvex_Settings::GetPlayAbleLevels(), 0) << name;
        EXPECT_FLOAT_EQ(Orvex_Settings::GetFadeDuration(), 0.0f) << name;
        // Two getters ran but one line was logged: the defaults are kept after the first attempt,
        // so the file is not tried again. The assertion is fatal because the next line indexes the
        // list.
        ASSERT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_NE(log.Lines()[0].text.find("QuillmoorMaster.json"), std::string::npos) << log.Lines()[0].text;
    }
}
