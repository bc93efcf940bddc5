/*
 * Checks the engine's frame-driven parts in small worlds built by hand: sequences and delayed
 * calls, destruction, lifecycle hooks, scenes, the screen fade, tweens, hit testing, buttons,
 * physics ticks and the time a loop may sleep. A test creates objects, lets time pass through a
 * Harness, or through World::Frame where the length of a frame matters, and reads back the state.
 * Probe writes its hooks into a journal the test owns, which must be declared before the world
 * because teardown still writes to it. Sound pause, lifecycle listeners and the click counter are
 * shared by the whole process, so tests set or restore them themselves.
 */
#include "platform/services/audio.hpp"
#include "platform/headless/harness.hpp"
#include "platform/core/lifecycle.hpp"
#include "platform/services/log.hpp"
#include "platform/services/screen_fade.hpp"
#include "platform/core/tween.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace platform;

namespace {

/// Records its hooks and runs a sequence chosen by the test.
class Probe final : public Component {
public:
    // Null means nothing is noted. On an active object Awake and OnEnable run inside AddComponent,
    // before a test can set this, so such journals begin with "start" at the earliest.
    std::vector<std::string>* journal = nullptr;
    int updates = 0;
    int delayedCalls = 0;
    // Stays 0 until ZeroWait has resumed, which is how a test sees that it is still suspended.
    std::uint64_t resumedOnFrame = 0;

    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    void Update() override { ++updates; }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "background" : "front"); }

    Task ZeroWait() {
        co_await WaitForSeconds(0.0f);
        resumedOnFrame = world().frameCount();
    }
    // The text is taken by value so that it lives in the coroutine's own frame; a reference to the
    // caller's temporary would dangle once the wait suspends.
    Task WaitThenNote(float seconds, std::string text) {
        co_await WaitForSeconds(seconds);
        Note(text);
    }
    // Notes before and after awaiting Inner, so the journal shows both that the nested sequence
    // begins at once and that the caller goes on only after it ends.
    Task Outer() {
        Note("outer-begin");
        co_await Inner();
        Note("outer-end");
    }
    Task Inner() {
        Note("inner-begin");
        co_await NextFrame();
        Note("inner-end");
    }
    // Never finishes by itself. The second argument is the wording that DescribeWaits prints after
    // "waits until".
    Task WaitForever() { co_await WaitUntil([] { return false; }, "the other player's card"); }
    Task OuterWaitingForever() { co_await WaitForever(); }
    void Ping() { ++delayedCalls; }
    // Invoke finds methods by the names listed here; a name not in the table is only warned about.
    // The table is static because the returned span merely points at it.
    std::span<const NamedMethod> NamedMethods() const override {
        static const NamedMethod table[] = {Method<&Probe::Ping>("Ping")};
        return table;
    }

private:
    void Note(const std::string& what) {
        if (journal != nullptr) {
            journal->push_back(gameObject().name + ":" + what);
        }
    }
};

TEST(Sequences, ZeroWaitResumesOnTheNextFrameNeverTheSame) {
    World world;
    Harness h(world);
    auto* probe = world.Create("p")->AddComponent<Probe>();
    const auto startFrame = world.frameCount();
    probe->StartCoroutine(probe->ZeroWait());
    // Starting ran the sequence up to its wait and no further, even though the wait is for zero
    // seconds.
    EXPECT_EQ(probe->resumedOnFrame, 0u);
    h.Step();
    EXPECT_EQ(probe->resumedOnFrame, startFrame + 1);
}

TEST(Sequences, NestedSequenceResumesItsCaller) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports
    World world;
    Harness h(world);
    auto* probe = world.Create("p")->AddComponent<Probe>();
    h.Step();  // past Start
    // Set after the first frame, so the hooks are not in the journal and it can be compared as a
    // whole.
    probe->journal = &journal;
    probe->StartCoroutine(probe->Outer());
    // StartCoroutine runs at once, through the nested call, until something really suspends: here
    // Inner's NextFrame.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:outer-begin", "p:inner-begin"}));
    h.Step();
    // One frame ends both: when Inner finishes, Outer goes on in that same frame and does not wait
    // for another.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:outer-begin", "p:inner-begin", "p:inner-end", "p:outer-end"}));
    EXPECT_EQ(probe->RunningCoroutines(), 0u);
}

