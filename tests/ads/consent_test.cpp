/*
 * Exercises the path of a player's answer about ads: from the dialog's buttons through the ad
 * services into the preferences, and on to the listeners of OnConsentUpdated. OpenDialog plays the
 * part of the main menu, and calling it again after Prefs::Reload stands for the next launch,
 * which must find the stored answer. The Consent tests set the same answers on the ad services
 * directly, without the dialog. The AdSettings tests need no scene: they load or parse the JSON
 * settings and check that unusable input falls back to the built-in defaults.
 */
#include "ads_fixture.hpp"

#include "ads/orvex_privacy_updater.hpp"
#include "platform/services/log.hpp"
#include "platform/services/resources.hpp"
#include "platform/widgets/ui.hpp"
#include "scenes/ad_services.hpp"
#include "scenes/privacy_dialog.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace platform;

namespace ads_test {
namespace {

class ConsentDialog : public AdsFixture {
protected:
    /// The ad services and the consent dialog, shown as the main menu shows it on first launch.
    void OpenDialog() {
        // The builder has to be in place before the load below, which runs it to fill the scene.
        // The ad services are added ahead of the dialog.
        Builder() = [](World& w) {
            scenes::AddAdServices(w);
            GameObject* canvas = w.Create("Canvas");
            canvas->sizeDelta = {kCanvasWidth, kCanvasHeight};
            scenes::BuildPrivacyDialog(w, canvas);
        };
        world->LoadSceneNow("AdsTest");
        harness->Step();
        // The dialog starts hidden, as the check two lines down shows, so the search has to
        // include inactive objects.
        dialog = world->FindObjectOfType<Orvex_PrivacyUpdater>(true);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->gameObject().ActiveSelf());
        // The decision to show the dialog is made here, not by the dialog itself. With an answer
        // already stored it stays inactive, which is what the second OpenDialog of a test relies
        // on.
        if (!Ads().UserConsentWasSet()) {
            dialog->gameObject().SetActive(true);
        }
        harness->Step();
    }
    [[nodiscard]] GameObject& Child(const char* path) const {
        GameObject* child = dialog->gameObject().FindChild(path);
        EXPECT_NE(child, nullptr) << path;
        return *child;
    }

