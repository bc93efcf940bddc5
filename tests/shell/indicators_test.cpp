/*
 * Runs the shell's indicators and camera on bare objects in a small world and compares the fields
 * they write with values worked out by hand. Each test sets a component's speed or period, steps
 * the harness a known number of 0.05 s frames and reads the rotation, scale, fill, text, colour or
 * position that results. Frame counts are thus the clock of these tests, except where one builds a
 * harness of its own at the physics step. Some tests stop the world's time scale to show that an
 * indicator runs on real time.
 */
#include "platform/headless/harness.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "shell/camera_follow.hpp"
#include "shell/kit_components.hpp"
#include "shell/loading.hpp"
#include "shell/loadingbar.hpp"
#include "shell/loadingcolorful.hpp"
#include "shell/loadingtext.hpp"
#include "shell/rotatetotate.hpp"
#include "shell/simple_loading.hpp"
#include "shell/simplerotate.hpp"

#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace platform;

namespace {

class IndicatorFixture : public testsupport::FreshTest {
protected:
    IndicatorFixture() : FreshTest("shell") {}

    // `world` must stay declared before `harness`, which is built from it; members are initialised
    // in the order they are declared.
    World world;
    Harness harness{world, 0.05f};
};

}  // namespace

TEST_F(IndicatorFixture, KitComponentsWithoutBehaviourLeaveTheSceneAsItWas) {
    GameObject* o = world.Create("Kit");
    o->anchoredPosition = {12.0f, -7.0f};
    o->localRotation = 30.0f;
    o->AddComponent<Orvex_InAppController>();
    o->AddComponent<Orvex_NotificationManager>();
    o->AddComponent<Orvex_StoreManager>();
    o->AddComponent<Orvex_PlayerSelection>();
    o->AddComponent<TinyScreenCapture>();
    o->AddComponent<Orvex_SplashDisplay1>();
    o->AddComponent<authentization>();
    auto* search = o->AddComponent<searchingForOpponents>();
    // Counted after the components are added, so the comparison at the end covers what they create
    // while running.
    const std::size_t objects = world.ObjectCount();
    harness.Step(40);  // 2 s: every start and per-frame step has run
    EXPECT_TRUE(o->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(o->anchoredPosition.x, 12.0f);
    EXPECT_FLOAT_EQ(o->anchoredPosition.y, -7.0f);
    EXPECT_FLOAT_EQ(o->localRotation, 30.0f);
    EXPECT_EQ(world.ObjectCount(), objects);
    EXPECT_FLOAT_EQ(search->totalTimeSpent, 0.0f);  // the timer field is read by nothing, nor run
    EXPECT_EQ(search->TimeSpentText, nullptr);
}

TEST_F(IndicatorFixture, SimpleRotateTurnsAtItsSpeedAlsoWhilePaused) {
    GameObject* o = world.Create("Spinner");
    o->AddComponent<simplerotate>()->rotateSpeed = -90.0f;
    // Scaled time stands still from here, so any turn must come from real time: -90 degrees a
    // second for 0.5 s gives -45.
    world.SetTimeScale(0.0f);
    harness.Step(10);  // 0.5 s of real time
    EXPECT_NEAR(o->localRotation, -45.0f, 0.01f);
}

TEST_F(IndicatorFixture, RotateToRotateJumpsInWholeSteps) {
    GameObject* o = world.Create("Ticker");
    auto* ticker = o->AddComponent<rotatetotate>();
    // With 0.05 s frames a step of 0.1 s falls due every second frame. One frame leaves the
    // rotation at 0; six frames, 0.3 s, make three whole steps of -30 degrees.
    ticker->stepDegrees = -30.0f;
    ticker->stepInterval = 0.1f;
    harness.Step(1);
    EXPECT_FLOAT_EQ(o->localRotation, 0.0f);
    harness.Step(5);  // 0.3 s in all
    EXPECT_NEAR(o->localRotation, -90.0f, 0.01f);
    EXPECT_NEAR(std::fmod(o->localRotation, 30.0f), 0.0f, 0.01f);
}

TEST_F(IndicatorFixture, SimpleLoadingBreathesBetweenItsScales) {
    GameObject* o = world.Create("Pulse");
    auto* pulse = o->AddComponent<SimpleLoading>();
    pulse->minScale = 0.5f;
    pulse->maxScale = 1.5f;
    pulse->period = 1.0f;
    // Both start outside the range of scales, so the first frame replaces them. The 20 frames
    // cover exactly one period of 1 s.
    float low = 10.0f;
    float high = 0.0f;
    for (int i = 0; i < 20; ++i) {
        harness.Step();
        low = std::min(low, o->localScale.x);
        high = std::max(high, o->localScale.x);
        EXPECT_FLOAT_EQ(o->localScale.x, o->localScale.y);
    }
    EXPECT_NEAR(high, 1.5f, 0.01f);  // half way through the period
    EXPECT_NEAR(low, 0.5f, 0.03f);
}

TEST_F(IndicatorFixture, LoadingBarFillsAndStartsOver) {
    GameObject* o = world.Create("Bar");
    auto* image = o->AddComponent<Image>();
    auto* bar = o->AddComponent<loadingbar>();
    // At 1 s to fill, the amount equals the seconds run: 0.05 after one frame, 0.55 after eleven,
    // and 1.05 less a whole bar, 0.05, after twenty-one. The bar also sets the image's fill
    // method, which the test leaves alone.
    bar->fillTime = 1.0f;
    harness.Step();
    EXPECT_EQ(image->fillMethod, Image::FillMethod::Horizontal);
    EXPECT_NEAR(image->fillAmount, 0.05f, 1e-4f);
    harness.Step(10);
    EXPECT_NEAR(image->fillAmount, 0.55f, 1e-4f);
    harness.Step(10);  // 1.05 s: wrapped round
    EXPECT_NEAR(image->fillAmount, 0.05f, 1e-4f);
}

TEST_F(IndicatorFixture, LoadingBarWithoutLoopStopsFull) {
    GameObject* o = world.Create("Bar");
    auto* image = o->AddComponent<Image>();
    auto* bar = o->AddComponent<loadingbar>();
    bar->fillTime = 0.5f;
    bar->loop = false;
    // 1.5 s, three times the fill time: the amount must stop at exactly 1 and neither pass it nor
    // wrap.
    harness.Step(30);
    EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);
}