TEST(Sequences, SayWhichObjectsSequenceWaitsOnWhat) {
    World world;
    Harness h(world);
    auto* probe = world.Create("Table")->AddComponent<Probe>();
    h.Step();
    probe->StartCoroutine(probe->WaitThenNote(2.0f, "late"));
    probe->StartCoroutine(probe->OuterWaitingForever());
    probe->StartCoroutine(probe->Inner().Named("Dealing"));
    probe->Invoke("Ping", 1.5f);
    // After half a second the waits of 2.0 and 1.5 have 1.50 and 1.00 left. The "Dealing" sequence
    // needed only one frame, so it is gone from the list.
    h.RunFor(0.5);
    EXPECT_EQ(world.DescribeWaits(),
              (std::vector<std::string>{"Table ((anonymous namespace)::Probe): WaitThenNote waits 1.50 s more",
                                        "Table ((anonymous namespace)::Probe): OuterWaitingForever > WaitForever "
                                        "waits until the other player's card",
                                        "Table ((anonymous namespace)::Probe): calls Ping in 1.00 s"}));
    // Started again and asked without a frame between, it is still waiting. It stands at index 2,
    // after the two older sequences and before the delayed call, under its given name instead of
    // the method's.
    probe->StartCoroutine(probe->Inner().Named("Dealing"));
    EXPECT_EQ(world.DescribeWaits().at(2), "Table ((anonymous namespace)::Probe): Dealing waits for the next frame");
}

TEST(Sequences, DeactivatingOrDestroyingTheOwnerStopsThem) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports
    World world;
    Harness h(world);
    auto* a = world.Create("a")->AddComponent<Probe>();
    auto* b = world.Create("b")->AddComponent<Probe>();
    a->journal = b->journal = &journal;
    a->StartCoroutine(a->WaitThenNote(0.1f, "late"));
    b->StartCoroutine(b->WaitThenNote(0.1f, "late"));
    // One owner is switched off and the other destroyed, both well before the 0.1 s are over; the
    // half second that follows would have let either note come.
    a->gameObject().SetActive(false);
    world.Destroy(&b->gameObject());
    h.RunFor(0.5);
    // Counts the one entry, because the journal also holds the hooks of both objects.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:late"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:late"), 0);
}

TEST(TimeScale, ZeroFreezesWaitsDelayedCallsAndTweensButNotTheFrameTick) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports
    World world;
    Harness h(world);
    GameObject* o = world.Create("p");
    auto* probe = o->AddComponent<Probe>();
    probe->journal = &journal;
    probe->StartCoroutine(probe->WaitThenNote(0.5f, "waited"));
    probe->Invoke("Ping", 0.5f);
    world.tweens().AnchorPos(*o, {100, 0}, 0.5f);
    // The wait, the call and the tween were all begun before time stops, so this checks that
    // running ones freeze.
    world.SetTimeScale(0.0f);
    const int updatesBefore = probe->updates;
    // RunFor counts real time, not game time: two seconds at 60 frames a second give about 120
    // updates, hence the bound of 100 more.
    h.RunFor(2.0);
    EXPECT_GT(probe->updates, updatesBefore + 100);
    EXPECT_EQ(world.deltaTime(), 0.0f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:waited"), 0);
    EXPECT_EQ(probe->delayedCalls, 0);
    EXPECT_EQ(o->anchoredPosition.x, 0.0f);
    world.SetTimeScale(1.0f);
    // A little more than the 0.5 s that were left in full, so rounding to whole frames cannot
    // leave one of them unfinished.
    h.RunFor(0.6);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:waited"), 1);
    EXPECT_EQ(probe->delayedCalls, 1);
    EXPECT_FLOAT_EQ(o->anchoredPosition.x, 100.0f);
}

TEST(DelayedCalls, UnknownNameWarnsAndDoesNothing) {
    World world;
    Harness h(world);
    LogCapture log;
    auto* probe = world.Create("p")->AddComponent<Probe>();
    probe->Invoke("NoSuchMethod", 0.0f);
    h.Step(2);
    EXPECT_TRUE(log.Contains("NoSuchMethod"));
    EXPECT_EQ(log.Lines().at(0).level, LogLevel::Warning);
    EXPECT_EQ(probe->delayedCalls, 0);
}

TEST(Destruction, HappensAtTheEndOfTheFrameOrAfterTheDelay) {
    World world;
    Harness h(world);
    GameObject* parent = world.Create("parent");
    GameObject* child = world.Create("child", parent);
    // A Ref becomes false once its object is gone, so it can be tested after the destruction,
    // where a plain pointer would dangle.
    Ref<GameObject> parentRef(parent);
    Ref<GameObject> childRef(child);
    world.Destroy(parent);
    EXPECT_TRUE(parentRef);  // still alive during the frame
    h.Step();
    EXPECT_FALSE(parentRef);
    // The child was never destroyed by name; it goes with its parent.
    EXPECT_FALSE(childRef);

    Ref<GameObject> later(world.Create("later"));
    world.Destroy(later.get(), 0.25f);
    // Asked at 0.2 s and again at 0.3 s, on either side of the 0.25 s delay.
    h.RunFor(0.2);
    EXPECT_TRUE(later);
    h.RunFor(0.1);
    EXPECT_FALSE(later);
}

TEST(Lifecycle, HooksRunInOrderAndStartOnlyBeforeTheFirstTick) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports
    World world;
    Harness h(world);
    GameObject* o = world.Create("p");
    // Switched off before the component is added, so that Awake waits until the journal is
    // attached and can be seen in it.
    o->SetActive(false);
    auto* probe = o->AddComponent<Probe>();
    probe->journal = &journal;
    EXPECT_TRUE(journal.empty());  // no Awake on an inactive object
    o->SetActive(true);  // Awake and OnEnable now
    h.Step();
    o->SetActive(false);
    world.Destroy(o);
    h.Step();
    // There is a single "disable": the object was already inactive when it was destroyed, and the
    // hook does not run a second time.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:awake", "p:enable", "p:start", "p:disable", "p:destroy"}));
}

