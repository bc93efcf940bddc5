/*
 * Builds the two small games of the main menu, the Hi-Lo card game and the free prize wheel. For
 * Hi-Lo it makes a stake view and a play view, the whole deck as hidden cards and two result
 * banners, and hands them all to a HiLoGame that lives outside the screen. For the wheel it places
 * trigger areas around the rim and a needle that does not turn with them, joined by SpinnerScript
 * and NeddleScript. Two animators, each with a trigger called "close", then show the prize and put
 * everything away.
 */
#include "menu/orvex_main_menu.hpp"
#include "minigames/hi_lo_game.hpp"
#include "minigames/neddle_script.hpp"
#include "minigames/spinner_script.hpp"
#include "platform/core/physics2d.hpp"
#include "platform/core/tween.hpp"
#include "scenes/main_menu_parts.hpp"
#include "scenes/main_menu_views.hpp"
#include "scenes/ui_kit.hpp"
#include "state/table_settings.hpp"
#include "table/single_card_info.hpp"

#include <array>
#include <cmath>
#include <string>

namespace scenes::main_menu {

using namespace platform;
namespace pal = ui::palette;

namespace {

constexpr Vec2 kCardSize{200, 280};
constexpr std::array<CardType, 4> kSuits = {CardType::spade, CardType::club, CardType::Diamond, CardType::heart};
/// Ranks from the weakest up; a card's `power` is its place here plus 2 (two = 2, ace = 14).
constexpr std::array<CardName, 13> kRanksUp = {CardName::two,  CardName::three, CardName::four, CardName::five,
                                               CardName::six,  CardName::seven, CardName::eight, CardName::nine,
                                               CardName::ten,  CardName::j,     CardName::q,     CardName::k,
                                               CardName::A};

/// Prize tags of the wheel's segments, clockwise from the top.
constexpr std::array<const char*, 10> kWheelPrizes = {"50", "500", "100", "700", "150", "1000", "300", "800", "600",
                                                       "900"};
constexpr float kWheelScale = 0.75f;
constexpr float kSegmentLabelRadius = 235.0f;
// Where the wheel's base starts and where closing sends it back to. The base is 800 high, so its
// upper edge is then at -1150 + 400 = -750.
constexpr Vec2 kSpinnerBaseHidden{0, -1150};

// Returns the label of the value and not the box, since the number is the part that changes during
// play.
Text* Counter(World& world, GameObject* parent, std::string name, std::string caption, Vec2 position) {
    GameObject* box = ui::Picture(world, parent, name, "", position, {300, 120}, kBoxColour);
    Caption(world, box, "Caption", std::move(caption), {0, 30}, {280, 36}, 26, pal::Muted);
    return Caption(world, box, "Value", "0", {0, -16}, {280, 60}, 48, pal::Gold);
}

/// A result banner with its message and the play-again button.
GameObject* Banner(World& world, GameObject* parent, std::string name, Color colour, std::string message,
                   std::string buttonLabel, HiLoGame& game, Text** messageLabel) {
    // Narrow enough to leave the guess buttons' captions clear on the right.
    GameObject* banner = ui::Rect(world, parent, name, {0, -250}, {820, 260});
    ui::Picture(world, banner, "Back", "", {0, 40}, {800, 110}, colour);
    Text* text = Caption(world, banner, "Message", std::move(message), {0, 40}, {770, 80}, 42, Color::White());
    // The caller passes null when the message never has to change, as for the lost game.
    if (messageLabel != nullptr) {
        *messageLabel = text;
    }
    ActionButton(world, banner, name + "Again", "ui/button_green", {0, -80}, {380, 100}, std::move(buttonLabel), 40,
                 [&game] { game.ResetMiniGame(); });
    banner->SetActive(false);
    return banner;
}

}  // namespace

void BuildHiLo(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    // The game lives outside its screen, so a card still moving when the screen closes
    // lands and the game goes on when the screen opens again.
    GameObject* controller = world.Create("HiLoController", canvas);
    auto* game = controller->AddComponent<HiLoGame>();

    GameObject* panel = Dialog(world, canvas, "MiniGameScreen", {1500, 920}, "HI-LO", 0.4f);
    menu.MiniGameScreen = panel->Parent();
    // Runs whenever the screen is shown, and lets the game catch up with what happened while it
    // was closed.
    panel->Parent()->AddComponent<OnShown>()->action = [game] { game->OnScreenOpened(); };
    CloseButton(world, panel, "CloseHiLo", [&menu] { menu.closeMinigameScreen(); });

    // Stake view.
    GameObject* setup = ui::Rect(world, panel, "SettingUpGameShow", {0, 0}, {1400, 800});
    game->SettingUpGameShow = setup;
    Decoration(world, setup, "FanA", "cards/back", {-470, 60}, kCardSize);
    Decoration(world, setup, "FanB", "cards/AH", {470, 60}, kCardSize);
    Caption(world, setup, "Rules", "Guess five cards in a row: is the next one higher or lower? Win five times your stake!",
            {0, 250}, {1100, 100}, 36, pal::Cream, TextAlign::Center, false);
    Caption(world, setup, "StakeCaption", "YOUR STAKE", {0, 140}, {600, 50}, 36, pal::Gold);
    InputField* input = ui::MakeInput(world, setup, "StakeInput", {0, 50}, {520, 110}, "Type your stake", 11);
    input->numeric = true;
    // The two callbacks below drop the string they are given, so the game needs the field itself
    // to get at the stake.
    game->betAmountInput = input;
    input->onValueChanged.emplace_back([game](const std::string&) { game->onBetAmountchange(); });
    input->onSubmit.emplace_back([game](const std::string&) { game->StartMiniGame(); });
    game->BalanceHint = Caption(world, setup, "HiLoBalance", "A whole number of coins, 0 up to what you hold", {0, -45},
                                {900, 40}, 30, pal::Cream, TextAlign::Center, false);
    ActionButton(world, setup, "StartHiLoButton", "ui/button_green", {0, -190}, {420, 110}, "START", 48,
                 [game] { game->StartMiniGame(); });

    // Play view.
    GameObject* play = ui::Rect(world, panel, "GamePlayShow", {0, 0}, {1400, 800});
    game->GamePlayShow = play;
    game->BetAmountInGame = Counter(world, play, "StakeBox", "STAKE", {-400, 250});
    game->WinningAmountInGame = Counter(world, play, "WinBox", "WIN", {0, 250});
    game->RemainingTurnsInGame = Counter(world, play, "TurnsBox", "GUESSES LEFT", {400, 250});

    // The frame is 16 larger than a card both ways, so 8 units of it show around a card lying in
    // the slot.
    Decoration(world, play, "Slot1", "", {-160, 10}, {kCardSize.x + 16, kCardSize.y + 16}, Color::Hex(0x0B1428, 0.6f));
    Decoration(world, play, "Slot2", "cards/back", {160, 10}, kCardSize);
    // Empty holders at the same places as the two slots. They are made later and so lie above
    // them: a face shown in card2 hides the card back underneath.
    GameObject* spot1 = ui::Rect(world, play, "card1", {-160, 10}, kCardSize);
    GameObject* spot2 = ui::Rect(world, play, "card2", {160, 10}, kCardSize);
    game->card1 = spot1;
    game->card2 = spot2;
    Caption(world, play, "Question", "Higher or lower than this card?", {-500, 10}, {300, 140}, 34, pal::Cream,
            TextAlign::Center, false);

    // The argument is the guess: 1 for higher here, 0 for lower below.
    Button* higher = ActionButton(world, play, "HigherButton", "ui/hilo_hi", {520, 80}, {150, 150}, {}, 40,
                                  [game] { game->GuessHighLow(1); });
    Caption(world, &higher->gameObject(), "Caption", "HIGHER", {0, -98}, {220, 40}, 30);
    Button* lower = ActionButton(world, play, "LowerButton", "ui/hilo_lo", {520, -130}, {150, 150}, {}, 40,
                                 [game] { game->GuessHighLow(0); });
    Caption(world, &lower->gameObject(), "Caption", "LOWER", {0, -98}, {220, 40}, 30);

    // Makes all 4 * 13 = 52 faces once and leaves them inactive, so a round only has to pick cards
    // and show them. They are added suit by suit, so the ace of spades is at index 12 and the two
    // of hearts at index 39.
    for (CardType suit : kSuits) {
        // Starts again at 2 for each suit, so equal ranks have equal power in every suit: a ten is
        // 10 and a jack 11. It depends on the order of kRanksUp.
        int power = 2;
        for (CardName rank : kRanksUp) {
            const std::string face = std::string(CardRankKey(rank)) + CardSuitKey(suit);
            GameObject* card =
                ui::Picture(world, spot2, "cards/" + face, TableSettings::CardSprite(face), {0, 0}, kCardSize);
            card->GetComponent<Image>()->raycastTarget = false;
            auto* info = card->AddComponent<SingleCardInfo>();
            info->Type = suit;
            info->Name = rank;
            info->power = power++;
            card->SetActive(false);
            game->Cards.emplace_back(info);
        }
    }

    Text* wonText = nullptr;
    game->GameWonShow =
        Banner(world, play, "GameWonShow", Color::Hex(0x2E8B3E, 0.95f), "You won!", "PLAY AGAIN", *game, &wonText);
    game->GameWonText = wonText;
    game->GameLostShow = Banner(world, play, "GameLostShow", Color::Hex(0xB03030, 0.95f),
                                "Wrong guess, the stake is gone.", "TRY AGAIN", *game, nullptr);
}

void BuildSpinWheel(World& world, GameObject* canvas, Orvex_MainMenu& menu) {
    GameObject* screen = ui::Rect(world, canvas, "SpinnerFreeScreen", {0, 0}, {kCanvasWidth, kCanvasHeight});
    menu.SpinnerFreeScreen = screen;
    ui::Dim(world, screen, 0.45f);

    GameObject* ribbon = Decoration(world, screen, "TitleRibbon", "ui/ribbon", {0, 462}, {760, 130});
    Caption(world, ribbon, "Title", "FREE SPIN", {0, 8}, {600, 90}, 56, Color::White());
    ui::IconButton(world, screen, "CloseSpinner", "icons/close", {500, 462}, 100)
        ->AddListener([&menu] { menu.closeSSpinerScreen(); });

    GameObject* base = ui::Rect(world, screen, "SpinnerBase", kSpinnerBaseHidden, {800, 800});
    GameObject* holder = ui::Rect(world, base, "WheelHolder", {0, 0}, {800, 800});
    // The scale is on the holder, so wheel, needle and SPIN button shrink together, the wheel from
    // 700 to 525. Everything inside can go on using unscaled positions, and the base is free to
    // slide.
    holder->localScale = {kWheelScale, kWheelScale};
    GameObject* wheel = Decoration(world, holder, "InnerSpinner", "ui/wheel", {0, 0}, {700, 700});
    auto* spinner = wheel->AddComponent<SpinnerScript>();
    spinner->InnerSpinner = wheel;
    spinner->SpinnerBase = base;

    // Each segment's trigger area sits on the rim, under the needle's spot when the segment
    // is at the top; neighbouring areas overlap a little, so the needle always meets one.
    const float rim = NeddleScript::kSpot.y;
    // Neighbouring centres are 36 degrees apart, so half the distance between them is rim * sin(18
    // degrees). The extra 2 makes two areas overlap by 4. With a rim of 300, the distance would be
    // 185.4 and each radius 94.7. Both this line and the 36 below assume ten segments.
    const float segmentRadius = rim * std::sin(3.14159265f / 10.0f) + 2.0f;
    for (std::size_t i = 0; i < kWheelPrizes.size(); ++i) {
        const float degrees = 36.0f * static_cast<float>(i);
        const float radians = degrees * 3.14159265f / 180.0f;
        // Sine for x and cosine for y make the angle start at the top and run clockwise. Segment 0
        // is at (0, 235), segment 1 at about (138, 190) and segment 5 at the bottom, (0, -235).
        GameObject* segment = ui::Rect(world, wheel, std::string("Segment") + kWheelPrizes[i],
                                       {kSegmentLabelRadius * std::sin(radians), kSegmentLabelRadius * std::cos(radians)},
                                       {150, 70});
        // Positive angles turn the other way, so the minus keeps the top of each label pointing
        // outwards.
        segment->localRotation = -degrees;
        // The tag is the same string as the visible label, so the prize that is read and the prize
        // that is seen come from one entry.
        segment->tag = kWheelPrizes[i];
        auto* area = segment->AddComponent<Collider2D>();
        // The offset turns with the segment, so it always points outwards and moves the centre
        // from the label's radius to the rim.
        area->offset = {0, rim - kSegmentLabelRadius};
        area->radius = segmentRadius;
        Caption(world, segment, "Label", kWheelPrizes[i], {0, 0}, {150, 70}, 50, Color::White());
    }

    // A child of the holder and not of the wheel, so it stays in place while the wheel turns. The
    // holder and the wheel share their centre, which is why kSpot also serves as the rim radius
    // above.
    GameObject* needle = Decoration(world, holder, "Needle", "ui/needle", NeddleScript::kSpot, {84, 134});
    auto* needleArea = needle->AddComponent<Collider2D>();
    needleArea->radius = 8.0f;
    auto* neddle = needle->AddComponent<NeddleScript>();
    neddle->spinner = spinner;

    ActionButton(world, holder, "SpinNowButton", "ui/round_button", {0, 0}, {170, 170}, "SPIN", 44,
                 [spinner] { spinner->SpinNow(); });

    // The prize, with the collect control, appears on the "close" trigger once the needle has read it.
    GameObject* prize = ui::Rect(world, screen, "PrizePanel", {0, 210}, {900, 320});
    Caption(world, prize, "YouWon", "YOU WON", {0, 120}, {600, 50}, 40, pal::Cream);
    Decoration(world, prize, "PrizeCoin", "icons/coin", {-150, 40}, {90, 90});
    spinner->SpinPrize = Caption(world, prize, "SpinPrize", "0", {40, 40}, {300, 110}, 96, pal::Gold);
    Button* collect = ui::MakeButton(world, prize, "CollectButton", "ui/button_green", {0, -95}, {440, 120});
    Caption(world, &collect->gameObject(), "Label", "COLLECT", {0, 18}, {400, 56}, 44, Color::White());
    Decoration(world, &collect->gameObject(), "Coin", "icons/coin", {-46, -30}, {34, 34});
    spinner->SpinPrize2 = Caption(world, &collect->gameObject(), "SpinPrize2", "0", {30, -30}, {120, 40}, 30, pal::Cream);
    const Ref<Button> collectRef(collect);
    collect->AddListener([spinner, collectRef, &menu] {
        // One collect per spin: the control stays off until the next prize is shown.
        if (Button* b = collectRef.get()) {
            // Switched off before the prize is collected, so a second click cannot collect it
            // again while the screen is closing.
            b->interactable = false;
        }
        spinner->CollectPrize();
        menu.closeSSpinerScreen();
    });
    auto* prizeAnimator = prize->AddComponent<Animator>();
    const Ref<GameObject> prizeRef(prize);
    // Despite its name, this trigger shows the prize. It sets the scale back to 0.6 each time,
    // because the last showing left it at 1 and there would be nothing to animate. The button is
    // made usable again here, ready for one collect.
    prizeAnimator->AddTrigger("close", [prizeRef, collectRef] {
        GameObject* p = prizeRef.get();
        if (p == nullptr) {
            return;
        }
        p->SetActive(true);
        p->localScale = {0.6f, 0.6f};
        p->world().tweens().Scale(*p, {1.0f, 1.0f}, 0.35f).SetEase(Ease::OutBack);
        if (Button* b = collectRef.get()) {
            b->interactable = true;
        }
    });
    spinner->closeButton = prizeAnimator;
    prize->SetActive(false);

    // Closing drops the wheel out of sight and puts the prize away.
    auto* screenAnimator = screen->AddComponent<Animator>();
    const Ref<GameObject> baseRef(base);
    // Each object is checked on its own, so the prize is still hidden if the base has gone. The
    // base slides away in 0.3 seconds, while the prize disappears at once.
    screenAnimator->AddTrigger("close", [baseRef, prizeRef] {
        if (GameObject* b = baseRef.get()) {
            b->world().tweens().AnchorPos(*b, kSpinnerBaseHidden, 0.3f);
        }
        if (GameObject* p = prizeRef.get()) {
            p->SetActive(false);
        }
    });
    menu.Spinner = screenAnimator;
    // Done last, when all the parts are in place, so the wheel stays hidden until it is opened.
    screen->SetActive(false);
}

}  // namespace scenes::main_menu
