#include "bots/level.hpp"
#include "match/first_match_tips.hpp"
#include "match/game_handler.hpp"
#include "match/last_trick.hpp"
#include "match/match_keeper.hpp"
#include "netplay/online_session.hpp"
#include "netplay/online_table.hpp"
#include "platform/core/tween.hpp"
#include "platform/services/random.hpp"
#include "platform/widgets/pop_in.hpp"
#include "platform/widgets/ui.hpp"
#include "platform/core/world.hpp"
#include "players/hint_advisor.hpp"
#include "players/key_selection_mark.hpp"
#include "players/lifted_card_mark.hpp"
#include "players/opponent_ai.hpp"
#include "players/player_controller.hpp"
#include "players/table_knowledge.hpp"
#include "profile/save_data.hpp"
#include "rules/card.hpp"
#include "scenes/card_table.hpp"
#include "scenes/how_to_play.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/services.hpp"
#include "scenes/ui_kit.hpp"
#include "state/daily_deal.hpp"
#include "state/game_manager.hpp"
#include "state/match_save.hpp"
#include "state/opponent_level.hpp"
#include "state/table_settings.hpp"
#include "table/seat_place_view.hpp"
#include "table/setup_table.hpp"
#include "table/single_card_info.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace scenes {

using namespace platform;
namespace pal = ui::palette;

