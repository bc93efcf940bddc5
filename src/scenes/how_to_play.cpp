/*
 * Draws the eight illustrated rule pages and lets the player turn them. BuildHowToPlayPages walks
 * the table returned by Pages, creates a heading, an art area and a text for each entry, and calls
 * the entry's own drawing function to fill the art. The HowToPlay component on the panel then
 * keeps one page active: buttons, arrow keys and swipes end in ShowPage, which limits the index
 * and has Refresh switch the pages, dots and buttons. Update goes back to the first page whenever
 * the panel comes into view.
 */
#include "scenes/how_to_play.hpp"

#include "platform/core/input.hpp"
#include "scenes/ui_kit.hpp"
#include "state/table_settings.hpp"

#include <array>
#include <cmath>
#include <string>

namespace scenes {

using namespace platform;
namespace pal = ui::palette;

namespace {

constexpr Vec2 kCard{120.0f, 160.0f};
// Marks what can't be used: the cards that may not be played in FollowArt and the locked steps in
// ModesArt.
constexpr Color kDimmed{0.36f, 0.36f, 0.40f, 1.0f};
// Relative to the middle of the page. The art area is 360 high, so it spans y -80 to 280 and fits
// between the heading, whose lower edge is at 325 - 28 = 297, and the text, whose upper edge is at
// -185 + 75 = -110.
constexpr Vec2 kArtCentre{0.0f, 100.0f};

GameObject* Art(World& world, GameObject* parent, std::string name, std::string sprite, Vec2 position, Vec2 size,
                Color colour = Color::White()) {
    GameObject* o = ui::Picture(world, parent, std::move(name), std::move(sprite), position, size, colour);
    // The art is for display only, so it is kept out of pointer hit testing and can't catch a
    // press.
    o->GetComponent<Image>()->raycastTarget = false;
    return o;
}

// The key serves twice, as the object's name and as the card to look up. For a card back, DealArt
// and DiscardArt pass a key that names no card and then overwrite the sprite on the returned
// object.
GameObject* Card(World& world, GameObject* parent, const char* key, Vec2 position, float rotation = 0.0f,
                 Color colour = Color::White()) {
    GameObject* card = Art(world, parent, key, TableSettings::CardSprite(key), position, kCard, colour);
    card->localRotation = rotation;
    return card;
}

Text* Note(World& world, GameObject* parent, std::string name, std::string text, Vec2 position, float width = 420.0f,
           Color colour = pal::Gold) {
    return ui::Label(world, parent, std::move(name), std::move(text), position, {width, 40}, 28, colour,
                     TextAlign::Center, true);
}

/// A player: the portrait in its ring, with a caption under it.
GameObject* Seat(World& world, GameObject* parent, std::string name, int avatar, Vec2 position) {
    // The portrait is 20 units smaller than the ring, which leaves a rim of 10 units all round.
    // Captions are placed by the callers, with a Note of their own.
    GameObject* seat = ui::Rect(world, parent, std::move(name), position, {120, 120});
    Art(world, seat, "Ring", "ui/round_button", {0, 0}, {124, 124});
    Art(world, seat, "Picture", "avatars/avatar_" + std::to_string(avatar), {0, 0}, {104, 104});
    return seat;
}

void DealArt(World& world, GameObject* art) {
    Art(world, art, "Felt", "table/felt_0", {0, 0}, {900, 360});
    const std::array<Vec2, 3> stacks{{{-300, 30}, {0, 60}, {300, 30}}};
    for (std::size_t s = 0; s < stacks.size(); ++s) {
        for (int i = 0; i < 4; ++i) {
            // Fans each stack out: i = 0 to 3 gives x offsets of -20, -6, 8 and 22 and rotations
            // of -6, -2, 2 and 6, so the four backs stay visible as separate cards.
            Card(world, art, "back", stacks[s] + Vec2{static_cast<float>(i) * 14.0f - 20.0f, 0}, static_cast<float>(i * 4 - 6))
                ->GetComponent<Image>()
                ->sprite = "cards/back";
        }
    }
    Art(world, art, "Glow", "ui/glow", {0, -70}, {300, 300}, Color::Hex(0xFCC15A, 0.8f));
    Card(world, art, "AS", {0, -70});
    Note(world, art, "Opens", "OPENS THE MATCH", {290, -74}, 380);
}

void FollowArt(World& world, GameObject* art) {
    Art(world, art, "Felt", "table/felt_0", {0, 30}, {900, 300});
    Card(world, art, "9H", {0, 90});
    Note(world, art, "Led", "LED SUIT: HEARTS", {270, 90}, 380);
    const std::array<const char*, 6> hand{"KS", "5S", "QH", "7H", "10C", "3D"};
    for (std::size_t i = 0; i < hand.size(); ++i) {
        // The suit is the last character of the key. Counting from the end matters because "10C"
        // has three characters while the others have two.
        const bool heart = hand[i][std::string(hand[i]).size() - 1] == 'H';
        // Centres the six cards: subtracting 2.5 puts them at x -275, -165, -55, 55, 165 and 275.
        // A hand of another size needs another middle value.
        const float x = (static_cast<float>(i) - 2.5f) * 110.0f;
        if (heart) {
            // Shares the lifted card's centre and is 16 units larger each way, so 8 units of gold
            // show on each side. It is added before the card so that the card comes on top.
            Art(world, art, std::string("Outline") + hand[i], "ui/card_outline", {x, -110}, kCard + Vec2{16, 16},
                pal::Gold);
        }
        // Hearts sit 20 units higher and keep their full colour, matching what the page text says
        // about playable cards.
        Card(world, art, hand[i], {x, heart ? -110.0f : -130.0f}, 0.0f, heart ? Color::White() : kDimmed);
    }
}

// The cards must agree with the captions: of the three diamonds the king is highest, so "HIGHEST
// DIAMOND" and the seat that picks up the pile share its x of -150.
void KroshArt(World& world, GameObject* art) {
    Art(world, art, "Felt", "table/felt_0", {0, 0}, {900, 360});
    Card(world, art, "10D", {-270, 70}, -6.0f);
    Card(world, art, "KD", {-150, 80}, 4.0f);
    Card(world, art, "4D", {-30, 70}, -3.0f);
    Card(world, art, "8S", {90, 80}, 10.0f);
    Note(world, art, "Cut", "A SPADE: KROSH!", {300, 80}, 300, Color::Hex(0xFF6B6B));
    Note(world, art, "Highest", "HIGHEST DIAMOND", {-150, -30}, 400);
    Seat(world, art, "Taker", 2, {-150, -110});
    Note(world, art, "Takes", "PICKS UP ALL 4 CARDS", {140, -110}, 420, Color::White());
}

void DiscardArt(World& world, GameObject* art) {
    Art(world, art, "Felt", "table/felt_0", {0, 0}, {900, 360});
    const std::array<const char*, 4> trick{"4C", "JC", "9C", "2C"};
    for (std::size_t i = 0; i < trick.size(); ++i) {
        const float x = -300.0f + static_cast<float>(i) * 130.0f;
        // Index 1 is the jack, the highest club in this trick. The "LEADS NEXT" note below uses
        // the same x, -300 + 130 = -170, so both must move if the winning card changes.
        if (i == 1) {
            Art(world, art, "Glow", "ui/glow", {x, 40}, {260, 260}, Color::Hex(0xFCC15A, 0.8f));
        }
        // The index is made signed before the arithmetic. With an unsigned i, i * 3 - 4 would wrap
        // round to a huge value for i = 0 and 1 instead of giving -4 and -1.
        Card(world, art, trick[i], {x, 40}, static_cast<float>(static_cast<int>(i) * 3 - 4));
    }
    Note(world, art, "Leads", "LEADS NEXT", {-170, -80}, 240);
    Note(world, art, "Arrow", "\u2192", {170, 40}, 80, Color::White());
    // "Heap" is just the object's name here; the sprite looked up from it is replaced by the card
    // back on the next line.
    GameObject* heap = Card(world, art, "Heap", {300, 40}, 12.0f);
    heap->GetComponent<Image>()->sprite = "cards/back";
    Note(world, art, "Discards", "DISCARDS", {300, -80}, 240, Color::White());
}

void LeaveArt(World& world, GameObject* art) {
    Art(world, art, "Felt", "table/felt_0", {0, 0}, {900, 360});
    Seat(world, art, "Out", 3, {-220, 40});
    Note(world, art, "OutCaption", "NO CARDS LEFT: OUT", {-220, -60}, 420);
    Seat(world, art, "Left", 5, {220, 40});
    Note(world, art, "OnCaption", "7 CARDS: PLAYS ON", {220, -60}, 420, Color::White());
}

void PlacesArt(World& world, GameObject* art) {
    struct Place {
        const char* badge;
        const char* caption;
        int avatar;
        float x;
        Color colour;
    };
    const std::array<Place, 3> places{{{"ui/rank_1", "FIRST OUT: WINS", 1, -330, pal::Green},
                                       {"ui/rank_2", "SECOND OUT: WINS", 4, 0, pal::Green},
                                       {"ui/dorrik_badge", "LAST: THE DORRIK", 6, 330, Color::Hex(0xFF6B6B)}}};
    for (const Place& p : places) {
        Art(world, art, std::string(p.caption) + "Badge", p.badge, {p.x, 100}, {100, 100});
        Seat(world, art, p.caption, p.avatar, {p.x, -10});
        Note(world, art, p.caption, p.caption, {p.x, -100}, 320, p.colour);
    }
}

void CoinsArt(World& world, GameObject* art) {
    struct Step {
        const char* icon;
        const char* title;
        const char* amount;
        float x;
        Color tint;
    };
    // The amounts are fixed text, not read from the game's settings, so they have to be changed by
    // hand along with the rules. The video's +600 is twice the +300 prize, as the page text
    // promises.
    const std::array<Step, 3> steps{{{"icons/coin", "ENTRY", "-50", -330, Color::White()},
                                     {"ui/rank_1", "PRIZE", "+300", 0, Color::White()},
                                     {"icons/video", "VIDEO", "+600", 330, pal::Navy}}};
    for (const Step& s : steps) {
        GameObject* box = Art(world, art, s.title, "ui/panel_light", {s.x, 10}, {260, 290});
        ui::Label(world, box, "Title", s.title, {0, 100}, {240, 40}, 30, pal::Navy, TextAlign::Center, true)
            ->shadow = false;
        Art(world, box, "Icon", s.icon, {0, 10}, {110, 110}, s.tint);
        ui::Label(world, box, "Amount", s.amount, {0, -90}, {240, 60}, 48, Color::Hex(0xB86E00), TextAlign::Center,
                  true)
            ->shadow = false;
    }
}

void ModesArt(World& world, GameObject* art) {
    // Levels: a ladder of numbered steps, the ones passed in gold, the next ones locked.
    Note(world, art, "LevelsCaption", "LEVELS", {-250, 150}, 300);
    for (int i = 0; i < 5; ++i) {
        // The steps climb from (-430, -90) to (-70, 110), each 90 to the right of and 50 above the
        // one before.
        const Vec2 at{-430.0f + static_cast<float>(i) * 90.0f, -90.0f + static_cast<float>(i) * 50.0f};
        const bool open = i < 3;
        GameObject* step = Art(world, art, "Level" + std::to_string(i + 1), "ui/round_button", at, {80, 80},
                               open ? Color::White() : kDimmed);
        if (open) {
            ui::Label(world, step, "Number", std::to_string(i + 1), {0, 2}, {70, 60}, 36, pal::Gold, TextAlign::Center,
                      true);
        } else {
            Art(world, step, "Lock", "icons/lock", {0, 0}, {44, 44});
        }
    }
    // Survival: match after match, counted, until the Dorrik ends the run.
    Note(world, art, "SurvivalCaption", "SURVIVAL", {250, 150}, 300);
    const std::array<const char*, 3> matches{"1", "2", "3"};
    for (std::size_t i = 0; i < matches.size(); ++i) {
        // The badges stand at x 110, 220 and 330, and the Dorrik badge that ends the run continues
        // the same spacing at 440. The "SCORE: 3" note counts these three badges.
        const float x = 110.0f + static_cast<float>(i) * 110.0f;
        Art(world, art, std::string("Survived") + matches[i], "ui/rank_2", {x, 40}, {84, 84});
        Note(world, art, std::string("Match") + matches[i], matches[i], {x, -30}, 80, Color::White());
    }
    Art(world, art, "RunEnds", "ui/dorrik_badge", {440, 40}, {84, 84});
    Note(world, art, "Score", "SCORE: 3", {270, -110}, 300, pal::Gold);
}

// One row of the page table. The art function gets an empty 900x360 object and adds its pictures
// as children, with positions measured from that object's middle.
struct PageText {
    const char* title;
    const char* text;
    void (*art)(World&, GameObject*);
};

// The table is built on the first call and shared afterwards, and its order is the page order. The
// array size must match the number of entries: a larger size would leave rows with a null art
// function, which BuildHowToPlayPages calls without checking.
const std::array<PageText, 8>& Pages() {
    static const std::array<PageText, 8> pages{{
        {"THE DEAL",
         "All 52 cards are dealt out among the players. Whoever holds the ace of spades lays it down at "
         "once, and that opens the first trick.",
         DealArt},
        {"FOLLOW SUIT",
         "Play a card of the suit that was led. The cards you may play are bright, lifted and outlined; the "
         "dimmed ones must wait. With none of the led suit in your hand, any card will do. Within a suit the "
         "ace is highest, then king, queen, jack and ten down to two.",
         FollowArt},
        {"KROSH!",
         "From the second trick on, a card of another suit is a Krosh: the trick stops at once. The player who "
         "laid the highest card of the led suit picks up the whole pile, cutting card and all, and leads next. "
         "The first trick has no Krosh.",
         KroshArt},
        {"A FULL TRICK",
         "When every player has laid a card and nobody cut, the trick goes onto the discard heap, and the player "
         "who laid its highest card of the led suit leads the next trick. Tap the heap at the table to see the "
         "last trick again.",
         DiscardArt},
        {"LEAVING THE TABLE",
         "A player whose hand is empty at the end of a trick leaves the table, and the others play on without "
         "him. If a Krosh pile comes to him first, he takes it and plays on. When you leave, the match ends.",
         LeaveArt},
        {"WINNERS AND THE DORRIK",
         "The first two players to leave the table are the winners. The last player still holding cards is the "
         "Dorrik and loses the match. When you leave while several still hold cards, the one holding the most "
         "is the Dorrik, and if second place is open, the one holding the next most takes it.",
         PlacesArt},
        {"COINS",
         "Every table takes an entry fee when you sit down. Finish first or second to win the prize, and watch a "
         "video on the result panel to add twice the prize again.",
         CoinsArt},
        {"LEVELS AND SURVIVAL",
         "Levels are ten fixed deals, each at a bigger table or against stronger opponents. Finish a level in a "
         "winner place to pass it and open the next. In survival you play match after match at rising difficulty "
         "until you are the Dorrik; your score is the number of matches you survived.",
         ModesArt},
    }};
    return pages;
}

}  // namespace

void HowToPlay::Update() {
    const bool shown = Shown();
    // Catches the change from hidden to shown, so a panel brought into view without Open also
    // starts at its first page.
    if (shown && !m_wasShown) {
        ShowPage(0);
    }
    // Stored before the early return below; otherwise a hidden frame would not be recorded and the
    // next showing would keep the old page.
    m_wasShown = shown;
    if (!shown) {
        // Drops a swipe that was under way when the panel went out of view, so a later release
        // can't turn a page.
        m_swiping = false;
        return;
    }
    // Left and Right turn the pages; Tab and Up and Down go to the buttons.
    world().events().ClaimKeys();
    const InputState& input = world().input();
    if (input.KeyDown(Key::Right)) {
        Next();
    } else if (input.KeyDown(Key::Left)) {
        Previous();
    }
    if (input.pointerDown) {
        m_swiping = true;
        m_swipeFrom = input.pointer;
    } else if (input.pointerUp && m_swiping) {
        m_swiping = false;
        const Vec2 moved = input.pointer - m_swipeFrom;
        // A swipe must be long enough and more sideways than upright. A move of (-200, 50) goes to
        // the next page, (-200, 250) is too steep and (100, 0) too short. Small movements during a
        // tap therefore don't turn a page on top of what a button does.
        if (std::fabs(moved.x) >= kSwipeDistance && std::fabs(moved.x) > std::fabs(moved.y)) {
            if (moved.x < 0.0f) {
                Next();
            } else {
                Previous();
            }
        }
    }
}

// Without a root only the page is reset, and showing the panel is left to the caller.
void HowToPlay::Open() {
    if (GameObject* r = root.get()) {
        r->SetActive(true);
    }
    ShowPage(0);
}

// The root is hidden before the callback runs, so onClose already finds it inactive. Both the root
// and the callback are optional.
void HowToPlay::Close() {
    if (GameObject* r = root.get()) {
        r->SetActive(false);
    }
    if (onClose) {
        onClose();
    }
}

// Neither method checks the range, since ShowPage limits the index: on the last page Next stays
// where it is.
void HowToPlay::Next() { ShowPage(m_page + 1); }
void HowToPlay::Previous() { ShowPage(m_page - 1); }

void HowToPlay::ShowPage(int index) {
    // With no pages the upper limit below would be -1, and std::clamp needs a lower limit that
    // isn't above the upper one.
    if (pages.empty()) {
        return;
    }
    // With eight pages an index of 8 becomes 7 and -1 becomes 0.
    m_page = std::clamp(index, 0, PageCount() - 1);
    Refresh();
}

bool HowToPlay::Shown() const {
    const GameObject* p = panel.get();
    if (p == nullptr || !p->ActiveInHierarchy()) {
        return false;
    }
    const Vec2 at = p->Position();
    const Vec2 canvas = p->world().CanvasSize();
    // An active panel can still be parked outside the canvas. Its position is measured from the
    // canvas centre, so on a canvas 1920 wide it counts as shown while x lies strictly between
    // -960 and 960.
    return std::fabs(at.x) < canvas.x * 0.5f && std::fabs(at.y) < canvas.y * 0.5f;
}

void HowToPlay::Refresh() {
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (GameObject* page = pages[i].get()) {
            page->SetActive(static_cast<int>(i) == m_page);
        }
    }
    for (std::size_t i = 0; i < dots.size(); ++i) {
        if (Image* dot = dots[i].get()) {
            dot->color = static_cast<int>(i) == m_page ? pal::Gold : Color::Hex(0xB8C0D0, 0.5f);
        }
    }
    // The buttons disappear at the ends: Previous on page 0, and Next on page 7 of eight, where 7
    // + 1 < 8 fails.
    if (Button* b = previousButton.get()) {
        b->gameObject().SetActive(m_page > 0);
    }
    if (Button* b = nextButton.get()) {
        b->gameObject().SetActive(m_page + 1 < PageCount());
    }
}

