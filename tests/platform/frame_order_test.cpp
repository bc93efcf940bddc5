#include "platform/headless/harness.hpp"
#include "platform/core/world.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

/// Writes "name:start" and "name:update" into a shared journal; optional actions run inside
/// its hooks, so a test can change the world from within a frame.
class Tracer final : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::function<void(Tracer&)> onStart;
    std::function<void(Tracer&)> onUpdate;

    void Start() override {
        Note("start");
        if (onStart) {
            onStart(*this);
        }
    }
    void Update() override {
        Note("update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }

private:
    void Note(const char* what) { journal->push_back(gameObject().name + ":" + what); }
};

/// Has no per-frame tick of its own: it never takes a place among the updating components.
class Quiet final : public Component {};

struct Table {
    std::vector<std::string> journal;  // outlives the world, whose teardown may still report
    World world;
    Harness clock{world};

    Tracer* Add(const std::string& name, GameObject* parent = nullptr) {
        auto* t = world.Create(name, parent)->AddComponent<Tracer>();
        t->journal = &journal;
        return t;
    }
    /// The journal of the next frame alone.
    std::vector<std::string> Frame() {
        journal.clear();
        clock.Step();
        return journal;
    }
};

using Lines = std::vector<std::string>;

TEST(FrameOrder, EveryStartOfAFrameRunsBeforeItsUpdatesWhichGoInCreationOrder) {
    Table t;
    t.Add("a");
    for (int i = 0; i < 40; ++i) {
        t.world.Create("idle " + std::to_string(i))->AddComponent<Quiet>();
    }
    t.Add("b");
    t.Add("c");
    EXPECT_EQ(t.Frame(), (Lines{"a:start", "b:start", "c:start", "a:update", "b:update", "c:update"}));
    EXPECT_EQ(t.Frame(), (Lines{"a:update", "b:update", "c:update"}));
}

TEST(FrameOrder, AComponentCreatedDuringAStartOrAnUpdateBeginsOnTheNextFrame) {
    Table t;
    t.Add("a")->onStart = [&t](Tracer&) { t.Add("born in start"); };
    t.Add("b")->onUpdate = [&t](Tracer& self) {
        if (t.world.frameCount() == 1) {
            t.Add("born in update");
        }
        (void)self;
    };
    EXPECT_EQ(t.Frame(), (Lines{"a:start", "b:start", "a:update", "b:update"}));
    EXPECT_EQ(t.Frame(), (Lines{"born in start:start", "born in update:start", "a:update", "b:update",
                                "born in start:update", "born in update:update"}));
}

TEST(FrameOrder, AHiddenObjectsComponentStartsTheFrameItIsShown) {
    Table t;
    t.Add("a");
    Tracer* hidden = t.Add("hidden");
    hidden->gameObject().SetActive(false);
    t.Add("c");
    EXPECT_EQ(t.Frame(), (Lines{"a:start", "c:start", "a:update", "c:update"}));
    hidden->gameObject().SetActive(true);
    EXPECT_EQ(t.Frame(), (Lines{"hidden:start", "a:update", "hidden:update", "c:update"}));
    hidden->gameObject().SetActive(false);
    EXPECT_EQ(t.Frame(), (Lines{"a:update", "c:update"}));
    hidden->SetEnabled(false);
    hidden->gameObject().SetActive(true);
    EXPECT_EQ(t.Frame(), (Lines{"a:update", "c:update"}));
    hidden->SetEnabled(true);
    EXPECT_EQ(t.Frame(), (Lines{"a:update", "hidden:update", "c:update"}));
}

TEST(FrameOrder, ShownOrHiddenDuringTheFrameFollowsItsPlaceInCreationOrder) {
    // A component shown by an earlier one's update still updates this frame if it comes later
    // in creation order; one hidden by an earlier one's update misses this frame's update.
    Table t;
    Tracer* later = nullptr;
    Tracer* first = t.Add("first");
    Tracer* toggled = t.Add("toggled");
    later = t.Add("later");
    t.Frame();
    first->onUpdate = [&](Tracer&) { toggled->gameObject().SetActive(false); };
    EXPECT_EQ(t.Frame(), (Lines{"first:update", "later:update"}));
    first->onUpdate = [&](Tracer&) { toggled->gameObject().SetActive(true); };
    EXPECT_EQ(t.Frame(), (Lines{"first:update", "toggled:update", "later:update"}));
    // Shown by a later component: its update waits for the next frame.
    first->onUpdate = nullptr;
    later->onUpdate = [&](Tracer&) { toggled->gameObject().SetActive(true); };
    toggled->gameObject().SetActive(false);
    EXPECT_EQ(t.Frame(), (Lines{"first:update", "later:update"}));
    later->onUpdate = nullptr;
    EXPECT_EQ(t.Frame(), (Lines{"first:update", "toggled:update", "later:update"}));
}

TEST(FrameOrder, AComponentShownDuringAnEarlierStartStartsInTheSameFrame) {
    Table t;
    Tracer* shownLater = nullptr;
    t.Add("a")->onStart = [&](Tracer&) { shownLater->gameObject().SetActive(true); };
    shownLater = t.Add("shown");
    shownLater->gameObject().SetActive(false);
    EXPECT_EQ(t.Frame(), (Lines{"a:start", "shown:start", "a:update", "shown:update"}));
}

TEST(FrameOrder, DestroyedDuringTheFrameItUpdatesNoMore) {
    Table t;
    Tracer* victim = nullptr;
    Tracer* killer = t.Add("killer");
    victim = t.Add("victim");
    t.Add("after");
    t.Frame();
    killer->onUpdate = [&](Tracer&) {
        if (victim != nullptr) {
            t.world.DestroyImmediate(&victim->gameObject());
            victim = nullptr;
        }
    };
    EXPECT_EQ(t.Frame(), (Lines{"killer:update", "after:update"}));
    EXPECT_EQ(t.Frame(), (Lines{"killer:update", "after:update"}));
}

TEST(FrameOrder, ATickSwitchedOffCostsNothingAndComesBackInItsPlace) {
    Table t;
    t.Add("a");
    Tracer* b = t.Add("b");
    t.Add("c");
    t.Frame();
    b->SetTicking(false);
    EXPECT_EQ(t.Frame(), (Lines{"a:update", "c:update"}));
    // Hidden and shown again while switched off: still off.
    b->gameObject().SetActive(false);
    b->gameObject().SetActive(true);
    EXPECT_EQ(t.Frame(), (Lines{"a:update", "c:update"}));
    b->SetTicking(true);
    EXPECT_EQ(t.Frame(), (Lines{"a:update", "b:update", "c:update"}));
}

TEST(FrameOrder, ASwitchOffAndOnWithinOneFrameKeepsTheUpdateOfThatFrame) {
    Table t;
    Tracer* later = nullptr;
    Tracer* first = t.Add("first");
    later = t.Add("later");
    t.Frame();
    first->onUpdate = [&](Tracer&) {
        later->SetTicking(false);
        later->SetTicking(true);
    };
    EXPECT_EQ(t.Frame(), (Lines{"first:update", "later:update"}));
    // Switched on by a later component: it waits for the next frame.
    first->onUpdate = nullptr;
    first->SetTicking(false);
    later->onUpdate = [&](Tracer&) { first->SetTicking(true); };
    EXPECT_EQ(t.Frame(), (Lines{"later:update"}));
    EXPECT_EQ(t.Frame(), (Lines{"first:update", "later:update"}));
}

/// Notes each frame its sequence resumes; may start another component's sequence from it.
class Stepper final : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    Stepper* kick = nullptr;
    Task Loop(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            co_await NextFrame();
            journal->push_back(gameObject().name);
            if (kick != nullptr) {
                kick->StartCoroutine(kick->Loop(1));
                kick = nullptr;
            }
        }
    }
};

