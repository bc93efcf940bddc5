/*
 * Exercises the banners of the ad adapter: four corner places and one larger box, each held in its
 * own shared handle on the object that Ads() returns. A test opens a scene, makes a request on the
 * adapter or through the admanager facade, runs 0.6 s so that the load can finish, and then reads
 * the handle and its view. The corners share one test body driven by a table of member pointers,
 * and the box has a table of integer arguments. Handles are copied into locals where a banner must
 * still be inspected after the adapter has dropped it.
 */
#include "ads_fixture.hpp"

using namespace platform;

namespace ads_test {
namespace {

using CornerBanners = AdsFixture;
using BoxBanner = AdsFixture;

// Positions are measured from the centre of the canvas, so an edge lies half the canvas size away
// from zero.
constexpr float kHalfW = kCanvasWidth * 0.5f;
constexpr float kHalfH = kCanvasHeight * 0.5f;

TEST_F(CornerBanners, RequestingTwiceReplacesTheFirstBanner) {
    OpenScene(false);
    LogCapture log;
    Ads().reqBannerAdTopLeft();
    harness->RunFor(0.6);
    const auto first = Ads().bannerAdTopLeft;
    ASSERT_TRUE(first && first->IsShown());
    // A Ref and not a plain pointer, because the view is expected to be destroyed and the last
    // check needs something that then turns false by itself.
    const Ref<GameObject> firstView(&first->View()->gameObject());

    Ads().reqBannerAdTopLeft();
    // No frame has run since the second request, so hiding the old banner and starting the new
    // load both have to happen inside the call.
    EXPECT_FALSE(first->IsShown());
    EXPECT_NE(Ads().bannerAdTopLeft, first);
    EXPECT_TRUE(Ads().bannerAdTopLeft->IsLoading());
    harness->RunFor(0.6);
    EXPECT_TRUE(Ads().bannerAdTopLeft->IsShown());
    // Each finished load writes one line: one before the replacement and one after it. The capture
    // must therefore start before the first request.
    EXPECT_EQ(log.Count("Ad Loaded"), 2);
    EXPECT_FALSE(firstView);  // the replaced banner is released
}

// One row per corner. The member pointers let a single test body drive four separate sets of
// request, hide and handle members.
struct CornerCase {
    const char* name;
    void (AdmobAds::*request)();
    void (AdmobAds::*hide)();
    std::shared_ptr<BannerView> AdmobAds::*handle;
    Vec2 centre;
};

// gtest finds this by argument-dependent lookup and prints the row's name in a failure instead of
// the bytes of the struct.
void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

// The fixture is already a gtest test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CornerBannerPlaces : public AdsFixture, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(CornerBannerPlaces, ShowsAStandardBannerInItsCornerUntilHidden) {
    const CornerCase c = GetParam();
    OpenScene(false);
    (Ads().*c.request)();
    harness->RunFor(0.6);
    // This copy keeps the banner object alive after the hide call empties the adapter's handle;
    // the later IsShown check depends on it.
    const auto banner = Ads().*c.handle;
    ASSERT_TRUE(banner && banner->IsShown());
    EXPECT_EQ(banner->Size(), AdSize::Banner());
    const GameObject& view = banner->View()->gameObject();
    EXPECT_EQ(view.sizeDelta, (Vec2{640.0f, 100.0f}));
    EXPECT_EQ(view.anchoredPosition, c.centre);