TEST_F(IndicatorFixture, LoadingTextCyclesItsDots) {
    GameObject* o = world.Create("Label");
    auto* label = o->AddComponent<Text>();
    auto* dots = o->AddComponent<loadingtext>();
    dots->baseText = "Dealing";
    dots->dotInterval = 0.1f;
    std::vector<std::string> seen;
    // The text changes every 0.1 s, so 0.75 s sees seven changes and eight texts, two full cycles.
    // Ending midway between two changes keeps rounding from adding or losing an entry.
    for (int i = 0; i < 15; ++i) {  // 0.75 s
        harness.Step();
        // Only changes are kept, so the list shows the order of the texts and not how many frames
        // each one stayed.
        if (seen.empty() || seen.back() != label->text) {
            seen.push_back(label->text);
        }
    }
    const std::vector<std::string> expected = {"Dealing", "Dealing.", "Dealing..", "Dealing...",
                                               "Dealing", "Dealing.", "Dealing..", "Dealing..."};
    EXPECT_EQ(seen, expected);
}

TEST_F(IndicatorFixture, LoadingColorfulRunsRoundTheWheelInRealTimeKeepingAlpha) {
    GameObject* o = world.Create("Tint");
    auto* image = o->AddComponent<Image>();
    image->color.a = 0.5f;
    auto* tint = o->AddComponent<loadingcolorful>();
    tint->cycleTime = 1.0f;
    tint->saturation = 1.0f;
    world.SetTimeScale(0.0f);  // real time: the tint runs on while the game stands still
    // Takes the expected colour from the component's own conversion, so it checks the timing of
    // the hue. Alpha is compared with the image's starting 0.5, not with the converted colour.
    const auto expectHue = [&image](float hue) {
        const Color want = loadingcolorful::FromHsv(hue, 1.0f, 1.0f);
        EXPECT_NEAR(image->color.r, want.r, 1e-3f) << "hue " << hue;
        EXPECT_NEAR(image->color.g, want.g, 1e-3f) << "hue " << hue;
        EXPECT_NEAR(image->color.b, want.b, 1e-3f) << "hue " << hue;
        EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    };
    harness.Step(7);  // 0.35 s of a 1 s wheel: just past green
    expectHue(0.35f);
    // Plain numbers, independent of FromHsv: hue 0.35 is 2.1 sixths of the wheel, a tenth of the
    // way from green to cyan, so green is full and blue 0.1.
    EXPECT_NEAR(image->color.g, 1.0f, 1e-3f);
    EXPECT_NEAR(image->color.b, 0.1f, 1e-3f);
    harness.Step(20);  // one whole turn more: the same colour again
    expectHue(0.35f);
}