TEST(Lifecycle, BackgroundReachesStartedActiveComponentsThenTheListenersOncePerChange) {
    std::vector<std::string> journal;
    World world;
    Harness h(world);
    // Three probes in a known order; the middle one is switched off before the first frame and
    // must be missing from every report.
    for (const char* name : {"first", "idle", "second"}) {
        world.Create(name)->AddComponent<Probe>()->journal = &journal;
    }
    world.Find("idle")->SetActive(false);
    h.Step();
    auto* late = world.Create("unstarted")->AddComponent<Probe>();  // no Start yet: not told
    late->journal = &journal;
    // Drops the hooks noted so far, so the expected list holds only what follows.
    journal.clear();
    // The listener captures the journal by reference, so it has to be removed before the test
    // ends.
    const int listener = Lifecycle::AddListener([&](bool background) {
        journal.push_back(std::string("listener:") + (background ? "background" : "front"));
    });

    world.SetInBackground(true);
    world.SetInBackground(true);  // a repeated report changes nothing
    EXPECT_TRUE(world.InBackground());
    // Going to the background pauses the sound too, and coming back lifts that pause.
    EXPECT_TRUE(Audio::Paused());
    world.SetInBackground(false);
    world.SetInBackground(false);
    EXPECT_FALSE(Audio::Paused());
    Lifecycle::RemoveListener(listener);
    // This frame gives the late probe its Start. In the second round it is told like the others,
    // in order of creation, and the removed listener no longer appears.
    h.Step();
    world.SetInBackground(true);
    world.SetInBackground(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:background", "second:background", "listener:background",
                                                 "first:front", "second:front", "listener:front",
                                                 "unstarted:start", "first:background", "second:background", "unstarted:background",
                                                 "first:front", "second:front", "unstarted:front"}))
        << "the unstarted one hears only once started";
}

TEST(Lifecycle, ComingBackLeavesASoundPauseThatWasOnBefore) {
    World world;
    // A pause set by the game itself, before the world goes to the background; the return may lift
    // only a pause that the background brought.
    Audio::SetPaused(true);
    world.SetInBackground(true);
    world.SetInBackground(false);
    EXPECT_TRUE(Audio::Paused());
    // The pause belongs to the process and not to this world, so it is taken back for the tests
    // that follow.
    Audio::SetPaused(false);
}

void BuildSceneA(World& world) {
    world.Create("a-object")->AddComponent<Probe>();
}
void BuildSceneB(World& world) { world.Create("b-object"); }

TEST(Scenes, LoadKeepsOnlyObjectsThatSurvive) {
    World::RegisterScene("TestA", BuildSceneA);
    World::RegisterScene("TestB", BuildSceneB);
    World world;
    Harness h(world);
    world.LoadSceneNow("TestA");
    GameObject* keeper = world.Create("keeper");
    GameObject* keeperChild = world.Create("keeper-child", keeper);
    // Marking the root is enough: its child survives with it, although it was never marked.
    world.DontDestroyOnLoad(keeper);
    Ref<GameObject> a(world.Find("a-object"));
    ASSERT_TRUE(a);
    world.LoadScene("TestB");
    EXPECT_TRUE(a);  // the change waits for the end of the frame
    h.Step();
    EXPECT_FALSE(a);
    // Compares pointers, so it must be the very same object and not one built again under the same
    // name.
    EXPECT_EQ(world.Find("keeper"), keeper);
    EXPECT_EQ(world.Find("keeper-child"), keeperChild);
    EXPECT_NE(world.Find("b-object"), nullptr);
    EXPECT_EQ(world.ActiveScene(), "TestB");
}

TEST(Scenes, HeldBackgroundLoadStopsAtNineTenthsUntilReleased) {
    World::RegisterScene("TestA", BuildSceneA);
    World::RegisterScene("TestB", BuildSceneB);
    World world;
    Harness h(world);
    world.LoadSceneNow("TestA");
    auto load = world.LoadSceneAsync("TestB");
    // Holds the finished load back. Progress rests at 0.9 and the old scene stays active until
    // this is set to true, after which one frame completes the change.
    load->allowSceneActivation = false;
    h.RunFor(2.0);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(world.ActiveScene(), "TestA");
    load->allowSceneActivation = true;
    h.Step();
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(world.ActiveScene(), "TestB");
}