HowToPlay* BuildHowToPlayPages(World& world, GameObject* panel, GameObject* root) {
    auto* pager = panel->AddComponent<HowToPlay>();
    pager->panel = panel;
    pager->root = root;
    const auto& texts = Pages();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Each page is as large as the panel and they lie on top of each other; they stay that way
        // until the ShowPage call at the end leaves one active.
        GameObject* page = ui::Rect(world, panel, "Page" + std::to_string(i + 1), {0, 0}, panel->sizeDelta);
        ui::Label(world, page, "Heading", texts[i].title, {0, 325}, {1000, 56}, 44, pal::Gold, TextAlign::Center, true);
        GameObject* art = ui::Rect(world, page, "Art", kArtCentre, {900, 360});
        texts[i].art(world, art);
        ui::Label(world, page, "Text", texts[i].text, {0, -185}, {1160, 150}, 32, pal::Cream, TextAlign::Center,
                  false);
        pager->pages.emplace_back(page);
    }
    const float dotStep = 36.0f;
    // Centres the row of dots: eight dots have seven gaps, so the first is at -36 * 7 / 2 = -126
    // and the last at 126.
    const float firstDot = -dotStep * static_cast<float>(texts.size() - 1) * 0.5f;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        GameObject* dot = ui::Picture(world, panel, "Dot" + std::to_string(i + 1), "ui/round_button",
                                      {firstDot + dotStep * static_cast<float>(i), -330}, {22, 22});
        dot->GetComponent<Image>()->raycastTarget = false;
        pager->dots.emplace_back(dot->GetComponent<Image>());
    }
    // The listeners hold this reference instead of the raw pointer, so a press after the pager is
    // gone does nothing.
    const Ref<HowToPlay> self(pager);
    Button* previous = ui::MakeButton(world, panel, "PreviousPage", "ui/button_blue", {-470, -330}, {260, 96},
                                      "PREVIOUS", 34);
    previous->AddListener([self] {
        if (HowToPlay* p = self.get()) {
            p->Previous();
        }
    });
    Button* next = ui::MakeButton(world, panel, "NextPage", "ui/button_green", {470, -330}, {260, 96}, "NEXT", 34);
    next->AddListener([self] {
        if (HowToPlay* p = self.get()) {
            p->Next();
        }
    });
    pager->previousButton = previous;
    pager->nextButton = next;
    // Must come last: ShowPage returns early while there are no pages, and Refresh sets the dots
    // and buttons that were stored above.
    pager->ShowPage(0);
    return pager;
}

HowToPlay* BuildHowToPlayOverlay(World& world, GameObject* canvas) {
    GameObject* root = ui::Rect(world, canvas, "HowToPlay", {0, 0}, {kCanvasWidth, kCanvasHeight});
    ui::Dim(world, root, 0.7f);
    GameObject* panel = ui::Panel(world, root, "HowToPlayPanel", {0, -20}, {1400, 860}, "HOW TO PLAY");
    HowToPlay* pager = BuildHowToPlayPages(world, panel, root);
    const Ref<HowToPlay> self(pager);
    // For the 1400x860 panel this is (650, 380). The 96-unit button then reaches 698 and 428, just
    // inside the panel's edges at 700 and 430.
    const Vec2 corner{panel->sizeDelta.x * 0.5f - 50.0f, panel->sizeDelta.y * 0.5f - 50.0f};
    ui::IconButton(world, panel, "CloseHowToPlay", "icons/close", corner, 96)->AddListener([self] {
        if (HowToPlay* p = self.get()) {
            p->Close();
        }
    });
    // Hidden only once everything is built. The pager sits on the panel below this root, so Open
    // reaches the root through its stored reference.
    root->SetActive(false);
    return pager;
}

}  // namespace scenes