TEST(FrameOrder, SequencesResumeInTheirOwnersCreationOrder) {
    std::vector<std::string> journal;
    World world;
    Harness clock(world);
    std::vector<Stepper*> s;
    for (const char* name : {"s0", "s1", "s2"}) {
        s.push_back(world.Create(name)->AddComponent<Stepper>());
        s.back()->journal = &journal;
    }
    s[2]->StartCoroutine(s[2]->Loop(2));
    s[0]->StartCoroutine(s[0]->Loop(2));
    s[0]->kick = s[1];  // starts s1's sequence from its own: it runs up to its first wait
    clock.Step();
    EXPECT_EQ(journal, (Lines{"s0", "s2"}));
    clock.Step();
    EXPECT_EQ(journal, (Lines{"s0", "s2", "s0", "s1", "s2"}));
    clock.Step();
    EXPECT_EQ(world.NextDueIn(), std::numeric_limits<double>::infinity());
}

TEST(FrameOrder, TearingDownAWideTreeLeavesTheRestInOrder) {
    Table t;
    t.Add("before");
    GameObject* wide = t.world.Create("wide");
    for (int i = 0; i < 200; ++i) {
        t.Add("leaf " + std::to_string(i), wide);
    }
    t.Add("after");
    t.Frame();
    const std::size_t objects = t.world.ObjectCount();
    t.world.Destroy(wide);
    t.Frame();
    EXPECT_EQ(t.world.ObjectCount(), objects - 201);
    EXPECT_EQ(t.Frame(), (Lines{"before:update", "after:update"}));
    EXPECT_EQ(t.world.Find("leaf 7"), nullptr);
    const std::vector<GameObject*> roots = t.world.Roots();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name, "before");
    EXPECT_EQ(roots[1]->name, "after");
}

}  // namespace