    // Null until OpenDialog runs. Each OpenDialog loads the scene afresh and sets it again, so a
    // pointer copied before a second call must not be used after it.
    Orvex_PrivacyUpdater* dialog = nullptr;
};

using Consent = AdsFixture;

TEST_F(ConsentDialog, AcceptStoresAllThreeKeysAndClosesHalfASecondLater) {
    OpenDialog();
    EXPECT_FALSE(Ads().UserConsentWasSet());
    std::vector<std::pair<UserConsent, UserConsent>> forwarded;
    // The first value of the pair is the user consent and the second the CCPA consent. The list is
    // a local captured by reference, so it has to outlive every change of consent the test makes.
    Ads().OnConsentUpdated.Add([&forwarded](UserConsent a, UserConsent b) { forwarded.emplace_back(a, b); });

    harness->Click(Child("PrivacyPanel/AcceptButton"));
    EXPECT_EQ(Prefs::GetInt("UserConsent"), 1);
    EXPECT_EQ(Prefs::GetInt("CcpaConsent"), 1);
    EXPECT_EQ(Prefs::GetInt("Privacy"), 1);
    EXPECT_EQ(dialog->privacy->LastTrigger(), "close");
    // Only the last pair is compared: setting one answer already notifies on its own, so a pair
    // with the other answer still Unset may come first.
    ASSERT_FALSE(forwarded.empty());
    EXPECT_EQ(forwarded.back(), std::make_pair(UserConsent::Accept, UserConsent::Accept));

    // Brackets the half second from both sides: at 0.4 s the dialog must still be there for its
    // closing animation, and at 0.4 + 0.15 = 0.55 s it must be gone.
    harness->RunFor(0.4);
    EXPECT_TRUE(dialog->gameObject().ActiveSelf());
    harness->RunFor(0.15);
    EXPECT_FALSE(dialog->gameObject().ActiveSelf());

    // The next opening of the menu finds the answer and leaves the dialog hidden.
    Prefs::Reload();
    OpenDialog();
    EXPECT_FALSE(dialog->gameObject().ActiveSelf());
}

TEST_F(ConsentDialog, DeclineIsOfferedAsPlainlyAsAcceptAndIsKeptLikeIt) {
    OpenDialog();
    const GameObject& decline = Child("PrivacyPanel/DeclineButton");
    const GameObject& accept = Child("PrivacyPanel/AcceptButton");
    // Equal size and equal height on the panel keep refusing as easy as agreeing; a layout change
    // to one button has to be made to the other.
    EXPECT_EQ(decline.sizeDelta, accept.sizeDelta) << "as easy to hit";
    EXPECT_EQ(decline.anchoredPosition.y, accept.anchoredPosition.y) << "side by side";
    std::vector<std::pair<UserConsent, UserConsent>> forwarded;
    Ads().OnConsentUpdated.Add([&forwarded](UserConsent a, UserConsent b) { forwarded.emplace_back(a, b); });

    harness->Click(decline);
    EXPECT_EQ(Prefs::GetInt("UserConsent"), 2);
    EXPECT_EQ(Prefs::GetInt("CcpaConsent"), 2);
    // Privacy holds 1 after a refusal as well as after an acceptance, so it tells that the
    // question was answered and not how. The answer itself is in the other two keys, 1 for accept
    // and 2 for deny.
    EXPECT_EQ(Prefs::GetInt("Privacy"), 1);
    ASSERT_FALSE(forwarded.empty());
    EXPECT_EQ(forwarded.back(), std::make_pair(UserConsent::Deny, UserConsent::Deny));
    harness->RunFor(0.6);
    EXPECT_FALSE(dialog->gameObject().ActiveSelf());

    // The answer is kept: the next launch asks no more.
    Prefs::Reload();
    OpenDialog();
    EXPECT_FALSE(dialog->gameObject().ActiveSelf());
}

TEST_F(ConsentDialog, AcceptTwiceQuicklyKeepsTheAnswersAndClosesAfterTheFirstPress) {
    OpenDialog();
    auto* updater = dialog;
    updater->UpdateConsent();
    harness->RunFor(0.2);
    updater->UpdateConsent();
    EXPECT_EQ(Prefs::GetInt("UserConsent"), 1);
    EXPECT_EQ(Prefs::GetInt("CcpaConsent"), 1);
    EXPECT_EQ(Prefs::GetInt("Privacy"), 1);
    // Now 0.2 + 0.32 = 0.52 s have passed since the first press but only 0.32 s since the second.
    // A second press that restarted the half-second delay would leave the dialog open here.
    harness->RunFor(0.32);
    EXPECT_FALSE(updater->gameObject().ActiveSelf());
}

TEST_F(ConsentDialog, PolicyButtonOpensThePolicyAndLeavesTheDialogOpen) {
    OpenDialog();
    harness->Click(Child("PrivacyPanel/PrivacyPolicyButton"));
    ASSERT_EQ(Device::OpenedURLs().size(), 1u);
    EXPECT_EQ(Device::OpenedURLs().front(), "https://dorrik-krosh.example/privacy");
    // Twice the closing delay of an answer, so a close wrongly started by this button would have
    // finished by now.
    harness->RunFor(1.0);
    EXPECT_TRUE(dialog->gameObject().ActiveSelf());
    EXPECT_FALSE(Ads().UserConsentWasSet());
}

TEST_F(ConsentDialog, AddressThatIsNotAWebPageIsNotOpened) {
    OpenDialog();
    dialog->privacyPolicyUrl = "file:///etc/passwd";
    // The capture has to exist before the call whose warning it is to hold.
    LogCapture log;
    dialog->OpenPrivacyUrl();
    EXPECT_TRUE(Device::OpenedURLs().empty());
    EXPECT_TRUE(log.Contains("not a web address"));
}

TEST_F(Consent, NeverWrittenReadsUnset) {
    OpenScene(false);
    EXPECT_EQ(Ads().GetUserConsent(), UserConsent::Unset);
    EXPECT_FALSE(Ads().UserConsentWasSet());
    EXPECT_FALSE(Ads().CCPAConsentWasSet());
}

TEST_F(Consent, DenialIsStoredAsTwoAndCountsAsAnAnswer) {
    OpenScene(false);
    std::vector<std::pair<UserConsent, UserConsent>> forwarded;
    Ads().OnConsentUpdated.Add([&forwarded](UserConsent a, UserConsent b) { forwarded.emplace_back(a, b); });
    Ads().SetUserConsent(false);
    EXPECT_EQ(Prefs::GetInt("UserConsent"), 2);
    EXPECT_TRUE(Ads().UserConsentWasSet());
    EXPECT_EQ(Ads().GetUserConsent(), UserConsent::Deny);
    // The two answers are kept apart: refusing one leaves the other unanswered, and listeners are
    // told so with Unset in second place.
    EXPECT_FALSE(Ads().CCPAConsentWasSet());
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(forwarded[0], std::make_pair(UserConsent::Deny, UserConsent::Unset));

    Ads().SetCCPAConsent(false);
    EXPECT_EQ(Prefs::GetInt("CcpaConsent"), 2);
    EXPECT_TRUE(Ads().CCPAConsentWasSet());
    EXPECT_EQ(forwarded.back(), std::make_pair(UserConsent::Deny, UserConsent::Deny));
}

TEST(AdSettings, ShippedFileHasTheDefaultsForEverything) {
    const scenes::AdSettings settings = scenes::LoadAdSettings();
    EXPECT_EQ(settings.privacyPolicyUrl, "https://dorrik-krosh.example/privacy");
    EXPECT_FALSE(settings.applicationId.empty());
    EXPECT_FALSE(settings.gameId.empty());
    EXPECT_FALSE(settings.primaryNetwork.failBannerLoads);
    EXPECT_FALSE(settings.secondNetwork.failStart);
}

// An ads.json made a folder aborted the game and a FIFO blocked it: either reads as missing,
// the built-in defaults, with one warning.
TEST(AdSettings, FileThatCannotBeReadGivesTheDefaultsWithOneWarning) {
    const testsupport::ScratchFolder folder("ads-settings");
    const std::filesystem::path file = folder / "ads.json";
    // The resource folder is set for the whole process, so it is put back at the end for the tests
    // that follow.
    Resources::SetResourceDir(folder.str());
    for (const bool fifo : {false, true}) {
        // The second pass needs the name free again, because mkfifo fails on an existing path and
        // the first pass left a folder there.
        std::filesystem::remove_all(file);
        // Opening a FIFO for reading normally waits for a writer, and none comes here, so a loader
        // that simply opened the file would hang the test. The casts to void discard the two
        // results, which differ in type.
        fifo ? (void)::mkfifo(file.c_str(), 0600) : (void)std::filesystem::create_directory(file);
        LogCapture log;
        const scenes::AdSettings settings = scenes::LoadAdSettings();
        EXPECT_EQ(settings.applicationId, scenes::AdSettings{}.applicationId);
        EXPECT_EQ(settings.rewardedUnit, scenes::AdSettings{}.rewardedUnit);
        ASSERT_EQ(log.Lines().size(), 1u) << (fifo ? "fifo" : "folder");
        EXPECT_NE(log.Lines()[0].text.find("ads.json"), std::string::npos);
    }
    Resources::SetResourceDir("");
}

// Each value is judged alone, so a bad one does not spoil its neighbours. The 7 is no string and
// "yes" is no boolean, so both give way to defaults; -5 is a number but a negative time, and is
// refused too. The ad unit and the game id sit inside their network's block in the JSON, yet are
// read into the top level of AdSettings.
TEST(AdSettings, ReadsPresentValuesAndKeepsDefaultsForMissingOrWrongOnes) {
    const scenes::AdSettings settings = scenes::ParseAdSettings(R"({
        "privacyPolicyUrl": "https://example.test/p",
        "primaryNetwork": {"loadSeconds": 3, "failRewardedLoads": true, "rewardedUnit": 7},
        "secondNetwork": {"gameId": "g-1", "startSeconds": -5, "failStart": "yes"}
    })");
    EXPECT_EQ(settings.privacyPolicyUrl, "https://example.test/p");
    EXPECT_FLOAT_EQ(settings.primaryNetwork.loadSeconds, 3.0f);
    EXPECT_TRUE(settings.primaryNetwork.failRewardedLoads);
    EXPECT_EQ(settings.rewardedUnit, scenes::AdSettings{}.rewardedUnit);
    EXPECT_EQ(settings.gameId, "g-1");
    EXPECT_FLOAT_EQ(settings.secondNetwork.startSeconds, scenes::AdSettings{}.secondNetwork.startSeconds);
    EXPECT_FALSE(settings.secondNetwork.failStart);
}

TEST(AdSettings, BrokenTextGivesTheDefaultsWithAWarning) {
    LogCapture log;
    const scenes::AdSettings settings = scenes::ParseAdSettings("{ not json");
    EXPECT_EQ(settings.privacyPolicyUrl, scenes::AdSettings{}.privacyPolicyUrl);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace ads_test