TEST(Scenes, UnknownSceneLogsAnErrorAndChangesNothing) {
    World::RegisterScene("TestA", BuildSceneA);
    World world;
    Harness h(world);
    LogCapture log;
    world.LoadSceneNow("TestA");
    // An unregistered name is refused with false and a log entry, and the frame after it has no
    // change pending.
    EXPECT_FALSE(world.LoadScene("Nowhere"));
    h.Step();
    EXPECT_EQ(world.ActiveScene(), "TestA");
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST(ScreenFade, StepsRunInOrderCoverLoadUncover) {
    World::RegisterScene("TestA", BuildSceneA);
    World::RegisterScene("TestB", BuildSceneB);
    World world;
    Harness h(world);
    world.LoadSceneNow("TestA");
    std::vector<std::string> order;
    // The fade is a queue: each call adds a step behind those already there, also across separate
    // statements. So "covered" still sees TestA, because the load is queued after it.
    world.fade().Then([&] { order.push_back("first"); }).Cover(0.5f);
    world.fade().Then([&] { order.push_back("covered:" + world.ActiveScene()); });
    world.fade().LoadScene("TestB").Then([&] { order.push_back("loaded:" + world.ActiveScene()); }).Uncover(0.5f);
    world.fade().Then([&] { order.push_back("uncovered"); });
    // Half of the 0.5 s cover has passed. The bounds are wide so that they hold for different
    // easing curves.
    h.RunFor(0.25);
    EXPECT_GT(world.fade().CoverAlpha(), 0.2f);
    EXPECT_LT(world.fade().CoverAlpha(), 0.9f);
    h.RunFor(2.0);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "covered:TestA", "loaded:TestB", "uncovered"}));
    EXPECT_FLOAT_EQ(world.fade().CoverAlpha(), 0.0f);
    EXPECT_FALSE(world.fade().Busy());
}

/// Counts the frames in which the back key went down.
class BackCounter final : public Component {
public:
    int presses = 0;
    // Counted apart from the presses, to show that under the cover the key is not reported as held
    // either.
    int heldFrames = 0;
    void Update() override {
        presses += Input::BackKeyDown() ? 1 : 0;
        heldFrames += Input::BackKey() ? 1 : 0;
    }
};

// Kept outside the scene because a reload builds a new button, while the count has to span both.
// The test sets it to 0 before using it.
int g_fadeClicks = 0;

// The button lies at the centre, 200 by 100, so a tap at {0, 0} hits it; the Image is what the hit
// test finds.
void BuildFadeScene(World& world) {
    world.Create("counter")->AddComponent<BackCounter>();
    GameObject* b = world.Create("button");
    b->sizeDelta = {200, 100};
    b->AddComponent<Image>();
    b->AddComponent<Button>()->AddListener([] { ++g_fadeClicks; });
}

TEST(ScreenFade, FirstTapAndBackPressWhileASceneFadesInCountWhenItEnds) {
    World::RegisterScene("FadeIn", BuildFadeScene);
    World world;
    Harness h(world);
    world.LoadSceneNow("FadeIn");
    h.Step();
    auto* counter = world.FindObjectOfType<BackCounter>();
    ASSERT_NE(counter, nullptr);
    g_fadeClicks = 0;
    // A cover of no length hides the scene at once, leaving half a second of uncovering in which
    // input is held back.
    world.fade().Cover(0.0f).Uncover(0.5f);
    h.Step();
    h.PressBack();
    h.Tap({0, 0});
    h.Press({0, 0});  // only the first tap is kept
    EXPECT_EQ(counter->presses, 0) << "the scene does not answer under the cover";
    EXPECT_EQ(counter->heldFrames, 0);
    EXPECT_EQ(g_fadeClicks, 0);
    ASSERT_TRUE(h.RunUntil([&] { return !world.fade().BlocksInput(); }, 2.0));
    // The kept tap and back press reach the scene in a frame after the block has ended, so one
    // more is needed.
    h.Step();
    EXPECT_EQ(counter->presses, 1);
    EXPECT_EQ(g_fadeClicks, 1);
    h.Step(3);
    EXPECT_EQ(counter->presses, 1) << "handed on once";
    EXPECT_EQ(g_fadeClicks, 1);

    // Presses on a scene that is covered and replaced go with it.
    world.fade().Cover(0.2f).LoadScene("FadeIn").Uncover(0.2f);
    h.Step();
    // Pressed while the old scene is still being covered, thus before the replacement; the new
    // scene must not receive them.
    h.PressBack();
    h.Tap({0, 0});
    ASSERT_TRUE(h.RunUntil([&] { return !world.fade().Busy() && !world.fade().BlocksInput(); }, 2.0));
    h.Step(2);
    // The old counter was destroyed with its scene, so the pointer has to be fetched again. The
    // new one starts at 0, while the click total stays at 1 from the first part.
    counter = world.FindObjectOfType<BackCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->presses, 0);
    EXPECT_EQ(g_fadeClicks, 1);
}

