/*
 * Spins the prize wheel through the menu and follows a spin to its payout. The spinner turns the
 * wheel by a step that shrinks to zero, then lets the needle read the tag of the segment under it;
 * the needle's number becomes the prize, which is paid when it is collected or the screen is
 * closed. The tests watch this through the public fields of the two scripts, the log, and the live
 * and stored balance. OpenWheel has to come first, since it finds both scripts, and each opening
 * allows one spin.
 */
#include "menu/menu_fixture.hpp"

#include "minigames/neddle_script.hpp"
#include "minigames/spinner_script.hpp"
#include "platform/services/random.hpp"
#include "support/case_names.hpp"

#include <cmath>
#include <ostream>

namespace menu_test {
namespace {

class SpinWheel : public MenuScene {
protected:
    void OpenWheel() {
        Open();
        Click("SpinButton");
        // Long enough for the wheel to finish sliding in, so tests start from its resting
        // position.
        harness->RunFor(0.45);
        spinner = world->FindObjectOfType<SpinnerScript>(true);
        needle = world->FindObjectOfType<NeddleScript>(true);
        ASSERT_NE(spinner, nullptr);
        ASSERT_NE(needle, nullptr);
    }

    /// Runs until the wheel has stopped; returns the game seconds it took.
    double RunUntilStopped() {
        // Measured in game time, not real time. The limit of 5 seconds leaves room above the
        // longest spin of about 3.4, and the check inside the condition catches a step that falls
        // below zero, which would turn the wheel backwards.
        const double start = world->time();
        EXPECT_TRUE(harness->RunUntil([&] {
            EXPECT_GE(spinner->RotateGap, 0.0f);
            return !spinner->StartRotation;
        }, 5.0));
        return world->time() - start;
    }

    /// With the draw seeded, opens the wheel, spins it and waits until its prize shows.
    void SpinToAPrize() {
        // Seeded before the opening, so each draw from there on is repeatable.
        platform::Random::Seed(4);
        OpenWheel();
        Click("SpinNowButton");
        RunUntilStopped();
        // The prize is not there yet when the wheel stops: the needle still has to read it and the
        // panel has to appear.
        harness->RunFor(1.2);
    }