namespace {

constexpr int kSeats = 5;
constexpr Vec2 kTableCentre{0.0f, 40.0f};
constexpr Vec2 kUserSeat{60.0f, -405.0f};
constexpr Vec2 kUserAvatar{-836.0f, -364.0f};
constexpr Vec2 kDiscardSpot{640.0f, -190.0f};
constexpr Vec2 kCardSize{120.0f, 160.0f};
constexpr Vec2 kNullCardSize{100.0f, 136.0f};
/// Size of the hand's cards with the larger-cards option, against the table's own.
constexpr float kLargeHandScale = 1.3f;
/// Where the pause panel rests off screen; it slides in to x = -341.
constexpr Vec2 kPauseRest{-1275.0f, 0.0f};

/// What tells the two card tables apart: their name, their table looks and who sits at them.
struct TableLook {
    const char* scene;
    int firstSkin;                                   // felt_N / bg_N, three in a row
    std::array<int, kSeats - 1> avatars;             // computer seats 1..4
    std::array<std::vector<std::string>, kSeats - 1> names;
};

const TableLook& ClassicLook() {
    static const TableLook look{
        "GamePlay_",
        0,
        {1, 2, 3, 4},
        {{{"Arlo", "Brisa", "Cato", "Dalia", "Emrys"},
          {"Fenna", "Gideon", "Hazel", "Ivo", "Juno"},
          {"Kestrel", "Lio", "Marta", "Nico", "Orla"},
          {"Pavel", "Quinn", "Rosa", "Soren", "Tilda"}}},
    };
    return look;
}

const TableLook& ClubLook() {
    static const TableLook look{
        "GamePlay_ 2",
        3,
        {5, 6, 7, 1},
        {{{"Ulla", "Vesna", "Wren", "Xavi", "Yara"},
          {"Zeno", "Anouk", "Bram", "Cosima", "Dario"},
          {"Elif", "Falk", "Greta", "Hugo", "Inez"},
          {"Jonah", "Katya", "Lorcan", "Mirela", "Nils"}}},
    };
    return look;
}

constexpr int kAvatarCount = 8;

/// The avatar the user's seat shows: the profile's, the first one for an id outside the list.
int UserAvatar() {
    const SaveData* profile = SaveData::Instance();
    const int id = profile != nullptr ? profile->ProfileImageId : 0;
    return id >= 0 && id < kAvatarCount ? id : 0;
}

/// The computer seats' avatars: the table's own, except that a seat whose face is the user's
/// takes the first face nobody at the table wears, so no two seats look alike.
std::array<int, kSeats - 1> ComputerAvatars(const TableLook& look, int user) {
    std::array<int, kSeats - 1> avatars = look.avatars;
    const auto taken = [&avatars, user](int id) {
        return id == user || std::find(avatars.begin(), avatars.end(), id) != avatars.end();
    };
    for (int& avatar : avatars) {
        if (avatar != user) {
            continue;
        }
        for (int id = 0; id < kAvatarCount; ++id) {
            if (!taken(id)) {
                avatar = id;
                break;
            }
        }
    }
    return avatars;
}

/// Seats in play, from the shared game state; the scene's own size (4) when none is chosen.
/// The first object called `name` in the tree below `o`, shown or hidden; null when none.
GameObject* FindInTree(GameObject* o, std::string_view name) {
    if (o->name == name) {
        return o;
    }
    for (GameObject* child : o->Children()) {
        if (GameObject* found = FindInTree(child, name)) {
            return found;
        }
    }
    return nullptr;
}

/// Whether the table opening now is the online table being played (seated or dealt).
bool OnlineTableWanted() {
    const netplay::OnlineSession::Phase phase = netplay::OnlineSession::Instance().State();
    return phase == netplay::OnlineSession::Phase::Seated || phase == netplay::OnlineSession::Phase::Playing ||
           phase == netplay::OnlineSession::Phase::Connecting;
}

int SeatsInPlay() { return SeatCount(GameManager::Instance()->Gameplayers); }

/// Places of the computer seats around the oval, in turn order (clockwise from the user),
/// spread for the number of seats in play; seats beyond it are switched off by the table.
std::array<Vec2, kSeats - 1> ComputerSeatPlaces(int seats) {
    switch (seats) {
        case 3: return {{{-470, 380}, {470, 380}, {0, 420}, {790, 60}}};
        case 5: return {{{-790, 60}, {-430, 400}, {430, 400}, {790, 60}}};
        default: return {{{-790, 60}, {0, 420}, {790, 60}, {430, 400}}};
    }
}



GameObject* Hidden(GameObject* object) {
    object->SetActive(false);
    return object;
}

/// The seat frame (ui/seat_frame, 260x300) drawn at this scale: its avatar circle (centre
/// 130,108, r 84), name band (y 208..248) and card-count pill (x 72..188, y 254..284) are
/// placed from the art's own coordinates, with the avatar circle on the seat's centre.
constexpr float kFrameScale = 0.85f;
constexpr Vec2 kFrameArt{260.0f, 300.0f};

/// A point of the frame art (x right, y down from its top-left) relative to the avatar centre.
constexpr Vec2 FramePoint(float artX, float artY) {
    return Vec2{(artX - 130.0f) * kFrameScale, (108.0f - artY) * kFrameScale};
}

/// The card-count pill of a seat whose portrait is centred on `seat`.
constexpr Vec2 kCountPillOffset = FramePoint(145, 269);
constexpr Vec2 kCountPillSize = Vec2{86, 30} * kFrameScale;

/// The spot in front of a seat, between the seat and the table centre, where its card lands;
/// drawn closer to the centre where a card there would cover the seat's card count.
Vec2 CardSpotFor(Vec2 seat) {
    const Vec2 pill = seat + kCountPillOffset;
    const auto covers = [&](Vec2 spot) {
        return std::abs(spot.x - pill.x) < (kCardSize.x + kCountPillSize.x) * 0.5f + 6.0f &&
               std::abs(spot.y - pill.y) < (kCardSize.y + kCountPillSize.y) * 0.5f + 6.0f;
    };
    float share = 0.42f;
    Vec2 spot = kTableCentre + (seat - kTableCentre) * share;
    while (covers(spot) && share > 0.0f) {
        share -= 0.01f;
        spot = kTableCentre + (seat - kTableCentre) * share;
    }
    return spot;
}

struct SeatParts {
    GameObject* shine = nullptr;
    Text* name = nullptr;
    Text* count = nullptr;
    GameObject* frame = nullptr;
};

void AddPlaceBadge(World& world, GameObject* frame, GameObject* seat) {
    const Vec2 size = Vec2{124, 38} * kFrameScale;
    GameObject* badge =
        Hidden(ui::Picture(world, frame, "Place", "", FramePoint(130, 269), size, Color::Hex(0x0B1428, 0.95f)));
    badge->GetComponent<Image>()->raycastTarget = false;
    auto* view = frame->AddComponent<SeatPlaceView>();
    view->seat = seat;
    view->badge = badge;
    view->label = ui::Label(world, badge, "PlaceText", {}, {0, 1}, size, 28, pal::Gold, TextAlign::Center, true);
}

/// Frame, portrait, turn ring, name and card count of one seat, centred on the portrait.
SeatParts SeatFrame(World& world, GameObject* parent, Vec2 position, std::string sprite) {
    SeatParts parts;
    GameObject* frame = ui::Rect(world, parent, "Avatar", position, {170, 170});
    ui::Picture(world, frame, "Frame", "ui/seat_frame", FramePoint(130, 150), kFrameArt * kFrameScale);
    ui::Picture(world, frame, "Picture", std::move(sprite), {0, 0}, Vec2{150, 150});
    // The turn ring lies on the rim of the portrait and spins while the seat is to play.
    parts.shine = Hidden(ui::Picture(world, frame, "MyShine", "ui/turn_ring", {0, 0}, {196, 196}, pal::Gold));
    // Drawn from 45 turns made once instead of rotated anew every frame.
    if (auto* ring = parts.shine->GetComponent<Image>()) {
        ring->turnStep = 8.0f;
    }
    parts.name = ui::OneLine(ui::Label(world, frame, "myname", "", FramePoint(130, 228), Vec2{210, 40} * kFrameScale,
                                       26, Color::White(), TextAlign::Center, true));
    // The count sits right of the pill's little card picture.
    GameObject* pill = ui::Rect(world, frame, "CardCount", FramePoint(145, 269), Vec2{86, 30} * kFrameScale);
    parts.count = ui::Label(world, pill, "RemainingcardsText", "0", {0, 0}, pill->sizeDelta, 24, pal::Navy,
                            TextAlign::Center, true);
    parts.count->shadow = false;
    parts.frame = frame;
    for (GameObject* child : frame->Children()) {
        if (auto* image = child->GetComponent<Image>()) {
            image->raycastTarget = false;
        }
    }
    return parts;
}

void BuildComputerSeat(World& world, GameObject* canvas, GameObject* pile, setupTable& table, int seat, Vec2 place,
                       const TableLook& look, int avatar) {
    GameObject* seatObject = ui::Rect(world, canvas, "Seat " + std::to_string(seat), place, {170, 170});
    auto* ai = seatObject->AddComponent<OpponentAI>();
    const auto index = static_cast<std::size_t>(seat - 1);
    ai->ProfileImageId = avatar;
    ai->RandomNames = look.names[index];
    const SeatParts parts = SeatFrame(world, seatObject, {0, 0}, "avatars/avatar_" + std::to_string(ai->ProfileImageId));
    ai->MyShine = parts.shine;
    ai->myname = parts.name;
    ai->RemainingcardsText = parts.count;
    AddPlaceBadge(world, parts.frame, seatObject);
    ai->MyKroshCollecterPlace = ui::Rect(world, seatObject, "KroshCollecter", {0, 0}, {120, 160});
    ai->mycardPlace = ui::Rect(world, pile, "CardPlace " + std::to_string(seat), CardSpotFor(place) - kTableCentre, kCardSize);
    table.AllPayers.emplace_back(seatObject);
}

/// The hint button above the user's portrait and the mark it lays on the hinted card, drawn over the hand.
void BuildHint(World& world, GameObject* canvas, playerController& hand) {
    Button* button = ui::Pin(ui::MakeButton(world, canvas, "HintButton", "ui/button_gold", kUserAvatar + Vec2{0, 176},
                                            {200, 84}, "HINT", 38),
                             {-1, -1});
    GameObject* layer = ui::Canvas(world, "HintCanvas", 5);
    const Vec2 card = kCardSize * hand.handCardScale;
    GameObject* mark = Hidden(ui::Rect(world, layer, "HintMark", {0, 0}, card));
    ui::Picture(world, mark, "Outline", "ui/card_outline", {0, 0}, card + Vec2{22, 22}, pal::Gold)
        ->GetComponent<Image>()
        ->raycastTarget = false;
    GameObject* tag = ui::Picture(world, mark, "Tag", "ui/button_gold", {0, card.y * 0.5f + 28.0f}, {130, 46});
    tag->GetComponent<Image>()->raycastTarget = false;
    ui::Label(world, tag, "Text", "HINT", {0, 2}, {120, 42}, 28, Color::White(), TextAlign::Center, true);
    GameObject* chosen = Hidden(ui::Picture(world, layer, "KeySelection", "ui/card_outline", {0, 0},
                                            card + Vec2{34, 34}, Color::Hex(0x4FC3F7)));
    chosen->GetComponent<Image>()->raycastTarget = false;
    auto* follow = layer->AddComponent<KeySelectionMark>();
    follow->hand = &hand;
    follow->mark = chosen;
    GameObject* liftTag = Hidden(ui::Picture(world, layer, "LiftedCardTag", "ui/button_gold", {0, 0}, {170, 50}));
    liftTag->GetComponent<Image>()->raycastTarget = false;
    auto* lifted = layer->AddComponent<LiftedCardMark>();
    lifted->hand = &hand;
    lifted->mark = liftTag;
    lifted->label = ui::Label(world, liftTag, "Text", "", {0, 2}, {160, 44}, 28, Color::White(), TextAlign::Center, true);
    auto* advisor = canvas->AddComponent<HintAdvisor>();
    advisor->hand = &hand;
    advisor->button = Hidden(&button->gameObject());
    advisor->mark = mark;
    const Ref<HintAdvisor> self(advisor);
    button->AddListener([self] {
        if (HintAdvisor* a = self.get()) {
            a->Ask();
        }
    });
}

void BuildUserSeat(World& world, GameObject* canvas, GameObject* pile, setupTable& table) {
    GameObject* seatObject = ui::Pin(ui::Rect(world, canvas, "Player", kUserSeat, {1500, 170}), {0, -1});
    seatObject->tag = "Player";
    auto* pc = seatObject->AddComponent<playerController>();
    pc->CanvasObj = canvas;
    pc->CardholderParent = ui::Rect(world, seatObject, "Hand", {0, 0}, {1500, 170});
    pc->MyCardPlace = ui::Rect(world, pile, "CardPlace 0", CardSpotFor({0, kUserSeat.y}) - kTableCentre, kCardSize);
    pc->MyKroshCollecterPlace = ui::Rect(world, seatObject, "KroshCollecter", {0, 0}, {120, 160});
    pc->colorhint = Color{0.36f, 0.36f, 0.40f, 1.0f};
    pc->handCardScale = TableSettings::LargeCards() ? kLargeHandScale : 1.0f;
    pc->liftPlayable = TableSettings::LiftPlayable();
    pc->tapToLift = TableSettings::TapToLift();
    pc->playOnlyCard = TableSettings::PlayOnlyCard();
    pc->keepClearOf = table.PilesPackedCards;

    // Avatar, name and count sit to the left of the hand, on the canvas (not under the seat, so
    // the hand's layout owns every child of the row).
    GameObject* info = ui::Pin(ui::Rect(world, canvas, "PlayerInfo", kUserAvatar, {170, 170}), {-1, -1});
    const SeatParts parts = SeatFrame(world, info, {0, 0}, "avatars/avatar_" + std::to_string(UserAvatar()));
    pc->MyShine = parts.shine;
    pc->MyNAme = parts.name;
    pc->remainingcardsText = parts.count;
    AddPlaceBadge(world, parts.frame, seatObject);
    table.AllPayers.emplace_back(seatObject);
    BuildHint(world, canvas, *pc);
}

void BuildDeck(World& world, GameObject* canvas, setupTable& table) {
    // The real deck waits out of sight until the deal hands it out.
    GameObject* deck = Hidden(ui::Rect(world, canvas, "Deck", kTableCentre, kCardSize));
    for (const rules::Card& face : rules::StandardDeck()) {
        const std::string key = rules::CardText(face);
        GameObject* card = ui::Picture(world, deck, key, TableSettings::CardSprite(key), {0, 0}, kCardSize);
        auto* info = card->AddComponent<SingleCardInfo>();
        info->Type = face.Type;
        info->Name = face.Name;
        info->power = face.power;
        table.cards.emplace_back(card);
    }
    // The face-down cards of the dealing animation, stacked at the table centre.
    GameObject* stack = ui::Rect(world, canvas, "DealingStack", kTableCentre, kNullCardSize);
    for (int i = 0; i < 52; ++i) {
        const float lift = static_cast<float>(i / 4) * 0.8f;
        GameObject* back = ui::Picture(world, stack, "Back " + std::to_string(i), "cards/back", {lift * 0.5f, lift},
                                       kNullCardSize);
        back->GetComponent<Image>()->raycastTarget = false;
        table.Nullcards.emplace_back(back);
    }
}

void BuildHud(World& world, GameObject* canvas, GameHandler& handler, const TableHost* host) {
    Button* pause = ui::Pin(ui::IconButton(world, canvas, "PauseButton", "icons/pause", {-880, 480}, 96), {-1, 1});
    Ref<GameHandler> h = &handler;
    if (host != nullptr && host->pause) {
        pause->AddListener(host->pause);
    } else {
        pause->AddListener([h] {
            if (h) {
                h->OpenPauseMenu();
            }
        });
    }
    if (host != nullptr && host->settings) {
        ui::Pin(ui::IconButton(world, canvas, "SettingsButton", "icons/settings", {-760, 480}, 96), {-1, 1})
            ->AddListener(host->settings);
    }

    // The computer players' level, under the prize: what this table is played against. It sits in
    // the top right corner, right of the top seats at every table size and above the right one.
    GameObject* level = ui::Pin(ui::Picture(world, canvas, "OpponentLevel", "ui/panel", {770, 400}, {340, 72},
                                            Color{0, 0, 0, 0.55f}),
                                {1, 1});
    ui::OneLine(ui::Label(world, level, "Caption", "OPPONENTS", {-88, 0}, {150, 40}, 22, pal::Muted,
                          TextAlign::Center, true));
    ui::OneLine(ui::Label(world, level, "Level", OpponentLevel::Caption(OpponentLevel::Current()), {82, 0},
                          {160, 56}, 34, pal::Gold, TextAlign::Center, true));

    if (host != nullptr) {
        // No coins are at stake: the host's title takes the prize's place.
        GameObject* plate = ui::Pin(ui::Picture(world, canvas, "HostTitle", "ui/panel", {760, 488}, {360, 88},
                                                Color{0, 0, 0, 0.55f}),
                                    {1, 1});
        ui::Label(world, plate, "Title", host->title, {0, 0}, {330, 70}, 40, pal::Gold, TextAlign::Center, true);
        return;
    }
    GameObject* pool = ui::Pin(
        ui::Picture(world, canvas, "PrizePool", "ui/panel", {760, 488}, {360, 88}, Color{0, 0, 0, 0.55f}), {1, 1});
    ui::Picture(world, pool, "Coin", "icons/coin", {-130, 0}, {64, 64});
    ui::Label(world, pool, "Caption", "PRIZE", {-40, 0}, {120, 60}, 26, pal::Muted, TextAlign::Center, true);
    handler.TotalBetAmount = ui::Label(world, pool, "TotalBetAmount", "0", {90, 0}, {170, 70}, 44, pal::Gold,
                                       TextAlign::Left, true);

    GameObject* stake = ui::Pin(ui::Rect(world, canvas, "Stake", {760, 424}, {300, 40}), {1, 1});
    ui::Label(world, stake, "BetCaption", "BET", {-125, 0}, {90, 40}, 24, pal::Muted, TextAlign::Right);
    handler.BetAmount = ui::Label(world, stake, "BetAmount", "0", {-20, 0}, {100, 40}, 26, Color::White(),
                                  TextAlign::Left, true);
    ui::Label(world, stake, "FirstCaption", "1ST", {65, 0}, {90, 40}, 24, pal::Muted, TextAlign::Right);
    handler.TotalPrizeFor1st = ui::Label(world, stake, "TotalPrizeFor1st", "0", {170, 0}, {100, 40}, 26,
                                         Color::White(), TextAlign::Left, true);
    // Nothing sets the bet these two labels are worked out from, so they could only ever show
    // 0: the row is kept (the match handler fills it) but not shown.
    stake->SetActive(false);
}

void BuildOverlay(World& world, GameHandler& handler, const char* scene, const TableHost* host) {
    GameObject* overlay = ui::Canvas(world, "Overlay", 10);
    Ref<GameHandler> h = &handler;

    handler.FadeBackground = Hidden(ui::Dim(world, overlay, 0.55f, "FadeBackground"));

    GameObject* banner = Hidden(ui::Picture(world, overlay, "KroshImage", "ui/banner_krosh", {0, 60}, {900, 320}));
    ui::Label(world, banner, "Text", "KROSH!", {0, 8}, {800, 200}, 130, Color::White(), TextAlign::Center, true);
    GameObject* taker = ui::Picture(world, banner, "Taker", "", {0, -200}, {760, 80}, Color::Hex(0x0B1428, 0.85f));
    taker->GetComponent<Image>()->raycastTarget = false;
    handler.KroshTaker = ui::Label(world, taker, "TakerText", {}, {0, 2}, {740, 72}, 44, pal::Cream, TextAlign::Center, true);
    // The cut slams in: the banner drops onto the darkened table and settles.
    AddPopIn(banner, {0.0f, 220.0f}, 0.3f);
    handler.KroshImage = banner;
    if (host != nullptr) {
        // The host has its own pause menu and answers the back key itself.
        handler.AnswersBackKey = false;
        return;
    }

    GameObject* pausePanel = ui::Panel(world, overlay, "GamePauseScreen", kPauseRest, {600, 760}, "Paused");
    pausePanel->offstage = true;
    handler.GamePauseScreen = pausePanel;
    Button* resume = ui::MakeButton(world, pausePanel, "Resume", "ui/button_green", {0, 150}, {420, 120}, "Resume");
    resume->AddListener([h] {
        if (h) {
            h->ClosePauseMenu();
        }
    });
    Button* home = ui::MakeButton(world, pausePanel, "Home", "ui/button_blue", {0, 0}, {420, 120}, "Home");
    Button* restart = ui::MakeButton(world, pausePanel, "Restart", "ui/button_red", {0, -150}, {420, 120}, "Restart");
    home->AddListener([h] {
        if (h) {
            h->AskGoHome();
        }
    });
    const std::string sceneName = scene;
    restart->AddListener([h, sceneName] {
        if (h) {
            h->AskRestart(sceneName);
        }
    });
    // Above the pause menu, below the result panel.
    handler.LeaveConfirm = ui::MakeConfirmDialog(world, "LeaveConfirm", "Are you sure?", "Yes", "No", 15);
    // How to play opens over the pause menu and closes back to it.
    HowToPlay* rules = BuildHowToPlayOverlay(world, overlay);
    handler.RulesPanel = rules->root;
    const Ref<HowToPlay> pager = rules;
    Button* learn = ui::MakeButton(world, pausePanel, "HowToPlay", "ui/button_gold", {0, -285}, {420, 100},
                                   "How to play", 40);
    learn->AddListener([h, pager] {
        if (h) {
            h->ButtonPressed();
        }
        if (HowToPlay* p = pager.get()) {
            p->Open();
        }
    });
}

/// The first-match tips: a box over the top of the table that takes no touch.
void BuildTips(World& world, playerController& hand) {
    GameObject* layer = ui::Canvas(world, "TipCanvas", 12);
    // Between the user's card spot and the hand: clear of every seat, the trick and the banners,
    // and raised above the hand where its cards may stand higher.
    constexpr float kTipY = -266.0f;
    GameObject* box = Hidden(ui::Picture(world, layer, "TipBox", "ui/panel", {-20, kTipY}, {1080, 82},
                                         Color::Hex(0x0B1428, 0.92f)));
    box->GetComponent<Image>()->raycastTarget = false;
    ui::Picture(world, box, "Icon", "icons/info", {-495, 0}, {56, 56})->GetComponent<Image>()->raycastTarget = false;
    auto* tips = layer->AddComponent<FirstMatchTips>();
    tips->box = box;
    tips->hand = &hand;
    tips->restY = kTipY;
    tips->label = ui::Label(world, box, "TipText", {}, {30, 0}, {980, 78}, 26, pal::Cream, TextAlign::Center, false);
}

/// The last trick's panel over the table, and the tap on the discard heap that opens it. The
/// panel takes no touch, so the tap that closes it still reaches the hand.
void BuildLastTrick(World& world, GameObject* heap) {
    GameObject* layer = ui::Canvas(world, "LastTrickCanvas", 8);
    GameObject* panel = Hidden(ui::Picture(world, layer, "LastTrickPanel", "ui/panel", {0, 70}, {1040, 400},
                                           Color::Hex(0x0B1428, 0.94f)));
    panel->GetComponent<Image>()->raycastTarget = false;
    ui::Label(world, panel, "Title", "LAST TRICK", {0, 160}, {600, 50}, 36, pal::Gold, TextAlign::Center, true);
    auto* view = layer->AddComponent<LastTrick>();
    view->panel = panel;
    for (std::size_t i = 0; i < LastTrick::kSlots; ++i) {
        GameObject* slot = ui::Rect(world, panel, "Slot" + std::to_string(i + 1), {0, -10}, {180, 260});
        GameObject* card = ui::Picture(world, slot, "Card", "cards/back", {0, 20}, kCardSize);
        card->GetComponent<Image>()->raycastTarget = false;
        view->slots[i] = slot;
        view->cards[i] = card->GetComponent<Image>();
        view->names[i] = ui::Label(world, slot, "Name", {}, {0, -100}, {180, 40}, 26, pal::Cream, TextAlign::Center, true);
        GameObject* mark = Hidden(ui::Picture(world, slot, "Highest", "ui/button_gold", {0, -142}, {180, 40}));
        mark->GetComponent<Image>()->raycastTarget = false;
        ui::Label(world, mark, "Text", "LEADS NEXT", {0, 2}, {170, 36}, 22, Color::White(), TextAlign::Center, true);
        view->marks[i] = mark;
    }
    auto* target = heap->AddComponent<Image>();
    target->color = Color{0, 0, 0, 0};
    const Ref<LastTrick> self(view);
    heap->AddComponent<Button>()->AddListener([self] {
        if (LastTrick* v = self.get()) {
            v->Toggle();
        }
    });
}

/// One column of the result panel: a badge, the avatar, the name and the amount.
void ResultSlot(World& world, GameObject* panel, const char* name, const char* badge, float x, Ref<Text>* nameLabel,
                Ref<Text>* amount, Ref<Image>* image, Color amountColor, bool withAmount) {
    GameObject* column = ui::Rect(world, panel, name, {x, 20}, {340, 460});
    ui::Picture(world, column, "Badge", badge, {0, 170}, {120, 120});
    // The seat frame at 0.8 of its art: portrait in its circle, the name in its band.
    ui::Picture(world, column, "Frame", "ui/result_frame", {0, 20}, {208, 240});
    *image = ui::Picture(world, column, "Avatar", "avatars/avatar_0", {0, 54}, {128, 128})->GetComponent<Image>();
    *nameLabel =
        ui::OneLine(ui::Label(world, column, "Name", "", {0, -42}, {176, 32}, 26, Color::White(), TextAlign::Center, true));
    if (!withAmount) {
        return;
    }
    GameObject* chip = ui::Picture(world, column, "Amount", "ui/panel_light", {0, -150}, {240, 70}, Color{0, 0, 0, 0.4f});
    ui::Picture(world, chip, "Coin", "icons/coin", {-82, 0}, {48, 48});
    *amount = ui::Label(world, chip, "Value", "", {22, 0}, {170, 64}, 40, amountColor, TextAlign::Center, true);
}

/// The user's own account on the result panel: the ribbon's title says how they did, a line
/// under it their place, coins and balance, and a row over the buttons their level, its bar, the
/// experience earned and, when a level was reached, a banner that pops in.
void BuildUserResult(World& world, GameObject* panel, GameHandler& handler) {
    if (GameObject* ribbon = panel->FindChild("Ribbon")) {
        handler.ResultHeadline = ribbon->FindChild("Title")->GetComponent<Text>();
    }
    handler.ResultDetail = ui::OneLine(
        ui::Label(world, panel, "ResultDetail", "", {0, 318}, {1200, 44}, 34, pal::Cream, TextAlign::Center, true), 0.6f);
    GameObject* row = ui::Rect(world, panel, "LevelRow", {0, -255}, {1240, 56});
    handler.ResultLevel =
        ui::OneLine(ui::Label(world, row, "LevelText", "", {-170, 0}, {400, 44}, 30, pal::Gold, TextAlign::Left, true), 0.6f);
    handler.ResultLevelBar = ui::MakeSlider(world, row, "LevelBar", {260, 0}, {400, 24});
    GameObject* banner = Hidden(ui::Picture(world, row, "LevelUpBanner", "ui/button_gold", {-500, 0}, {230, 58}));
    banner->GetComponent<Image>()->raycastTarget = false;
    handler.LevelUpLabel =
        ui::OneLine(ui::Label(world, banner, "Label", "", {0, 3}, {214, 48}, 26, Color::White(), TextAlign::Center, true), 0.5f);
    AddPopIn(banner, {0.0f, 60.0f}, 0.5f);
    handler.LevelUpBanner = banner;
}

void BuildResult(World& world, GameHandler& handler, const char* scene, TableHost* host) {
    GameObject* root = ui::Canvas(world, "ResultCanvas", 20);
    GameObject* panelRoot = Hidden(ui::Rect(world, root, "GameCompletePanel", {0, 0}, {kCanvasWidth, kCanvasHeight}));
    handler.GameCompletePanel = panelRoot;
    ui::Dim(world, panelRoot, 0.7f);
    GameObject* panel = ui::Panel(world, panelRoot, "Panel", {0, 10}, {1320, 880}, "Match Over");
    AddPopIn(panel, {0.0f, -120.0f}, 0.4f);

    ResultSlot(world, panel, "Winner1", "ui/rank_1", -420, &handler.Winner1Name, &handler.Winner1Amount,
               &handler.Winner1Image, pal::Green, host == nullptr);
    ResultSlot(world, panel, "Winner2", "ui/rank_2", 0, &handler.Winner2Name, &handler.Winner2Amount,
               &handler.Winner2Image, pal::Green, host == nullptr);
    ResultSlot(world, panel, "Dorrik", "ui/dorrik_badge", 420, &handler.DorrikName, &handler.DorrikAmount,
               &handler.DorrikImage, pal::Red, host == nullptr);
    // Under the Dorrik's amount; a host's result shows no amounts, so it sits under the seat.
    ui::Label(world, panel, "DorrikCaption", "DORRIK", {420, host != nullptr ? -95.0f : -210.0f}, {300, 50}, 30, pal::Red,
              TextAlign::Center, true);

    if (host != nullptr) {
        // A line under the title for the host's verdict, and the host's three ways on.
        host->verdict = ui::Label(world, panel, "Verdict", "", {0, 300}, {1200, 70}, 44, pal::Gold, TextAlign::Center, true);
        // In the room between the seats and the buttons, one line.
        host->replayNote = ui::OneLine(ui::Label(world, panel, "ReplayNote", "", {0, -170}, {1200, 50}, 30,
                                                 pal::Cream, TextAlign::Center, false),
                                       0.8f);
        ui::MakeButton(world, panel, "Leave", "ui/button_blue", {-420, -340}, {330, 110}, host->leaveCaption)
            ->AddListener(host->leave);
        ui::MakeButton(world, panel, "Replay", "ui/button_gold", {0, -340}, {330, 110}, "Replay")
            ->AddListener(host->replay);
        Button* next = ui::MakeButton(world, panel, "Next", "ui/button_green", {420, -340}, {330, 110},
                                      host->nextCaption);
        next->AddListener(host->next);
        next->gameObject().SetActive(false);
        host->nextButton = &next->gameObject();
        return;
    }
    BuildUserResult(world, panel, handler);
    Ref<GameHandler> h = &handler;
    Button* home = ui::MakeButton(world, panel, "Home", "ui/button_blue", {-420, -340}, {330, 110}, "Home");
    home->AddListener([h] {
        if (h) {
            h->GotoHomeScreen();
        }
    });
    Button* again = ui::MakeButton(world, panel, "PlayAgain", "ui/button_green", {420, -340}, {330, 110}, "Play Again");
    const std::string sceneName = scene;
    again->AddListener([h, sceneName] {
        if (h) {
            h->RestartGame(sceneName);
        }
    });
    Button* doubled = ui::MakeButton(world, panel, "DoubleRewardButton", "ui/button_gold", {0, -340}, {400, 110},
                                     "   2X Reward", 40);
    // The caption says what the video adds, once the prize is known.
    GameObject* caption = doubled->gameObject().FindChild("Label");
    caption->anchoredPosition = {40, 4};
    handler.DoubleRewardLabel = caption->GetComponent<Text>();
    ui::Picture(world, &doubled->gameObject(), "Video", "icons/video", {-140, 4}, {64, 64})
        ->GetComponent<Image>()
        ->raycastTarget = false;
    doubled->AddListener([h] {
        if (h) {
            h->ShowRewardedVideoForCoins();
        }
    });
    handler.DoubleRewardButton = Hidden(&doubled->gameObject());
}

void BuildTable(World& world, const TableLook& look, TableHost* host) {
    AddServices(world);
    // The daily deal is dealt from the day's seed: every player gets the same cards on that date.
    if (host == nullptr && DailyDeal::Armed() && PendingMatch::Get() == nullptr) {
        platform::Random::Seed(DailyDeal::SeedFor(DailyDeal::Date()));
    }
    const int seats = SeatsInPlay();

    GameObject* canvas = ui::Canvas(world, "Canvas", 0);
    // The canvas' own picture is the room around the table: it covers the screen, keeping its shape.
    canvas->stretch = {};
    canvas->cover = true;
    auto* bg = canvas->AddComponent<Image>();
    bg->sprite = "table/bg_" + std::to_string(look.firstSkin);
    bg->raycastTarget = false;
    GameObject* tableTop = ui::Picture(world, canvas, "Table", "table/felt_" + std::to_string(look.firstSkin),
                                       kTableCentre, {1540, 800});
    tableTop->GetComponent<Image>()->raycastTarget = false;

    GameObject* controller = world.Create("TableController");
    auto* table = controller->AddComponent<setupTable>();
    controller->AddComponent<TableKnowledge>();
    // An online table is the server's: nothing of it is kept here to be continued alone.
    const bool online = host == nullptr && look.scene == ClubLook().scene && OnlineTableWanted();
    if (!online) {
        controller->AddComponent<MatchKeeper>();
    }
    table->playersAmount = seats;
    table->Table = tableTop->GetComponent<Image>();
    table->Bg = bg;
    for (int i = 0; i < 3; ++i) {
        table->TableSkins.push_back("table/felt_" + std::to_string(look.firstSkin + i));
        table->bgSkins.push_back("table/bg_" + std::to_string(look.firstSkin + i));
    }

    GameObject* packed = ui::Rect(world, canvas, "PackedPile", kDiscardSpot, kCardSize);
    table->PackedPile = packed;
    GameObject* discard = Hidden(ui::Picture(world, packed, "PilesPackedCards", "cards/back", {0, 0}, kCardSize));
    discard->GetComponent<Image>()->raycastTarget = false;
    discard->localRotation = 12.0f;
    table->PilesPackedCards = discard;

    GameObject* handlerObject = world.Create("GameHandler");
    auto* handler = handlerObject->AddComponent<GameHandler>();
    for (int i = 0; i < kAvatarCount; ++i) {
        handler->ListOfProfileImages.push_back("avatars/avatar_" + std::to_string(i));
    }
    BuildHud(world, canvas, *handler, host);

    // Card spots of the trick, drawn over the seats.
    GameObject* pile = ui::Rect(world, canvas, "Pile", kTableCentre, {10, 10});
    BuildUserSeat(world, canvas, pile, *table);
    const auto places = ComputerSeatPlaces(seats);
    const auto avatars = ComputerAvatars(look, UserAvatar());
    for (int s = 1; s < kSeats; ++s) {
        const auto index = static_cast<std::size_t>(s - 1);
        BuildComputerSeat(world, canvas, pile, *table, s, places[index], look, avatars[index]);
    }
    pile->SetAsLastSibling();
    table->CurrentCardPlace = table->AllPayers.front()->GetComponent<playerController>()->MyCardPlace;
    BuildDeck(world, canvas, *table);
    BuildTips(world, *table->AllPayers.front()->GetComponent<playerController>());
    BuildLastTrick(world, packed);

    BuildOverlay(world, *handler, look.scene, host);
    BuildResult(world, *handler, look.scene, host);
    if (online) {
        // The server's table: its own level, and no new match here (a new table is found online).
        if (GameObject* label = canvas->FindChild("OpponentLevel/Level")) {
            const auto level = bots::ParseLevel(netplay::OnlineSession::Instance().Level());
            label->GetComponent<Text>()->text =
                OpponentLevel::Caption(OpponentLevel::FromBots(level.value_or(bots::Level::Medium)));
        }
        for (const char* name : {"PlayAgain", "Restart"}) {
            for (GameObject* root : world.Roots()) {
                if (GameObject* button = FindInTree(root, name)) {
                    button->SetActive(false);
                }
            }
        }
        auto* feed = world.Create("OnlineTable")->AddComponent<netplay::OnlineTable>();
        feed->StatusText = ui::OneLine(ui::Label(world, canvas, "OnlineStatus", "", {0, -170}, {900, 50}, 34,
                                                 pal::Gold),
                                       0.5f);
    }
}

}  // namespace

void BuildCardTable(World& world, TableHost* host) { BuildTable(world, ClassicLook(), host); }

void RegisterGamePlay() {
    World::RegisterScene(ClassicLook().scene, [](World& world) { BuildTable(world, ClassicLook(), nullptr); });
    World::RegisterScene(ClubLook().scene, [](World& world) { BuildTable(world, ClubLook(), nullptr); });
}

}  // namespace scenes