TEST(Tweens, RotateTheShortestWayAndSnapPositions) {
    World world;
    Harness h(world);
    GameObject* o = world.Create("o");
    o->localRotation = 350.0f;
    world.tweens().LocalRotateZ(*o, 10.0f, 0.2f);
    h.Step();
    EXPECT_GT(o->localRotation, 350.0f);  // goes up through 360, not down through 180
    h.RunFor(0.3);
    // From 350 to 10 the short way is 20 degrees upwards. The tween ends at 350 + 20 = 370 and
    // does not wrap the value back to 10.
    EXPECT_FLOAT_EQ(o->localRotation, 370.0f);

    // The last argument turns on snapping: positions on the way are rounded to whole units.
    world.tweens().AnchorPos(*o, {101.0f, -7.0f}, 1.0f, true);
    // Seven frames are about 0.12 s of a one-second move, so the position is checked on the way
    // and not at its end.
    h.Step(7);
    EXPECT_EQ(o->anchoredPosition.x, std::round(o->anchoredPosition.x));
    h.RunFor(1.0);
    EXPECT_EQ(o->anchoredPosition, (Vec2{101.0f, -7.0f}));
}

TEST(Tweens, StopWhenTheTargetIsDestroyed) {
    World world;
    Harness h(world);
    GameObject* o = world.Create("o");
    bool completed = false;
    world.tweens().AnchorPos(*o, {100, 0}, 0.5f).OnComplete([&] { completed = true; });
    world.Destroy(o);
    h.RunFor(1.0);
    // A tween whose target dies is dropped without its completion callback, so code must not count
    // on that callback for cleaning up.
    EXPECT_FALSE(completed);
    EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

TEST(HitTest, ListsElementsUnderThePointFrontMostFirst) {
    World world;
    GameObject* back = world.Create("back");
    // Along x, "back" spans -200 to 200, "front" 0 to 100 and "overlay" 40 to 80. So 60 lies in
    // all three, 20 in the first two, -150 in "back" alone and 500 in none.
    back->sizeDelta = {400, 400};
    back->AddComponent<Image>();
    GameObject* front = world.Create("front", back);
    front->sizeDelta = {100, 100};
    front->anchoredPosition = {50, 0};
    front->AddComponent<Image>();
    GameObject* label = world.Create("label", back);
    label->AddComponent<Text>();  // texts are not hit targets by default
    GameObject* overlay = world.Create("overlay");
    // The sorting order puts this root in front of the others. Between "front" and "back" it is
    // the child that lies before its parent.
    overlay->sortingOrder = 10;
    overlay->sizeDelta = {40, 40};
    overlay->anchoredPosition = {60, 0};
    overlay->AddComponent<Image>();

    auto names = [&](Vec2 p) {
        std::vector<std::string> out;
        for (GameObject* o : world.events().RaycastAll(p)) {
            out.push_back(o->name);
        }
        return out;
    };
    EXPECT_EQ(names({60, 0}), (std::vector<std::string>{"overlay", "front", "back"}));
    EXPECT_EQ(names({20, 0}), (std::vector<std::string>{"front", "back"}));
    EXPECT_EQ(names({-150, 0}), (std::vector<std::string>{"back"}));
    EXPECT_TRUE(names({500, 0}).empty());
    // A hidden image is no longer a hit target, though its object stays active.
    front->GetComponent<Image>()->SetShown(false);
    EXPECT_EQ(names({20, 0}), (std::vector<std::string>{"back"}));
}

// A 20:9 screen widens the canvas to 2400x1080 and a 4:3 one heightens it to 1920x1440; a
// 16:9 one keeps 1920x1080, where pinning, stretching and the offstage rest change nothing.
TEST(ScreenShape, PinnedStretchedAndOffstageObjectsFollowTheCanvasEdges) {
    EXPECT_EQ(CanvasFor(2400, 1080), (Vec2{2400, 1080}));
    EXPECT_EQ(CanvasFor(1024, 768), (Vec2{1920, 1440}));
    EXPECT_EQ(CanvasFor(1280, 720), (Vec2{kCanvasWidth, kCanvasHeight}));
    World world;
    GameObject* root = world.Create("root");
    GameObject* corner = world.Create("corner", root);
    corner->anchoredPosition = {-880, 480};
    corner->sizeDelta = {80, 80};
    // Pinned to the left and top edges: its distance from them stays. 80 from the left is -880 on
    // a canvas 1920 wide and -1120 on 2400; 60 from the top is 480 at a height of 1080 and 660 at
    // 1440.
    corner->anchor = {-1, 1};
    corner->AddComponent<Image>();
    GameObject* bar = world.Create("bar", root);
    bar->anchoredPosition = {0, -500};
    bar->sizeDelta = {kCanvasWidth, 80};
    bar->anchor = {0, -1};
    // Stretches in width only, 1920 to 2400. The anchor at the bottom edge moves it from -500 to
    // -680 when the half height grows from 540 to 720.
    bar->stretch = {1, 0};
    GameObject* backdrop = world.Create("backdrop", root);
    backdrop->sizeDelta = {kCanvasWidth, kCanvasHeight};
    // Grows in proportion until no edge shows: 2400/1920 = 1.25 gives a height of 1350, and
    // 1440/1080 = 4/3 gives a width of 2560.
    backdrop->cover = true;
    GameObject* panel = world.Create("panel", root);  // rests beyond the right edge, slides to the centre
    panel->anchoredPosition = {1500, 0};
    panel->sizeDelta = {1000, 800};
    // While it rests outside, it moves out as far as the edge does: half of 2400 is 240 more than
    // half of 1920, so 1500 becomes 1740. At the centre its position is left alone.
    panel->offstage = true;

    struct Case {
        Vec2 canvas;
        Vec2 corner;
        Vec2 barSize;
        Vec2 barAt;
        Vec2 backdrop;
        float panelRestsAt;
    };
    for (const Case& c : {Case{{kCanvasWidth, kCanvasHeight}, {-880, 480}, {1920, 80}, {0, -500}, {1920, 1080}, 1500},
                          Case{{2400, 1080}, {-1120, 480}, {2400, 80}, {0, -500}, {2400, 1350}, 1740},
                          Case{{1920, 1440}, {-880, 660}, {1920, 80}, {0, -680}, {2560, 1440}, 1500}}) {
        SCOPED_TRACE(testing::Message() << c.canvas.x << "x" << c.canvas.y);
        world.SetCanvasSize(c.canvas);
        // Set again for each shape, because the case before left the panel at the centre.
        panel->anchoredPosition = {1500, 0};
        EXPECT_EQ(corner->Position(), c.corner);
        EXPECT_EQ(bar->Size(), c.barSize);
        EXPECT_EQ(bar->Position(), c.barAt);
        EXPECT_EQ(backdrop->Size(), c.backdrop);
        EXPECT_EQ(panel->Position().x, c.panelRestsAt);
        // 500 is half the panel's width, so this is its left edge: 1740 - 500 = 1240, beyond the
        // canvas edge at 1200.
        EXPECT_GE(panel->Position().x - 500.0f, c.canvas.x * 0.5f) << "out of sight at rest";
        panel->anchoredPosition = {0, 0};
        EXPECT_EQ(panel->Position(), (Vec2{0, 0})) << "shown where the layout puts it";
        // The hit test finds the pinned corner where it is drawn.
        const auto hits = world.events().RaycastAll(c.corner);
        // The corner is the only object here with an Image, so nothing else can be hit at its
        // place.
        EXPECT_TRUE(!hits.empty() && hits.front() == corner);
    }

    // The safe area keeps pinned objects clear of a notch on the left (40 points at 0.5 point
    // per unit: 80 units), on any shape.
    world.SetCanvasSize({2400, 1080});
    world.SetPointsPerUnit(0.5f);
    world.SetSafeAreaPoints({40, 0, 0, 0});
    // The pinned place of -1120 on this canvas, moved right by the 80 units of the notch.
    EXPECT_EQ(corner->Position(), (Vec2{-1040, 480}));
    EXPECT_EQ(bar->Position(), (Vec2{0, -500})) << "a bar at the bottom keeps its place";
}

// At a third of a point per canvas unit (a 360-point-high phone) a finger is 132 units: small
// buttons take touches on that much around their centre, nearest first, never through
// something in front of them, and keep all of it on screen at the canvas' edge.
TEST(Buttons, SmallButtonsTakeAFingerSizedTouchAroundThem) {
    World world;
    world.SetPointsPerUnit(1.0f / 3.0f);
    GameObject* panel = world.Create("panel");
    panel->sizeDelta = {800, 400};
    panel->AddComponent<Image>();
    auto button = [&](const char* name, Vec2 at) {
        GameObject* o = world.Create(name, panel);
        o->anchoredPosition = at;
        o->sizeDelta = {100, 100};
        o->AddComponent<Image>();
        return o->AddComponent<Button>();
    };
    // The pictures end 50 from their centres, the touch areas 66. So a reaches to x = 66 and b
    // begins at 140 - 66 = 74.
    Button* a = button("a", {0, 0});
    Button* b = button("b", {140, 0});
    Button* top = button("top", {-300, 490});
    top->gameObject().SetParent(nullptr, true);  // a root at the top edge of the canvas
    EventSystem& events = world.events();
    EXPECT_EQ(events.Hovered({0, 60}), a) << "above its picture, within a finger";
    EXPECT_EQ(events.Hovered({62, 0}), a) << "between the two, nearer a";
    EXPECT_EQ(events.Hovered({80, 0}), b) << "between the two, nearer b";
    EXPECT_EQ(events.Hovered({0, 70}), nullptr) << "beyond a finger";
    const ControlArea area = events.HitAreaOf(top->gameObject());
    EXPECT_EQ(area.size, (Vec2{132, 132}));
    // Centred on the button at 490 the area would reach 556, past the canvas edge at 540. It is
    // moved down to span 408 to 540.
    EXPECT_FLOAT_EQ(area.centre.y + 66.0f, 540.0f) << "kept on screen, grown downwards";
    // 420 lies below the picture, which ends at 440, and would also lie below an area that had not
    // been moved, which would end at 424.
    EXPECT_EQ(events.Hovered({-300, 420}), top);

    GameObject* dim = world.Create("dim");
    dim->sizeDelta = {1920, 1080};
    dim->AddComponent<Image>();
    EXPECT_EQ(events.Hovered({0, 60}), nullptr) << "a layer in front takes the touch";
    EXPECT_EQ(events.Hovered({0, 0}), nullptr);
    world.SetPointsPerUnit(0.0f);
    // Switched off so that the layer cannot be the reason for the null: without a known scale only
    // the picture counts, and 60 is outside its 50.
    dim->SetActive(false);
    EXPECT_EQ(events.Hovered({0, 60}), nullptr) << "no screen known: the picture alone";
}

TEST(Buttons, ClickNeedsPressAndReleaseOnTheSameFrontMostButton) {
    World world;
    Harness h(world);
    GameObject* b = world.Create("button");
    b->sizeDelta = {200, 100};
    b->AddComponent<Image>();
    int clicks = 0;
    b->AddComponent<Button>()->AddListener([&] { ++clicks; });
    h.Press({0, 0});
    EXPECT_EQ(clicks, 1);
    h.PointerDown({0, 0});
    // Moves the pointer directly, without a release, so the button that was pressed is no longer
    // under it when the release comes.
    world.input().pointer = {500, 500};  // slid off before letting go
    h.Release();
    EXPECT_EQ(clicks, 1);
    // Has an image but no button: it takes the press and does nothing with it, and the button
    // behind is not clicked.
    GameObject* cover = world.Create("cover");
    cover->sizeDelta = {1920, 1080};
    cover->AddComponent<Image>();
    h.Press({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST(Harness, SkippingIdleTimeStillRunsWaitsAtTheirMoment) {
    std::vector<std::string> journal;
    World world;
    Harness h(world);
    // Jumps over stretches in which nothing is due. The three seconds would otherwise take 180
    // frames; fewer than 20 are allowed here, with the wait still ending at its moment.
    h.SetSkipIdle(true);
    auto* probe = world.Create("p")->AddComponent<Probe>();
    probe->journal = &journal;
    probe->StartCoroutine(probe->WaitThenNote(3.0f, "three"));
    const auto frames = world.frameCount();
    h.RunUntil([&] { return !journal.empty() && journal.back() == "p:three"; }, 10.0);
    EXPECT_NEAR(world.time(), 3.0, 0.02);
    EXPECT_LT(world.frameCount() - frames, 20u);
}

/// Turns by itself on every frame, as a spinning light does.
class Spinner final : public Component {
public:
    void Update() override {
        gameObject().localRotation += 90.0f * world().deltaTime();
        // A component that changes things in its own Update reports it here, so that the world
        // does not count as quiet; the spinning light among the cases below expects a quiet of 0.
        world().MarkAnimating();
    }
};

TEST(Quiet, WorldTellsHowLongNothingChangesByItself) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(World&, Probe&)> set;
        double quiet;  // real seconds after the settling frame
    };
    const Case cases[] = {
        {"nothing waits", [](World&, Probe&) {}, kInf},
        {"a wait", [](World&, Probe& p) { p.StartCoroutine(p.WaitThenNote(2.0f, "w")); }, 2.0},
        {"a delayed call", [](World&, Probe& p) { p.Invoke("Ping", 1.5f); }, 1.5},
        {"a delayed destruction", [](World& w, Probe& p) { w.Destroy(&p.gameObject(), 0.75f); }, 0.75},
        {"a tween to start",
         [](World& w, Probe& p) { w.tweens().AnchorPos(p.gameObject(), {5, 5}, 1.0f).SetDelay(0.5f); }, 0.5},
        {"a running tween", [](World& w, Probe& p) { w.tweens().AnchorPos(p.gameObject(), {5, 5}, 1.0f); }, 0.0},
        {"a spinning light", [](World&, Probe& p) { p.gameObject().AddComponent<Spinner>(); }, 0.0},
        {"the screen fade", [](World& w, Probe&) { w.fade().Cover(1.0f); }, 0.0},
        {"a wait at half speed",
         [](World& w, Probe& p) {
             // QuietFor answers in real seconds: one second of game time at half speed takes two.
             w.SetTimeScale(0.5f);
             p.StartCoroutine(p.WaitThenNote(1.0f, "w"));
         },
         2.0},
        {"a wait while paused",
         [](World& w, Probe& p) {
             // With time stopped the wait cannot end by itself, so the quiet is endless.
             w.SetTimeScale(0.0f);
             p.StartCoroutine(p.WaitThenNote(1.0f, "w"));
         },
         kInf},
    };
    for (const Case& c : cases) {
        World world;
        auto* probe = world.Create("p")->AddComponent<Probe>();
        // Lets the probe start first, so that its start is not taken for a change caused by the
        // case.
        world.Frame(1.0f / 60.0f);
        c.set(world, *probe);
        // Frames of no length let what was just set up begin without using any of its time, so the
        // full duration can be expected to within 1e-4.
        world.Frame(0.0f);
        world.Frame(0.0f);
        const double quiet = world.QuietFor();
        // Infinity is tested apart, because the difference of two infinities is not a number and
        // cannot be compared with a tolerance.
        if (std::isinf(c.quiet)) {
            EXPECT_TRUE(std::isinf(quiet)) << c.name << ": " << quiet;
        } else {
            EXPECT_NEAR(quiet, c.quiet, 1e-4) << c.name;
        }
    }
}

TEST(Quiet, InputEndsTheQuietAndItsFrameGetsOneMore) {
    World world;
    world.Create("p")->AddComponent<Probe>();
    world.Frame(1.0f / 60.0f);
    world.Frame(1.0f / 60.0f);
    EXPECT_TRUE(std::isinf(world.QuietFor()));
    world.input().pointerDown = true;
    world.Frame(1.0f / 60.0f);
    // What the input changed may still need drawing, so the loop must not sleep yet; only the next
    // frame, without new input, is quiet again.
    EXPECT_EQ(world.QuietFor(), 0.0);
    world.Frame(1.0f / 60.0f);
    EXPECT_TRUE(std::isinf(world.QuietFor()));
}

TEST(Quiet, FrameAfterASleptQuietStretchKeepsGameTimeWithRealTime) {
    std::vector<std::string> journal;
    World world;
    auto* probe = world.Create("p")->AddComponent<Probe>();
    probe->journal = &journal;
    probe->StartCoroutine(probe->WaitThenNote(3.0f, "three"));
    world.Frame(1.0f / 60.0f);
    world.Frame(1.0f / 60.0f);
    const double before = world.time();
    const double quiet = world.QuietFor();
    // The wait began at time 0 and two frames have passed, so about 2.97 of its 3 seconds remain.
    ASSERT_NEAR(quiet, 3.0 - before, 1e-4);
    // The loop slept through the stretch: one frame as long as it, and the wait is over.
    world.Frame(static_cast<float>(quiet));
    EXPECT_NEAR(world.time(), before + quiet, 1e-4);
    EXPECT_EQ(journal.back(), "p:three");
    // A long frame nobody announced is cut to the longest frame, as before.
    world.Frame(5.0f);
    // The five seconds count as a third of a second only, added to the time reached after the long
    // sleep.
    EXPECT_NEAR(world.time(), before + quiet + 1.0 / 3.0, 1e-4);
}

}  // namespace

namespace {

TEST(Lifecycle, TearingDownTheWorldDestroysEveryObjectWithItsHooks) {
    std::vector<std::string> journal;
    {
        // The inner block ends the world while the journal is still there to be read. Nothing is
        // destroyed by hand, so "disable" and "destroy" come from the teardown alone.
        World world;
        Harness h(world);
        auto* probe = world.Create("p")->AddComponent<Probe>();
        probe->journal = &journal;
        h.Step();
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"p:start", "p:disable", "p:destroy"}));
}

}  // namespace