    // Both pointers are null until OpenWheel has run.
    SpinnerScript* spinner = nullptr;
    NeddleScript* needle = nullptr;
};

TEST_F(SpinWheel, OpeningAllowsOneSpinAndSlidesTheWheelIn) {
    OpenWheel();
    EXPECT_TRUE(spinner->canspin);
    EXPECT_FALSE(spinner->TriggerDetectNow);
    EXPECT_TRUE(Active("FadeScreen"));
    // The centre is the place for spinning; once a prize shows, the base sits 250 lower.
    EXPECT_EQ(Obj("SpinnerBase")->anchoredPosition, (platform::Vec2{0, 0}));
}

class SpinWheelStep : public SpinWheel, public ::testing::WithParamInterface<int> {};

// A first step of 25 has to last about 2.5 seconds and one of 34 about 3.4. The drawn step is
// checked first and then replaced, so both ends of the range are timed without hunting for a seed.
TEST_P(SpinWheelStep, SpinLastsOneTenthOfASecondPerDegreeOfItsFirstStep) {
    const int step = GetParam();
    OpenWheel();
    Click("SpinNowButton");
    ASSERT_TRUE(spinner->StartRotation);
    // The press has already taken the first 0.5 off the step, so adding it back gives the number
    // drawn, a whole one from 25 to 34.
    const float drawn = spinner->RotateGap + 0.5f;
    EXPECT_GE(drawn, 25.0f);
    EXPECT_LE(drawn, 34.0f);
    EXPECT_EQ(drawn, std::floor(drawn));
    spinner->RotateGap = static_cast<float>(step) - 0.5f;  // as if this step had been drawn
    const float before = Obj("InnerSpinner")->localRotation;
    harness->Step();
    EXPECT_NE(Obj("InnerSpinner")->localRotation, before);
    const double seconds = RunUntilStopped();
    EXPECT_NEAR(seconds, 0.1 * step, 0.1);
    EXPECT_EQ(spinner->RotateGap, 0.0f);
    // The needle may read the prize in the same frame in which the wheel stops, so either the
    // request is still open or the prize has already arrived.
    EXPECT_TRUE(spinner->TriggerDetectNow || spinner->prizeGot > 0);
}

// The shortest and the longest spin that can be drawn.
INSTANTIATE_TEST_SUITE_P(FirstSteps, SpinWheelStep, ::testing::Values(25, 34),
                         [](const ::testing::TestParamInfo<int>& p) { return "Step" + std::to_string(p.param); });

TEST_F(SpinWheel, NeedleReadsThePrizeOnceAfterTheWheelStops) {
    platform::Random::Seed(12);
    OpenWheel();
    platform::LogCapture log;
    harness->RunFor(0.2);
    EXPECT_GT(log.Count(" Detecting"), 0) << "a segment always lies under the needle";
    Click("SpinNowButton");
    // Even the shortest spin takes about 2.5 seconds, so the wheel is still turning here and the
    // needle must not have been asked to read.
    harness->RunFor(1.0);
    EXPECT_EQ(log.Count("Can Detect"), 0);
    RunUntilStopped();
    // Waits well beyond the reading, so that a second one would be counted too.
    harness->RunFor(2.0);
    EXPECT_EQ(log.Count("Can Detect"), 1);
    ASSERT_EQ(log.Count(" Detected prize :" + std::to_string(needle->Prize)), 1);
    EXPECT_TRUE(NeddleScript::PrizeOfTag(std::to_string(needle->Prize)).has_value());
    EXPECT_EQ(spinner->prizeGot, needle->Prize);
    EXPECT_EQ(spinner->SpinPrize->text, std::to_string(needle->Prize));
    EXPECT_EQ(spinner->SpinPrize2->text, std::to_string(needle->Prize));
    EXPECT_TRUE(Active("PrizePanel"));
    EXPECT_EQ(Obj("SpinnerBase")->anchoredPosition, (platform::Vec2{0, -250}));

    // The prize read is the one of a segment that lies under the needle.
    bool underNeedle = false;
    const auto* needleArea = needle->GetComponent<platform::Collider2D>();
    for (auto* area : world->FindObjectsOfType<platform::Collider2D>()) {
        // The needle's own area is left out because the search returns it as well. A needle on a
        // border can touch two segments, so one match with the right tag is enough.
        if (area != needleArea && area->Overlaps(*needleArea) && area->gameObject().tag == std::to_string(needle->Prize)) {
            underNeedle = true;
        }
    }
    EXPECT_TRUE(underNeedle);
}

// No time passes between the two presses, so an unchanged step and a single coroutine show that
// nothing was drawn or started again. After the stop the one spin of this opening is used up.
TEST_F(SpinWheel, SecondSpinPressInOneOpeningIsIgnored) {
    OpenWheel();
    Click("SpinNowButton");
    const float step = spinner->RotateGap;
    EXPECT_EQ(spinner->RunningCoroutines(), 1U);
    spinner->SpinNow();
    EXPECT_EQ(spinner->RotateGap, step);
    EXPECT_EQ(spinner->RunningCoroutines(), 1U);
    RunUntilStopped();
    spinner->SpinNow();
    EXPECT_FALSE(spinner->StartRotation);
}

TEST_F(SpinWheel, CollectPaysTheShownPrizeOnceAndClosesTheScreen) {
    SpinToAPrize();
    const int prize = spinner->prizeGot;
    ASSERT_GT(prize, 0);
    Click("CollectButton");
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2000 + prize);
    EXPECT_EQ(StoredProfile().UserCoins, 2000 + prize);
    // CollectPrize pays again when called again, so the disabled button is what keeps a second
    // press from paying during the closing.
    EXPECT_FALSE(Get<platform::Button>("CollectButton")->interactable);
    harness->RunFor(0.35);
    EXPECT_FALSE(Active("SpinnerFreeScreen"));
    EXPECT_FALSE(Active("FadeScreen"));
    EXPECT_EQ(menu->MainScreenUserCoins->text, std::to_string(2000 + prize));
}

/// How the spin wheel's screen is closed while its prize shows.
enum class Closing { CloseButton, BackKey, CollectButton };

// One way of leaving the screen, with the name used in test output.
struct ClosingCase {
    const char* name;
    Closing closing;
};

void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.name; }

class SpinWheelClosing : public SpinWheel, public ::testing::WithParamInterface<ClosingCase> {};

// Collected by its button, the prize is not paid a second time by the closing.
TEST_P(SpinWheelClosing, WithAPrizeShowingCollectsItOnce) {
    SpinToAPrize();
    const int prize = spinner->prizeGot;
    ASSERT_GT(prize, 0);
    // Without a waiting prize, closing would have nothing to pay and the balance check would prove
    // little.
    ASSERT_TRUE(spinner->PrizeWaiting());
    switch (GetParam().closing) {
    case Closing::CloseButton:
        Click("CloseSpinner");
        break;
    case Closing::BackKey:
        harness->PressBack();
        // The back key closes the wheel only; it must not also bring up the question about leaving
        // the game.
        EXPECT_FALSE(Active("ExitScreen"));
        break;
    case Closing::CollectButton:
        Click("CollectButton");
        break;
    }
    harness->RunFor(0.35);
    EXPECT_FALSE(Active("SpinnerFreeScreen"));
    // The same sum for the three ways out: closing pays a prize that still waits, and adds nothing
    // after the collect button has paid it.
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2000 + prize);
    EXPECT_EQ(StoredProfile().UserCoins, 2000 + prize);
    EXPECT_EQ(menu->MainScreenUserCoins->text, std::to_string(2000 + prize));
}