    (Ads().*c.hide)();
    EXPECT_EQ(Ads().*c.handle, nullptr);
    EXPECT_FALSE(banner->IsShown());
    (Ads().*c.hide)();  // hiding an empty place does nothing
    EXPECT_EQ(Ads().*c.handle, nullptr);
}

// Each centre is a canvas corner moved inward by half of the 640 by 100 banner, so by 320 and 50:
// BottomLeft adds both, TopRight subtracts both. The names become part of the gtest test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Places, CornerBannerPlaces,
    ::testing::Values(
        CornerCase{"BottomLeft", &AdmobAds::reqBannerAdBottomLeft, &AdmobAds::hideBannerBottomLeft,
                   &AdmobAds::bannerAdBottomLeft, {-kHalfW + 320.0f, -kHalfH + 50.0f}},
        CornerCase{"BottomRight", &AdmobAds::reqBannerAdBottomRight, &AdmobAds::hideBannerBottomRight,
                   &AdmobAds::bannerAdBottomRight, {kHalfW - 320.0f, -kHalfH + 50.0f}},
        CornerCase{"TopLeft", &AdmobAds::reqBannerAdTopLeft, &AdmobAds::hideBannerTopLeft, &AdmobAds::bannerAdTopLeft,
                   {-kHalfW + 320.0f, kHalfH - 50.0f}},
        CornerCase{"TopRight", &AdmobAds::reqBannerAdTopRight, &AdmobAds::hideBannerTopRight,
                   &AdmobAds::bannerAdTopRight, {kHalfW - 320.0f, kHalfH - 50.0f}}),
    [](const ::testing::TestParamInfo<CornerCase>& param) { return std::string(param.param.name); });

TEST_F(CornerBanners, FailedLoadLogsTheNetworksMessage) {
    primary.failBannerLoads = true;
    OpenScene(false);
    LogCapture log;
    Ads().reqBannerAdBottomRight();
    harness->RunFor(0.6);
    // The prefix runs straight into the network's message with no space between, and the match
    // depends on that exact text.
    EXPECT_EQ(log.Count("couldnt load adNo fill"), 1);
    // The handle is dereferenced here: after a failed load the banner object is expected to stay
    // in place, merely not shown.
    EXPECT_FALSE(Ads().bannerAdBottomRight->IsShown());
}

TEST_F(CornerBanners, RemovingAdsHidesCornersKeepsTheBoxAndBlocksLaterRequests) {
    OpenScene(true);
    admanager& facade = *admanager::Instance();
    facade.showbannerTopLeft();
    facade.showbannerbottomRight();
    facade.showBoxBanner(2);
    harness->RunFor(0.6);
    // Copied before the removal, which empties both corner handles and would leave nothing to ask
    // whether the old banners are hidden.
    const auto topLeft = Ads().bannerAdTopLeft;
    const auto bottomRight = Ads().bannerAdBottomRight;
    ASSERT_TRUE(topLeft->IsShown() && bottomRight->IsShown() && Ads().BannerAdBox->IsShown());

    Ads().RemoveAds(true);
    EXPECT_EQ(Ads().bannerAdTopLeft, nullptr);
    EXPECT_EQ(Ads().bannerAdBottomRight, nullptr);
    EXPECT_FALSE(topLeft->IsShown());
    EXPECT_FALSE(bottomRight->IsShown());
    EXPECT_TRUE(Ads().BannerAdBox->IsShown());

    // A replaced box would be a different object, so comparing with this copy shows that the later
    // box request is dropped and not merely repeated.
    const auto box = Ads().BannerAdBox;
    facade.showbannerTopLeft();
    facade.showbannerTopRight();
    facade.showBoxBanner(1);
    harness->RunFor(0.6);
    EXPECT_EQ(Ads().bannerAdTopLeft, nullptr);
    EXPECT_EQ(Ads().bannerAdTopRight, nullptr);
    EXPECT_EQ(Ads().BannerAdBox, box);
    EXPECT_TRUE(box->IsShown());
}

TEST_F(CornerBanners, BannersSurviveASceneLoad) {
    OpenScene(true);
    Ads().reqBannerAdBottomLeft();
    harness->RunFor(0.6);
    // The same object is asked before and after the load, so a banner that was destroyed and
    // requested anew would not pass.
    const auto banner = Ads().bannerAdBottomLeft;
    world->LoadSceneNow("AdsTest");
    harness->Step(2);
    EXPECT_TRUE(banner->IsShown());
}