namespace {

TEST(Input, AModalRootKeepsTheBackKeyFromTheScene) {
    World world;
    Harness h(world);
    GameObject* modal = world.Create("FullScreenAd");
    // The order alone makes this root modal; it needs no image and no component, only to be
    // active.
    modal->sortingOrder = World::kModalSortingOrder;
    bool seen = false;
    struct BackWatcher final : Component {
        bool* seen = nullptr;
        // Once true it stays true, so a key seen in a single frame is not missed; it looks at both
        // the press and the held state.
        void Update() override { *seen = *seen || Input::BackKey() || Input::BackKeyDown(); }
    };
    world.Create("Scene")->AddComponent<BackWatcher>()->seen = &seen;
    h.PressBack();
    EXPECT_FALSE(seen);
    // An inactive modal root no longer holds the key back, so the same press now reaches the
    // scene.
    modal->SetActive(false);
    h.PressBack();
    EXPECT_TRUE(seen);
}

}  // namespace

namespace {

struct PhysicsCounter : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};
// Guards against finding ticking classes by what they declare themselves: the override is in the
// base, and this one must be stepped just as often.
struct DerivedCounter final : PhysicsCounter {};  // inherits the tick without naming it

TEST(Physics, StepsEveryFiftiethOfASecondOfGameTimeForEveryClassWithATick) {
    World world;
    Harness h(world);
    auto* direct = world.Create("a")->AddComponent<PhysicsCounter>();
    auto* inherited = world.Create("b")->AddComponent<DerivedCounter>();
    h.RunFor(1.0);
    // One second holds 50 steps of 0.02 s but 60 frames, so steps and frames do not fall together,
    // and the count may be off by one at the end.
    EXPECT_NEAR(direct->steps, 50, 1);
    EXPECT_EQ(inherited->steps, direct->steps);
    // The steps follow game time, so none may come while time stands still, however many frames
    // run.
    world.SetTimeScale(0.0f);
    const int frozen = direct->steps;
    h.RunFor(1.0);
    EXPECT_EQ(direct->steps, frozen);
}

}  // namespace