INSTANTIATE_TEST_SUITE_P(SpinWheel, SpinWheelClosing,
                         ::testing::Values(ClosingCase{"close button", Closing::CloseButton},
                                           ClosingCase{"back key", Closing::BackKey},
                                           ClosingCase{"collect button", Closing::CollectButton}),
                         casenames::ByName{});

// Calls CollectPrize directly with a made-up prize, which skips the spin and the disabled button.
// Sixty calls pay 60 * 100 = 6000 coins and should ask for about 30 ads; the wide bounds of 16 to
// 44 allow for chance.
TEST_F(SpinWheel, CollectAsksForAnInterstitialAboutHalfOfTheTime) {
    platform::Random::Seed(31);
    OpenWheel();
    spinner->prizeGot = 100;
    platform::LogCapture log;
    for (int i = 0; i < 60; ++i) {
        spinner->CollectPrize();
    }
    EXPECT_EQ(SaveData::Instance()->UserCoins, 2000 + 60 * 100);
    // Each request for an ad leaves this message in the log, which makes the requests countable
    // without showing one.
    const int ads = log.Count(kInterstitialNotReady);
    EXPECT_GT(ads, 15);
    EXPECT_LT(ads, 45);
}

TEST_F(SpinWheel, SegmentWithoutAKnownTagKeepsThePreviousPrize) {
    OpenWheel();
    for (auto* area : world->FindObjectsOfType<platform::Collider2D>()) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // name that begins with "Segment".
        if (area->gameObject().name.rfind("Segment", 0) == 0) {
            area->gameObject().tag = "Untagged";
        }
    }
    Click("SpinNowButton");
    RunUntilStopped();
    harness->RunFor(0.5);
    // Nothing was won before, so the previous prize is the initial 0, and that is also what the
    // panel shows.
    EXPECT_EQ(needle->Prize, 0);
    EXPECT_EQ(spinner->SpinPrize->text, "0");
    // Being a number is not enough: 42 is not among the known prizes, while 1000 is.
    EXPECT_EQ(NeddleScript::PrizeOfTag("42"), std::nullopt);
    EXPECT_EQ(NeddleScript::PrizeOfTag("1000"), std::optional<int>(1000));
}

TEST_F(SpinWheel, ClosingDuringASpinEndsItAndTheNextOpeningGivesOneFreshSpin) {
    OpenWheel();
    Click("SpinNowButton");
    // Well inside the shortest spin, so the closing surely meets a turning wheel.
    harness->RunFor(0.5);
    ASSERT_TRUE(spinner->StartRotation);
    Click("CloseSpinner");
    harness->RunFor(0.4);
    EXPECT_FALSE(Active("SpinnerFreeScreen"));
    EXPECT_FALSE(spinner->StartRotation);
    EXPECT_EQ(spinner->prizeGot, 0);

    // Started after the abandoned spin, so the single reading counted below belongs to the second
    // one.
    platform::LogCapture log;
    Click("SpinButton");
    harness->RunFor(0.45);
    const float rest = Obj("InnerSpinner")->localRotation;
    harness->RunFor(0.5);
    // If the old spin had survived the closing, it would go on turning the wheel here.
    EXPECT_EQ(Obj("InnerSpinner")->localRotation, rest) << "the wheel waits at rest for the new spin";
    EXPECT_TRUE(spinner->canspin);
    Click("SpinNowButton");
    // Pressed twice in a row, to show that a fresh opening also allows no more than one spin.
    spinner->SpinNow();
    EXPECT_EQ(spinner->RunningCoroutines(), 1U);
    RunUntilStopped();
    harness->RunFor(1.0);
    EXPECT_EQ(log.Count("Can Detect"), 1);
    EXPECT_GT(spinner->prizeGot, 0);
}

TEST_F(SpinWheel, NeedleStaysOnItsSpot) {
    OpenWheel();
    needle->gameObject().anchoredPosition = {40, 0};
    // A single frame is enough to bring the needle back, so a push cannot make it read a
    // neighbouring segment for long.
    harness->Step();
    EXPECT_EQ(needle->gameObject().anchoredPosition, NeddleScript::kSpot);
}

}  // namespace
}  // namespace menu_test