namespace {

TEST(Worlds, TheCurrentWorldIsTheNewestThatStillExistsWhateverOrderTheyGo) {
    auto first = std::make_unique<World>();
    auto second = std::make_unique<World>();
    auto third = std::make_unique<World>();
    EXPECT_EQ(&World::Current(), third.get());
    second.reset();  // a world in the middle goes first
    EXPECT_EQ(&World::Current(), third.get());
    third.reset();   // then the newest: the current one is the oldest, never the one gone
    EXPECT_EQ(&World::Current(), first.get());
    first.reset();
    EXPECT_FALSE(World::Exists());
}

TEST(Handles, AReferenceReadsEmptyOnceItsObjectIsDestroyedEvenWhenTheSlotServesAnother) {
    World world;
    Harness clock(world);
    GameObject* doomed = world.Create("doomed");
    Ref<GameObject> kept(doomed);
    const ObjectId id = doomed->InstanceId();
    world.Destroy(doomed);
    clock.Step();
    EXPECT_EQ(kept.get(), nullptr);
    // Objects made after it take the freed places; the old reference still reads empty and no
    // new object has the old id.
    for (int i = 0; i < 8; ++i) {
        GameObject* fresh = world.Create("fresh");
        EXPECT_NE(fresh->InstanceId(), id);
        EXPECT_EQ(kept.get(), nullptr);
    }
    EXPECT_FALSE(Object::IsLive(id));
}

TEST(Handles, AReferenceKeptPastItsWorldReadsEmptyInTheNextWorld) {
    Ref<GameObject> kept;
    ObjectId id = 0;
    {
        World gone;
        kept = gone.Create("kept past its world");
        id = kept->InstanceId();
    }
    World next;  // takes the table the gone world gave back
    for (int i = 0; i < 8; ++i) {
        next.Create("new");
    }
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_FALSE(Object::IsLive(id));
}

/// A base class that other components derive from, and two that do.
class Shape : public Component {};
class Circle final : public Shape {};
class Square final : public Shape {};

TEST(Handles, FindingAComponentTellsItsClassAndItsBaseClasses) {
    World world;
    GameObject* o = world.Create("shapes");
    auto* circle = o->AddComponent<Circle>();
    auto* square = o->AddComponent<Square>();
    for (int asked = 0; asked < 2; ++asked) {  // the second time from what the classes learned
        EXPECT_EQ(o->GetComponent<Circle>(), circle);
        EXPECT_EQ(o->GetComponent<Square>(), square);
        EXPECT_EQ(o->GetComponent<Shape>(), circle);
        EXPECT_EQ(o->GetComponents<Shape>(), (std::vector<Shape*>{circle, square}));
        EXPECT_EQ(o->GetComponent<Tracer>(), nullptr);
        EXPECT_EQ(square->As<Circle>(), nullptr);
    }
}

}  // namespace
