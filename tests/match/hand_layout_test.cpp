#include "table_help_fixture.hpp"

#include "players/hint_advisor.hpp"
#include "state/table_settings.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>

// What lies over the user's hand at his turn, on the screen shapes a player meets: the tip
// never hides a card, no card ever lies over the discard heap, and the hint marks one card
// that shows whole above its row.

namespace table_help {
namespace {

struct Box {
    platform::Vec2 min;
    platform::Vec2 max;
    [[nodiscard]] bool Overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.min.x << "," << b.min.y << ")-(" << b.max.x << "," << b.max.y << ")";
}

/// The box an object covers on the canvas, turned as it is drawn.
Box BoxOf(const GameObject& o) {
    const platform::Vec2 scale = o.LossyScale();
    const platform::Vec2 half{o.sizeDelta.x * scale.x * 0.5f, o.sizeDelta.y * scale.y * 0.5f};
    const platform::Vec2 a = platform::Rotate(half, o.Rotation());
    const platform::Vec2 b = platform::Rotate({half.x, -half.y}, o.Rotation());
    const platform::Vec2 extent{std::max(std::abs(a.x), std::abs(b.x)), std::max(std::abs(a.y), std::abs(b.y))};
    return Box{o.Position() - extent, o.Position() + extent};
}

/// The rank and suit in a card's top left corner.
Box RankCorner(const GameObject& card) {
    const Box whole = BoxOf(card);
    const platform::Vec2 size = whole.max - whole.min;
    return Box{{whole.min.x, whole.max.y - size.y * 0.3f}, {whole.min.x + size.x * 0.25f, whole.max.y}};
}

struct Shape {
    const char* name;
    int seats;
    platform::Vec2 canvas;
    float pointsPerUnit;  ///< 0: a desktop window, whose size does not matter
    bool largeCards;
    bool liftPlayable;
    bool tapToLift;
};

void PrintTo(const Shape& s, std::ostream* out) { *out << s.name; }

class HandLayout : public TableHelp, public testing::WithParamInterface<Shape> {};

TEST_P(HandLayout, TipHeapAndHintLeaveEveryCardOfTheHandInView) {
    const Shape& shape = GetParam();
    TableSettings::SetLargeCards(shape.largeCards);
    TableSettings::SetLiftPlayable(shape.liftPlayable);
    TableSettings::SetTapToLift(shape.tapToLift);
    OpenTable(shape.seats);
    world->SetCanvasSize(shape.canvas);
    world->SetPointsPerUnit(shape.pointsPerUnit);
    GameObject* tip = Obj("TipBox");
    GameObject* heap = Obj("PilesPackedCards");
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(heap, nullptr);
    const Box heapBox = BoxOf(*heap);
    const auto expectClear = [&](const char* when) {
        for (const auto& c : hand->OwnCards) {
            const Box card = BoxOf(*c);
            EXPECT_FALSE(card.Overlaps(heapBox)) << when << ": " << c->name << " " << card << " over the heap " << heapBox;
            if (tip->ActiveInHierarchy()) {
                EXPECT_FALSE(BoxOf(*tip).Overlaps(card))
                    << when << ": the tip " << BoxOf(*tip) << " over " << c->name << " " << card;
            }
        }
    };

    ASSERT_TRUE(RunToUsersTurn());
    harness->RunFor(0.5);  // the row has settled
    EXPECT_TRUE(tip->ActiveInHierarchy()) << "the first turn's tip";
    expectClear("the tip at the first turn");

    // The hint, and with tap to lift another card lifted beside it.
    std::map<const GameObject*, float> before;
    for (const auto& c : hand->OwnCards) {
        before[c.get()] = c->anchoredPosition.y;
    }
    auto* advisor = world->FindObjectOfType<HintAdvisor>();
    ASSERT_NE(advisor, nullptr);
    harness->Click(*Obj("HintButton"));
    advisor->FinishSearch();
    harness->Step();
    GameObject* marked = const_cast<GameObject*>(advisor->MarkedCard());
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(hand->Hinted(), marked);
    if (shape.tapToLift) {
        // The right-most other playable card: the one nearest the heap.
        GameObject* other = nullptr;
        for (GameObject* c : hand->PlayableCards()) {
            if (c != marked && (other == nullptr || c->Position().x > other->Position().x)) {
                other = c;
            }
        }
        if (other != nullptr) {
            harness->Press(hand->TouchPoint(*other));
            EXPECT_EQ(hand->Chosen(), other);
        }
    }
    harness->RunFor(0.5);
    expectClear("the hint shown");

    // The hint lifts its card and no other (a card lifted by a tap aside) ...
    EXPECT_GE(marked->anchoredPosition.y, before.at(marked) + playerController::kHintLift - 0.01f);
    for (const auto& c : hand->OwnCards) {
        if (c.get() != marked && c.get() != hand->Chosen()) {
            EXPECT_FLOAT_EQ(c->anchoredPosition.y, before.at(c.get())) << c->name << " moved up or down";
        }
    }
    // ... and the card shows whole, above the front row where it lies in the row behind it:
    // every point of it is the hinted card to a finger ...
    const Box hinted = BoxOf(*marked);
    const auto inBackRow = [&](const GameObject* c) {
        return before.at(c) >= c->sizeDelta.y * playerController::kBackRowRise - 0.01f;
    };
    const bool backRow = inBackRow(marked);
    float frontTop = -1e9f;
    for (const auto& c : hand->OwnCards) {
        if (!inBackRow(c.get())) {
            frontTop = std::max(frontTop, BoxOf(*c).max.y);
        }
    }
    int looked = 0;
    for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
            const platform::Vec2 at{hinted.min.x + 3.0f + (hinted.max.x - hinted.min.x - 6.0f) * static_cast<float>(i) / 4.0f,
                                    hinted.min.y + 3.0f + (hinted.max.y - hinted.min.y - 6.0f) * static_cast<float>(j) / 4.0f};
            if (backRow && at.y <= frontTop) {
                continue;
            }
            ++looked;
            const auto hits = world->events().RaycastAll(at);
            ASSERT_FALSE(hits.empty());
            EXPECT_EQ(hits.front(), marked) << hits.front()->name << " over the hinted " << marked->name << " at "
                                            << at.x << "," << at.y;
        }
    }
    EXPECT_GE(looked, 5);
    // ... and its mark reaches over no other card's rank in its row.
    GameObject* outline = Obj("HintMark")->FindChild("Outline");
    ASSERT_TRUE(outline->ActiveInHierarchy());
    EXPECT_TRUE(BoxOf(*outline).Overlaps(hinted));
    for (const auto& c : hand->OwnCards) {
        if (c.get() != marked && inBackRow(c.get()) == backRow) {
            EXPECT_FALSE(BoxOf(*outline).Overlaps(RankCorner(*c))) << "the hint's mark over the rank of " << c->name;
        }
    }