TEST(LoadingColorfulWheel, HuesGoRedYellowGreenCyanBlueMagentaAndSaturationWhitens) {
    struct Case {
        float hue, saturation, value;
        Color want;
    };
    // Hue is a fraction of a turn and wraps: 1.25 counts as 0.25, halfway between yellow at 1/6
    // and green at 2/6, hence red 0.5. Halving the saturation lifts the other channels of red to
    // 0.5; halving the value darkens green to 0.5.
    for (const Case& c : {Case{0.0f, 1.0f, 1.0f, {1, 0, 0, 1}}, Case{1.0f / 6, 1.0f, 1.0f, {1, 1, 0, 1}},
                          Case{2.0f / 6, 1.0f, 1.0f, {0, 1, 0, 1}}, Case{3.0f / 6, 1.0f, 1.0f, {0, 1, 1, 1}},
                          Case{4.0f / 6, 1.0f, 1.0f, {0, 0, 1, 1}}, Case{5.0f / 6, 1.0f, 1.0f, {1, 0, 1, 1}},
                          Case{1.25f, 1.0f, 1.0f, {0.5f, 1, 0, 1}}, Case{0.0f, 0.5f, 1.0f, {1, 0.5f, 0.5f, 1}},
                          Case{2.0f / 6, 1.0f, 0.5f, {0, 0.5f, 0, 1}}}) {
        const Color got = loadingcolorful::FromHsv(c.hue, c.saturation, c.value);
        SCOPED_TRACE("hue " + std::to_string(c.hue) + " saturation " + std::to_string(c.saturation) + " value " +
                     std::to_string(c.value));
        EXPECT_NEAR(got.r, c.want.r, 1e-4f);
        EXPECT_NEAR(got.g, c.want.g, 1e-4f);
        EXPECT_NEAR(got.b, c.want.b, 1e-4f);
        EXPECT_FLOAT_EQ(got.a, 1.0f);
    }
}

TEST_F(IndicatorFixture, LoadingRingLaysItsDotsOnACircleAndLightsOneAtATime) {
    GameObject* ring = world.Create("Ring");
    // The ring's children are its dots, and their order decides their places: with four at radius
    // 50, the first two belong at (0, 50) and (50, 0).
    for (int i = 0; i < 4; ++i) {
        world.Create("Dot" + std::to_string(i), ring)->AddComponent<Image>();
    }
    ring->AddComponent<Loading>()->radius = 50.0f;
    harness.Step();
    EXPECT_NEAR(ring->Child(0)->anchoredPosition.y, 50.0f, 1e-3f);  // the first at the top
    EXPECT_NEAR(ring->Child(1)->anchoredPosition.x, 50.0f, 1e-3f);  // then clockwise
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(ring->Child(i)->anchoredPosition.Length(), 50.0f, 1e-3f);
    }
    int brightest = -1;
    float best = -1.0f;
    for (std::size_t i = 0; i < 4; ++i) {
        const float a = ring->Child(i)->GetComponent<Image>()->color.a;
        // The strict comparison keeps the lower index on a tie, so dot 0 passes if no other dot is
        // brighter.
        if (a > best) {
            best = a;
            brightest = static_cast<int>(i);
        }
    }
    EXPECT_EQ(brightest, 0);
    harness.Step(5);  // a quarter turn later the wave has moved on
    EXPECT_GT(ring->Child(1)->GetComponent<Image>()->color.a, ring->Child(0)->GetComponent<Image>()->color.a);
}

TEST_F(IndicatorFixture, CameraFollowClosesOnTheTargetMinusItsOffset) {
    GameObject* target = world.Create("Target");
    target->anchoredPosition = {100, 0};
    GameObject* camera = world.Create("Camera");
    auto* follow = camera->AddComponent<CameraFollow>();
    follow->Target = target;
    // The camera's goal is the target minus this: x 100 - 0 = 100, y 0 - (-20) = 20. A step of
    // weight 0.2 leaves 0.8 of the distance, so 42 steps bring 100 under the 0.01 tolerance.
    follow->targetOffset = {0, -20, 5};
    harness.Step();  // one physics step of 0.02 s at most in a 0.05 s frame: weight 0.2 each
    harness.RunFor(2.0);
    EXPECT_NEAR(camera->Position().x, 100.0f, 0.01f);
    EXPECT_NEAR(camera->Position().y, 20.0f, 0.01f);
}

TEST_F(IndicatorFixture, CameraFollowMovesBySmoothDampTimesTheStep) {
    GameObject* target = world.Create("Target");
    target->anchoredPosition = {100, 0};
    GameObject* camera = world.Create("Camera");
    camera->AddComponent<CameraFollow>()->Target = target;
    // A second harness on the same world with frames as long as one physics step, so that single
    // steps can be told apart. The fixture's harness is not stepped here.
    Harness exact(world, World::kFixedDeltaTime);
    exact.Step();  // the physics step of the first frame comes before Start
    EXPECT_FLOAT_EQ(camera->Position().x, 0.0f);
    exact.Step();
    EXPECT_NEAR(camera->Position().x, 100.0f * 0.2f, 1e-3f);
}

TEST_F(IndicatorFixture, CameraStaysPutWhenItsTargetIsDestroyed) {
    GameObject* target = world.Create("Target");
    target->anchoredPosition = {300, 300};
    GameObject* camera = world.Create("Camera");
    camera->AddComponent<CameraFollow>()->Target = target;
    harness.Step(3);
    world.Destroy(target);
    harness.Step();
    // The camera is still on its way: 0.2 s holds at most ten steps of 0.02 s, which leave at
    // least a tenth of the 300. A camera that kept following would visibly move in the next
    // second.
    const Vec2 at = camera->Position();
    harness.RunFor(1.0);
    EXPECT_EQ(camera->Position(), at);
}