// One argument of showBoxBanner with the position the adapter stores and the place on screen that
// results. They are separate columns because two stored positions can share a place: CenterLeft
// and bottomleft both end at BottomLeft.
struct BoxCase {
    int argument;
    BannerBoxPos expected;
    AdScreenPosition place;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << "argument " << c.argument; }

class BoxBannerArgument : public AdsFixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxBannerArgument, PicksThePositionOfTheBoxBanner) {
    const BoxCase c = GetParam();
    OpenScene(true);
    admanager::Instance()->showBoxBanner(c.argument);
    // The stored position changes within the call itself; only loading and showing need the time
    // that follows.
    EXPECT_EQ(Ads().boxbannerpos, c.expected);
    harness->RunFor(0.6);
    ASSERT_TRUE(Ads().BannerAdBox && Ads().BannerAdBox->IsShown());
    EXPECT_EQ(Ads().BannerAdBox->Size(), AdSize::MediumRectangle());
    EXPECT_EQ(Ads().BannerAdBox->Position(), c.place);
    const GameObject& view = Ads().BannerAdBox->View()->gameObject();
    EXPECT_EQ(view.sizeDelta, (Vec2{600.0f, 500.0f}));
    // The expected value comes from AdBanner's own PlaceOf, so this checks that the view follows
    // that rule, not the arithmetic of the rule.
    EXPECT_EQ(view.anchoredPosition, AdBanner::PlaceOf({600.0f, 500.0f}, c.place));
}

// Arguments 0 and 1 store centre positions but are placed in the bottom corners, like 4 and 5. No
// row yields Center, which has a test of its own.
INSTANTIATE_TEST_SUITE_P(Arguments, BoxBannerArgument,
                         ::testing::Values(BoxCase{0, BannerBoxPos::CenterLeft, AdScreenPosition::BottomLeft},
                                           BoxCase{1, BannerBoxPos::CenterRight, AdScreenPosition::BottomRight},
                                           BoxCase{2, BannerBoxPos::Top, AdScreenPosition::Top},
                                           BoxCase{3, BannerBoxPos::Bottom, AdScreenPosition::Bottom},
                                           BoxCase{4, BannerBoxPos::bottomleft, AdScreenPosition::BottomLeft},
                                           BoxCase{5, BannerBoxPos::bottomRight, AdScreenPosition::BottomRight},
                                           BoxCase{6, BannerBoxPos::TopLeft, AdScreenPosition::TopLeft},
                                           BoxCase{7, BannerBoxPos::TopRight, AdScreenPosition::TopRight}),
                         [](const ::testing::TestParamInfo<BoxCase>& p) {
                             return "Argument" + std::to_string(p.param.argument);
                         });

TEST_F(BoxBanner, UnknownArgumentKeepsThePreviousPosition) {
    OpenScene(true);
    admanager::Instance()->showBoxBanner(6);
    harness->RunFor(0.6);
    const auto first = Ads().BannerAdBox;
    // 8 is one past the last argument in the table. The call still makes a new banner, at the
    // TopLeft position that argument 6 left behind.
    admanager::Instance()->showBoxBanner(8);
    EXPECT_EQ(Ads().boxbannerpos, BannerBoxPos::TopLeft);
    EXPECT_NE(Ads().BannerAdBox, first);
    EXPECT_EQ(Ads().BannerAdBox->Position(), AdScreenPosition::TopLeft);
}

TEST_F(BoxBanner, CentreComesFromTheAdaptersOwnSetting) {
    OpenScene(true);
    // Arguments 0 to 7 do not lead to Center, so the field is written by hand and the request goes
    // straight to the adapter.
    Ads().boxbannerpos = BannerBoxPos::Center;
    Ads().reqBannerAdBox();
    EXPECT_EQ(Ads().BannerAdBox->Position(), AdScreenPosition::Center);
    admanager::Instance()->hideBoxBanner();
    EXPECT_EQ(Ads().BannerAdBox, nullptr);
}

}  // namespace
}  // namespace ads_test