    // A turn to lead: every card is playable (and stands out where playable cards are lifted);
    // with tap to lift the right-most card is lifted too.
    bool leading = false;
    for (int turn = 0; turn < 40 && !leading; ++turn) {
        ASSERT_TRUE(RunToUsersTurn());
        leading = hand->PlayableCards().size() == hand->OwnCards.size() && hand->OwnCards.size() > 1;
        if (!leading) {
            GameObject* card = hand->PlayableCards().front();
            harness->Press(hand->TouchPoint(*card));
            if (shape.tapToLift) {
                harness->Step();
                harness->Press(hand->TouchPoint(*card));
            }
            ASSERT_TRUE(harness->RunUntil([&] { return !hand->MyTurn; }, 5.0));
        }
    }
    ASSERT_TRUE(leading);
    if (shape.tapToLift) {
        GameObject* right = hand->OwnCards.front().get();
        for (const auto& c : hand->OwnCards) {
            right = c->Position().x > right->Position().x ? c.get() : right;
        }
        harness->Press(hand->TouchPoint(*right));
        EXPECT_EQ(hand->Chosen(), right);
    }
    harness->RunFor(0.5);
    expectClear("leading");
}

constexpr platform::Vec2 k16x9{1920, 1080};
constexpr platform::Vec2 k20x9{2400, 1080};
constexpr platform::Vec2 k4x3{1920, 1440};

INSTANTIATE_TEST_SUITE_P(
    ScreenShapesAndHands, HandLayout,
    testing::Values(Shape{"ThreeSeatsAt16x9", 3, k16x9, 0, false, false, false},
                    Shape{"FourSeatsAt16x9", 4, k16x9, 0, false, false, false},
                    Shape{"FiveSeatsAt16x9", 5, k16x9, 0, false, false, false},
                    Shape{"FourSeatsAt20x9", 4, k20x9, 0, false, false, false},
                    Shape{"ThreeSeatsAt4x3", 3, k4x3, 0, false, false, false},
                    Shape{"LargeCardsFourSeatsAt16x9", 4, k16x9, 0, true, false, false},
                    Shape{"LargeCardsThreeSeatsAt20x9", 3, k20x9, 0, true, false, false},
                    Shape{"LargeCardsFiveSeatsAt4x3", 5, k4x3, 0, true, false, false},
                    Shape{"LiftedPlayableThreeSeatsAt16x9", 3, k16x9, 0, false, true, false},
                    Shape{"LiftedPlayableLargeFourSeatsAt20x9", 4, k20x9, 0, true, true, false},
                    Shape{"TapToLiftFourSeatsAt16x9", 4, k16x9, 0, false, false, true},
                    Shape{"TapToLiftLargeFiveSeatsAt20x9", 5, k20x9, 0, true, false, true},
                    Shape{"TapToLiftEverythingThreeSeatsAt16x9", 3, k16x9, 0, true, true, true},
                    Shape{"PhoneThreeSeatsAt16x9", 3, k16x9, 1.0f / 3.0f, false, false, false},
                    Shape{"PhoneInTwoRowsThreeSeats", 3, k16x9, 0.25f, false, false, true},
                    Shape{"PhoneLargeFourSeatsAt20x9", 4, {2220, 1080}, 1.0f / 3.0f, true, true, false}),
    [](const testing::TestParamInfo<Shape>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace table_help
