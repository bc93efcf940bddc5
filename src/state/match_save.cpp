/*
 * Turns an interrupted match into JSON text and back, keeps it in one file and hands it to the
 * table that will continue it. A save has one of three shapes: a played table, a table kept at its
 * entry before the deal, or a bare result waiting to be paid. Reading checks the digest, then the
 * fields, then the deck and turn of a played table; Load then compares the owner with the live
 * profile. Statics hold the path of an unreadable file, the last undealt table and the match armed
 * for the next table.
 */
#include "state/match_save.hpp"

#include "platform/services/log.hpp"
#include "platform/services/storage.hpp"
#include "platform/services/json_text.hpp"
#include "profile/save_data.hpp"
#include "profile/save_load_manager.hpp"
#include "state/daily_deal.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <utility>

using Json = nlohmann::ordered_json;

namespace {

/// What the file says it is; a file without it is not one of ours.
constexpr const char* kKind = "dorrik-krosh match";
// FromJson accepts exactly this number, so raising it makes Load refuse and delete the match files
// already on disk.
constexpr int kVersion = 1;
// Added after the text is hashed and erased before it is checked, so the hash does not cover
// itself.
constexpr const char* kDigest = "digest";

// Sixteen digits with leading zeros plus the terminator fill the 17 bytes: 255 becomes
// 00000000000000ff. FromHex refuses any other length, so the padding is part of the format.
std::string Hex(std::uint64_t value) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

bool FromHex(const Json& value, std::uint64_t* out) {
    if (!value.is_string()) {
        return false;
    }
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() != 16) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out, 16);
    // The end test matters because from_chars stops at the first character that is not a hex digit
    // and still reports success. The partial value is then already in *out, so a caller must treat
    // false as a fault and not use it.
    return error == std::errc() && end == text.data() + text.size();
}

// Keeps the order of the vector, whereas the set overload below writes cards in the order the set
// iterates.
Json Cards(const std::vector<rules::CardId>& cards) {
    Json list = Json::array();
    for (const rules::CardId id : cards) {
        list.push_back(rules::CardText(rules::CardOf(id)));
    }
    return list;
}

Json Cards(rules::CardSet set) {
    Json list = Json::array();
    for (const rules::CardId id : set) {
        list.push_back(rules::CardText(rules::CardOf(id)));
    }
    return list;
}

/// Reading stops at the first fault; `Reader` keeps its description.
class Reader {
public:
    // Holds a reference, so the document must outlive the reader.
    explicit Reader(const Json& doc) : m_doc(doc) {}

    [[nodiscard]] bool Failed() const noexcept { return !m_why.empty(); }
    [[nodiscard]] const std::string& Why() const noexcept { return m_why; }
    // Keeps the first reason and ignores later ones, because after a fault the values are
    // fallbacks and further complaints may be mere consequences of it.
    void Fail(std::string why) {
        if (m_why.empty()) {
            m_why = std::move(why);
        }
    }

    const Json* Member(const char* name) {
        const auto it = m_doc.find(name);
        if (it == m_doc.end()) {
            Fail(std::string("no '") + name + "'");
            return nullptr;
        }
        return &*it;
    }

    // A missing, non-integer or out-of-range value records a fault and returns `low`, so a caller
    // can read several fields in a row and test Failed once. Comparing as long long refuses
    // 3000000000 instead of narrowing it into an int first.
    int Int(const char* name, int low, int high) {
        const Json* v = Member(name);
        if (v == nullptr) {
            return low;
        }
        if (!v->is_number_integer() || v->get<long long>() < low || v->get<long long>() > high) {
            Fail(std::string("'") + name + "' is out of range");
            return low;
        }
        return v->get<int>();
    }

    // For a missing member the reason recorded by Member stands, since this second Fail is
    // ignored.
    bool Bool(const char* name) {
        const Json* v = Member(name);
        if (v == nullptr || !v->is_boolean()) {
            Fail(std::string("'") + name + "' is not true or false");
            return false;
        }
        return v->get<bool>();
    }

    std::optional<rules::CardId> Card(const Json& v) {
        const auto card = v.is_string() ? rules::ParseCard(v.get_ref<const std::string&>()) : std::nullopt;
        if (!card || !rules::IsStandard(*card)) {
            Fail("a card that is not one of the deck");
            return std::nullopt;
        }
        return rules::IdOf(*card);
    }

    // Repeated cards are kept here: hands are read through this method, and the count in
    // Contradiction catches a repeat. A bad entry is skipped but also recorded as a fault, so a
    // shortened list comes with a failed reader.
    std::vector<rules::CardId> CardList(const Json& v) {
        std::vector<rules::CardId> out;
        if (!v.is_array() || v.size() > static_cast<std::size_t>(rules::kDeckSize)) {
            Fail("a list of cards is not a list");
            return out;
        }
        for (const Json& c : v) {
            if (const auto id = Card(c)) {
                out.push_back(*id);
            }
        }
        return out;
    }

    rules::CardSet CardSet(const Json& v) {
        rules::CardSet set;
        for (const rules::CardId id : CardList(v)) {
            // The set would swallow a repeat silently, so it is looked for before the card is
            // added.
            if (set.Contains(id)) {
                Fail("a card is listed twice");
            }
            set.Add(id);
        }
        return set;
    }

    /// An array of exactly `count` entries.
    const Json* PerSeat(const char* name, int count) {
        // A null result comes with a recorded fault, whether the member is missing or has the
        // wrong length. FromJson relies on this when it tests Failed instead of each pointer.
        const Json* v = Member(name);
        if (v != nullptr && (!v->is_array() || v->size() != static_cast<std::size_t>(count))) {
            Fail(std::string("'") + name + "' does not have one entry per seat");
            return nullptr;
        }
        return v;
    }

private:
    const Json& m_doc;
    std::string m_why;
};

// Indexed by the numeric value of Statistics::Place when writing, and searched to get that value
// back when reading. The order must follow the enum, and changing it would alter the meaning of
// results already kept.
constexpr const char* kPlaces[] = {"first", "second", "neither", "dorrik"};

Json ResultJson(const MatchSave::Result& r) {
    // A negative `played` means the count is unknown: the key is left out, and Settle does not
    // compare it.
    return Json{{"place", kPlaces[static_cast<int>(r.place)]},
                {"seats", r.seats},
                {"level", r.level},
                {"prize", r.prize},
                {"before", r.played >= 0 ? Json{{"coins", r.coins}, {"won", r.won}, {"lost", r.lost},
                                                 {"matches", r.matches}, {"played", r.played}}
                                          : Json{{"coins", r.coins}, {"won", r.won}, {"lost", r.lost},
                                                 {"matches", r.matches}}}};
}

void OwnerJson(const MatchSave& s, Json& doc) {
    if (s.owner) {
        const MatchSave::Owner& o = *s.owner;
        doc["owner"] = Json{{"played", o.played}, {"coins", o.coins}, {"won", o.won}, {"matches", o.matches}};
    }
}

// The owner is optional; a save without one skips the ownership test in Load and Peek.
void OwnerFrom(const Json& doc, Reader& r, MatchSave& s) {
    const auto it = doc.find("owner");
    if (it == doc.end()) {
        return;  // an earlier version's file
    }
    if (!it->is_object()) {
        r.Fail("the owner of the match is damaged");
        return;
    }
    Reader owner(*it);
    constexpr int kMost = std::numeric_limits<int>::max();
    MatchSave::Owner o;
    o.played = owner.Int("played", 0, kMost);
    o.coins = owner.Int("coins", 0, kMost);
    o.won = owner.Int("won", 0, kMost);
    o.matches = owner.Int("matches", 0, kMost);
    if (owner.Failed()) {
        r.Fail("the owner of the match is damaged: " + owner.Why());
    } else {
        // Stored only when all four counters were read well, so a half-read owner cannot reach the
        // comparison with the live profile.
        s.owner = o;
    }
}

void RandomJson(const MatchSave& s, Json& doc) {
    Json random = Json::array();
    for (const std::uint64_t word : s.random) {
        random.push_back(Hex(word));
    }
    doc["random"] = random;
    if (s.userPlayer) {
        doc["userPlayer"] = Json{{"seed", Hex(s.userPlayer->seed)}, {"draws", s.userPlayer->draws}};
    }
}

void RandomFrom(const Json& doc, Reader& r, MatchSave& s) {
    if (const Json* random = r.Member("random")) {
        if (!random->is_array() || random->size() != s.random.size()) {
            r.Fail("the random state is not four words");
        } else {
            for (std::size_t i = 0; i < s.random.size(); ++i) {
                if (!FromHex((*random)[i], &s.random[i])) {
                    r.Fail("the random state is not four words");
                }
            }
            // ToJson takes four zero words as no state at all and leaves the key out for an
            // undealt table, so zeros are not accepted here as a state to restore.
            if ((s.random[0] | s.random[1] | s.random[2] | s.random[3]) == 0) {
                r.Fail("the random state is all zeros");
            }
        }
    }
    if (const auto it = doc.find("userPlayer"); it != doc.end()) {
        MatchSave::Stream stream;
        // On a value that is not an object, find returns the end iterator, so both lookups may
        // come before the type test.
        const auto seed = it->find("seed");
        const auto draws = it->find("draws");
        // A match makes some thousands of draws; a count far beyond that (which putting the
        // stream back would have to replay) is no stream of ours.
        constexpr std::uint64_t kMostDraws = 10000000;
        // The order of these tests matters: both iterators are compared with the end before they
        // are dereferenced, and `draws` is known to be an unsigned number before it is read as
        // one.
        if (!it->is_object() || seed == it->end() || draws == it->end() || !FromHex(*seed, &stream.seed) ||
            !draws->is_number_unsigned() || draws->get<std::uint64_t>() > kMostDraws) {
            r.Fail("the built-in player's stream is damaged");
        } else {
            stream.draws = draws->get<std::uint64_t>();
            s.userPlayer = stream;
        }
    }
}

// Reads on after a fault and reports once at the end. A record without coins, for example, passes
// through three readers and comes out as "the result is damaged: no 'coins'".
MatchSave::Result ResultFrom(const Json& doc, Reader& r) {
    MatchSave::Result out;
    if (!doc.is_object()) {
        r.Fail("the result is not a record");
        return out;
    }
    Reader result(doc);
    const Json* place = result.Member("place");
    // A missing place, one that is not text and an unknown word all end up as the end of the
    // table, so one test below covers the three.
    const auto known = place != nullptr && place->is_string()
                           ? std::find(std::begin(kPlaces), std::end(kPlaces), place->get_ref<const std::string&>())
                           : std::end(kPlaces);
    if (known == std::end(kPlaces)) {
        result.Fail("no place");
    } else {
        out.place = static_cast<Statistics::Place>(known - std::begin(kPlaces));
    }
    out.seats = result.Int("seats", rules::kMinSeats, rules::kMaxSeats);
    const Json* level = result.Member("level");
    if (level == nullptr || !level->is_string() || level->get_ref<const std::string&>().size() > 20) {
        result.Fail("no level");
    } else {
        out.level = level->get<std::string>();
    }
    out.prize = result.Int("prize", 0, 1000000000);
    if (const Json* before = result.Member("before"); before != nullptr && before->is_object()) {
        Reader was(*before);
        constexpr int kMost = std::numeric_limits<int>::max();
        out.coins = was.Int("coins", 0, kMost);
        out.won = was.Int("won", 0, kMost);
        out.lost = was.Int("lost", 0, kMost);
        out.matches = was.Int("matches", 0, kMost);
        // ResultJson leaves this key out when the count is unknown, so its absence is no fault.
        if (before->contains("played")) {
            out.played = was.Int("played", 0, kMost);
        }
        if (was.Failed()) {
            result.Fail(was.Why());
        }
    } else {
        result.Fail("no record of the profile before it");
    }
    if (result.Failed()) {
        r.Fail("the result is damaged: " + result.Why());
    }
    return out;
}

// Writes both optional marks, the ladder and the daily date. ToJson calls it for undealt and
// played tables; a bare result returns before it.
void LadderJson(const MatchSave& s, Json& doc) {
    if (s.ladder) {
        // Only the level mode's tables carry it, so a lobby match's file is as it always was.
        doc["ladder"] = Json{{"level", s.ladder->level}, {"match", s.ladder->match}, {"survived", s.ladder->survived}};
    }
    if (!s.daily.empty()) {
        // Only the daily deal's table carries its date, so any other file is as it always was.
        doc["daily"] = s.daily;
    }
}

/// Whether `text` has the form of a date, "YYYY-MM-DD".
bool IsDate(const std::string& text) {
    // Just the form is tested: 2024-99-99 passes, because no calendar is consulted.
    if (text.size() != 10) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) {
            return false;
        }
    }
    return true;
}

// Must run after the stakes and LadderFrom, since it refuses a date next to a ladder, an entry
// fee, a prize or a bet already read into the save.
void DailyFrom(const Json& doc, Reader& r, MatchSave& s) {
    const auto it = doc.find("daily");
    if (it == doc.end()) {
        return;
    }
    if (!it->is_string() || !IsDate(it->get_ref<const std::string&>())) {
        r.Fail("the date of the daily deal is damaged");
    } else if (s.ladder || s.entryFee != 0 || s.prize != 0 || s.bet != 0) {
        r.Fail("a daily deal at a level's table or with a stake");
    } else {
        s.daily = it->get<std::string>();
    }
}

// The shapes part after kind and version: a result returns at once, an undealt table returns after
// its seed, owner and optional draws, and a played table goes on to hands and knowledge. FromJson
// tests `result` and `dealing` in the same order, so a key added to one shape has to be read in
// the same branch there.
Json ToJson(const MatchSave& s) {
    Json doc;
    doc["kind"] = kKind;
    doc["version"] = kVersion;
    if (s.result) {
        doc["result"] = ResultJson(*s.result);
        return doc;
    }
    doc["seats"] = s.seats;
    doc["online"] = s.online;
    doc["entryFee"] = s.entryFee;
    doc["prize"] = s.prize;
    doc["bet"] = s.bet;
    doc["level"] = static_cast<int>(s.level);
    if (s.dealing) {
        doc["dealing"] = true;
        LadderJson(s, doc);
        doc["seed"] = Hex(s.seed);
        OwnerJson(s, doc);
        // A negative value means the total was not recorded, and the key is left out.
        if (s.lostBefore >= 0) {
            doc["lostBefore"] = s.lostBefore;
        }
        // An undealt table can be kept before its random state is taken. Zero words are then left
        // out, since RandomFrom would refuse them, and KeepDealingDraws writes the file again with
        // the state in it.
        if ((s.random[0] | s.random[1] | s.random[2] | s.random[3]) != 0) {
            RandomJson(s, doc);
        }
        return doc;
    }
    doc["skin"] = s.skin;
    doc["names"] = s.names;
    doc["avatars"] = s.avatars;
    Json hands = Json::array();
    for (const auto& hand : s.hands) {
        hands.push_back(Cards(hand));
    }
    doc["hands"] = hands;
    doc["discarded"] = Cards(s.discarded);
    doc["finished"] = s.finished;
    doc["toPlay"] = s.toPlay;
    doc["firstTrick"] = s.firstTrick;
    doc["opening"] = s.opening;
    Json known = Json::array();
    Json voids = Json::array();
    Json laid = Json::array();
    Json picked = Json::array();
    // Stops at the seats in play, because PerSeat demands exactly one entry per seat when the file
    // is read.
    for (int seat = 0; seat < s.seats; ++seat) {
        const auto i = static_cast<std::size_t>(seat);
        known.push_back(Cards(s.known[i]));
        voids.push_back(s.voids[i]);
        laid.push_back(Cards(s.laid[i]));
        picked.push_back(Cards(s.pickedUp[i]));
    }
    doc["known"] = known;
    doc["voids"] = voids;
    doc["laid"] = laid;
    doc["pickedUp"] = picked;
    Json recent = Json::array();
    // A negative entry means no card and is written as null, which FromJson turns back into -1.
    // The position in the list is the seat, so the entry cannot simply be dropped.
    for (const int card : s.recentCut) {
        recent.push_back(card >= 0 ? Json(rules::CardText(rules::CardOf(static_cast<rules::CardId>(card)))) : Json());
    }
    doc["recentCut"] = recent;
    doc["tricks"] = s.tricks;
    LadderJson(s, doc);
    RandomJson(s, doc);
    doc["seed"] = Hex(s.seed);
    OwnerJson(s, doc);
    return doc;
}

// The digest and the file share this formatting. Parse formats the document again before hashing,
// so spacing in the file does not count, but a change to the indent or the final newline here
// would make the digests of existing files fail. The ordered JSON type keeps the keys in file
// order, which the hash depends on.
std::string Text(const Json& doc) { return doc.dump(2) + "\n"; }

// Must run after the stakes have been read, as it refuses a ladder match that has any.
void LadderFrom(const Json& doc, Reader& r, MatchSave& s) {
    if (const auto it = doc.find("ladder"); it != doc.end()) {
        if (!it->is_object()) {
            r.Fail("the level of the match is damaged");
        } else {
            Reader ladder(*it);
            MatchSave::Ladder l;
            l.level = ladder.Int("level", 0, 10);
            l.match = ladder.Int("match", 1, 100000);
            l.survived = ladder.Int("survived", 0, 100000);
            // Level 0 is survival, where fewer matches are survived than the number of the current
            // one: match 4 with 3 survived passes, match 4 with 4 does not. A level above 0 has to
            // be match 1 with none survived, so level 3 at match 2 is refused.
            if (ladder.Failed() || l.survived >= l.match || (l.level > 0 && (l.match != 1 || l.survived != 0))) {
                r.Fail("the level of the match is damaged");
            } else if (s.entryFee != 0 || s.prize != 0 || s.bet != 0) {
                r.Fail("a level's match with a stake");
            } else {
                s.ladder = l;
            }
        }
    }
}

MatchSave FromJson(const Json& doc, Reader& r) {
    MatchSave s;
    const Json* kind = r.Member("kind");
    if (kind == nullptr || *kind != kKind) {
        r.Fail("not a match of this game");
        return s;
    }
    // Returns at once, since the remaining keys are read by the rules of this version. Version 2
    // gives this message; a missing key yields 0 and also lands here, but keeps the earlier reason
    // "no 'version'".
    if (r.Int("version", 0, 1000) != kVersion) {
        r.Fail("a match of another version");
        return s;
    }
    if (const auto it = doc.find("result"); it != doc.end()) {
        s.result = ResultFrom(*it, r);
        return s;
    }
    s.seats = r.Int("seats", rules::kMinSeats, rules::kMaxSeats);
    s.online = r.Int("online", 0, 1);
    s.entryFee = r.Int("entryFee", 0, 1000000000);
    s.prize = r.Int("prize", 0, 1000000000);
    s.bet = r.Int("bet", 0, 1000000000);
    // The range runs from easy to Hard, so `none` is refused before the cast.
    s.level = static_cast<GameDificulty>(r.Int("level", 1, 3));
    if (const auto it = doc.find("dealing"); it != doc.end()) {
        if (*it != true) {
            r.Fail("'dealing' is not true");
        }
        s.dealing = true;
        LadderFrom(doc, r, s);
        DailyFrom(doc, r, s);
        if (const Json* seed = r.Member("seed"); seed != nullptr && !FromHex(*seed, &s.seed)) {
            r.Fail("the seed is damaged");
        }
        OwnerFrom(doc, r, s);
        if (const auto lost = doc.find("lostBefore"); lost != doc.end()) {
            if (!lost->is_number_unsigned()) {
                r.Fail("the coins lost before the entry are damaged");
            } else {
                // Values above the signed maximum are clamped; a plain cast would make them
                // negative, which means not recorded.
                s.lostBefore = static_cast<std::int64_t>(std::min<std::uint64_t>(
                    lost->get<std::uint64_t>(), static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
            }
        }
        // Optional for an undealt table, whereas RandomFrom reports a missing state as a fault.
        // The user player's stream is read along with it because RandomJson writes the two
        // together.
        if (doc.contains("random")) {
            RandomFrom(doc, r, s);
        }
        return s;
    }
    s.skin = r.Int("skin", 0, 100);
    // Stops before the per-seat lists: after a fault `seats` may be a fallback, and checking
    // lengths against it would mean nothing.
    if (r.Failed()) {
        return s;
    }
    if (const Json* names = r.PerSeat("names", s.seats)) {
        for (const Json& n : *names) {
            if (!n.is_string() || n.get_ref<const std::string&>().size() > 200) {
                r.Fail("a name is not a short text");
                break;
            }
            s.names.push_back(n.get<std::string>());
        }
    }
    if (const Json* avatars = r.PerSeat("avatars", s.seats)) {
        for (const Json& a : *avatars) {
            if (!a.is_number_integer() || a.get<long long>() < 0 || a.get<long long>() > 1000) {
                r.Fail("an avatar is out of range");
                break;
            }
            s.avatars.push_back(a.get<int>());
        }
    }
    if (const Json* hands = r.PerSeat("hands", s.seats)) {
        for (const Json& h : *hands) {
            s.hands.push_back(r.CardList(h));
        }
    }
    if (const Json* d = r.Member("discarded")) {
        s.discarded = r.CardSet(*d);
    }
    if (const Json* f = r.Member("finished"); f != nullptr) {
        if (!f->is_array() || f->size() > static_cast<std::size_t>(s.seats)) {
            r.Fail("'finished' is not a list of seats");
        } else {
            for (const Json& seat : *f) {
                if (!seat.is_number_integer() || seat.get<long long>() < 0 || seat.get<long long>() >= s.seats) {
                    r.Fail("'finished' names no seat");
                    break;
                }
                s.finished.push_back(seat.get<int>());
            }
        }
    }
    s.toPlay = r.Int("toPlay", 0, rules::kMaxSeats - 1);
    s.firstTrick = r.Bool("firstTrick");
    s.opening = r.Bool("opening");
    const Json* known = r.PerSeat("known", s.seats);
    const Json* voids = r.PerSeat("voids", s.seats);
    const Json* laid = r.PerSeat("laid", s.seats);
    const Json* picked = r.PerSeat("pickedUp", s.seats);
    const Json* recent = r.PerSeat("recentCut", s.seats);
    // The five pointers are dereferenced below without a test. PerSeat records a fault whenever it
    // returns null, so this return covers them.
    if (r.Failed()) {
        return s;
    }
    for (int seat = 0; seat < s.seats; ++seat) {
        const auto i = static_cast<std::size_t>(seat);
        s.known[i] = r.CardSet((*known)[i]);
        const Json& v = (*voids)[i];
        // The upper bound of 15 also keeps the value well inside the std::uint8_t it is cast to.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 15) {
            r.Fail("a seat's missing suits are out of range");
        } else {
            s.voids[i] = static_cast<std::uint8_t>(v.get<int>());
        }
        s.laid[i] = r.CardSet((*laid)[i]);
        s.pickedUp[i] = r.CardSet((*picked)[i]);
        const Json& c = (*recent)[i];
        if (c.is_null()) {
            s.recentCut.push_back(-1);
        } else if (const auto id = r.Card(c)) {
            s.recentCut.push_back(*id);
        }
    }
    s.tricks = r.Int("tricks", 0, 10000);
    // The ladder comes before the daily date because DailyFrom looks at the ladder just read.
    LadderFrom(doc, r, s);
    DailyFrom(doc, r, s);
    RandomFrom(doc, r, s);
    if (const Json* seed = r.Member("seed"); seed != nullptr && !FromHex(*seed, &s.seed)) {
        r.Fail("the seed is damaged");
    }
    OwnerFrom(doc, r, s);
    return s;
}

/// The contradictions no table could reach: every card once, a hand per seat, the turn and
/// the places as the rules allow.
std::string Contradiction(const MatchSave& s) {
    // Count and set are both needed. One card twice with another missing gives the right count but
    // an incomplete set; a complete set with one repeat gives a count that is one too high.
    rules::CardSet all = s.discarded;
    int count = s.discarded.Count();
    for (const auto& hand : s.hands) {
        for (const rules::CardId id : hand) {
            all.Add(id);
            ++count;
        }
    }
    if (count != rules::kDeckSize || all != rules::CardSet::All()) {
        return "the cards are not one whole deck";
    }
    // For an opening, Table() deals from the hands alone and ignores these three fields, so a
    // conflict between them has to be found here.
    if (s.opening && (!s.firstTrick || !s.discarded.Empty() || !s.finished.empty())) {
        return "a deal that has been played";
    }
    const auto table = s.Table();
    if (!table || table->Over()) {
        return "the table contradicts the rules";
    }
    // For an opening the saved turn is not passed to the table, so this compares it with the turn
    // the rules give for those hands.
    if (table->ToPlay() != s.toPlay) {
        return "the turn is not the leader's";
    }
    return {};
}

}  // namespace

// Fills in the discards, places, turn and trick flags, and what the user's seat has observed.
// Hands, stakes, names, random state and owner are left untouched, so the caller has to set those.
// The places are cleared first, which lets one save be refreshed repeatedly.
void MatchSave::TakeRecord(const bots::TableRecord& record) {
    const rules::TableState& state = record.State();
    discarded = state.Discarded();
    finished.clear();
    for (const int seat : state.Finished().Seats()) {
        finished.push_back(seat);
    }
    toPlay = state.ToPlay();
    firstTrick = state.FirstTrick();
    opening = state.Opening();
    const bots::Observation seen = record.Observe(rules::kUserSeat);
    known = seen.known;
    voids = seen.voids;
    laid = seen.laid;
    pickedUp = seen.pickedUp;
}

std::optional<rules::TableState> MatchSave::Table() const {
    // A result or an undealt table has no cards to build from. The seat test also keeps the loop
    // below within the fixed array of kMaxSeats sets.
    if (dealing || result || seats < rules::kMinSeats || seats > rules::kMaxSeats || hands.size() != static_cast<std::size_t>(seats)) {
        return std::nullopt;
    }
    std::array<rules::CardSet, rules::kMaxSeats> sets{};
    for (int seat = 0; seat < seats; ++seat) {
        for (const rules::CardId id : hands[static_cast<std::size_t>(seat)]) {
            sets[static_cast<std::size_t>(seat)].Add(id);
        }
    }
    // A fresh deal needs nothing but the hands; the saved turn and places are not used on this
    // path.
    if (opening) {
        return rules::TableState::Dealt(std::span<const rules::CardSet>(sets.data(), static_cast<std::size_t>(seats)));
    }
    rules::TableState::Setup setup;
    setup.hands = sets;
    setup.seats = seats;
    for (const int seat : finished) {
        setup.finished.Append(seat);
    }
    setup.firstTrick = firstTrick;
    setup.toPlay = toPlay;
    // Note the differing names: the table's `pickedUp` takes the save's `known` sets. The save's
    // own `pickedUp` goes to the table record in Record().
    setup.pickedUp = known;
    return rules::TableState::FromSetup(setup);
}

std::optional<bots::TableRecord> MatchSave::Record() const {
    const auto table = Table();
    if (!table) {
        return std::nullopt;
    }
    // These three go back in the form TakeRecord took them from the user's seat; the `known` sets
    // are already inside the table.
    return bots::TableRecord(*table, voids, laid, pickedUp);
}

std::string MatchSaveFile::Serialize(const MatchSave& save) {
    Json doc = ToJson(save);
    // Hashes the document without its digest. The digest is appended last, so when Parse erases it
    // the other keys stand in the same order and give the same text.
    doc[kDigest] = SaveLoadManager::GetHashedData(Text(ToJson(save)));
    return Text(doc);
}

// `why` must not be null; it is written when parsing fails and left alone on success.
std::optional<MatchSave> MatchSaveFile::Parse(std::string_view text, std::string* why) {
    Json doc = platform::ParseJson<Json>(text);
    if (doc.is_discarded() || !doc.is_object()) {
        *why = "it is not a whole JSON object";
        return std::nullopt;
    }
    const auto digest = doc.find(kDigest);
    if (digest == doc.end() || !digest->is_string()) {
        *why = "it has no digest";
        return std::nullopt;
    }
    const std::string stored = digest->get<std::string>();
    // Erased before hashing, because the stored digest was computed without this key. FromJson
    // afterwards reads the same reduced document.
    doc.erase(kDigest);
    if (SaveLoadManager::GetHashedData(Text(doc)) != stored) {
        *why = "its digest does not match";
        return std::nullopt;
    }
    Reader reader(doc);
    MatchSave save = FromJson(doc, reader);
    if (reader.Failed()) {
        *why = reader.Why();
        return std::nullopt;
    }
    // Results and undealt tables carry no hands, so the whole-deck test would refuse them; it runs
    // for played tables alone.
    if (std::string problem = save.result || save.dealing ? std::string() : Contradiction(save); !problem.empty()) {
        *why = std::move(problem);
        return std::nullopt;
    }
    return save;
}

namespace {

/// The path of a match file the system would not let us read: it is neither replaced nor removed.
std::string& HeldPath() {
    // Empty until Load meets a system error. From then on Write and Remove leave the file at this
    // path alone.
    static std::string path;
    return path;
}

// Compares paths instead of keeping a flag, so if storage resolves the name to another place, the
// file there can be written again.
bool Held() { return !HeldPath().empty() && HeldPath() == platform::Storage::PathOf(MatchSaveFile::kFileName); }

/// The table this process kept at its entry and has not dealt yet.
std::optional<MatchSave>& KeptDealing() {
    // Set when Write keeps an undealt table; cleared when Write keeps another shape, by Remove and
    // at the end of KeepDealingDraws.
    static std::optional<MatchSave> dealing;
    return dealing;
}

}  // namespace

// Reads the live profile without a null test, so the profile must be installed first. The counters
// show whose match it is and how far that profile had played; a difference in one of them makes
// Load refuse the match.
MatchSave::Owner MatchSave::Owner::Now() {
    const SaveData* profile = SaveData::Instance();
    return Owner{profile->GamePlayed, profile->UserCoins, profile->gameWon, Statistics::Live().all.matches};
}

bool MatchSaveFile::Write(const MatchSave& save) {
    if (Held()) {
        return false;  // as said once when it could not be read
    }
    // Remembered before the write and whatever its outcome, so KeepDealingDraws can write the
    // whole save again even when this attempt fails.
    KeptDealing() = save.dealing ? std::optional<MatchSave>(save) : std::nullopt;
    return platform::Storage::WriteAtomic(kFileName, Serialize(save));
}

// Completes the undealt table on disk with the random state at the time of the call. It has to run
// before the deal draws any numbers, or the kept state would lie past them.
void MatchSaveFile::KeepDealingDraws() {
    std::optional<MatchSave> save = KeptDealing();
    if (!save) {
        return;
    }
    save->random = platform::Random::GetState();
    save->userPlayer = PendingMatch::UserPlayerStream();
    Write(*save);
    // Write has just remembered the save again, as it is still marked as dealing. Without this
    // reset a second call would replace the kept state with a later one.
    KeptDealing().reset();
}

platform::WriteTicket MatchSaveFile::WriteLater(const MatchSave& save) {
    // The text is built before this returns, so the caller may change the save while the ticket is
    // pending.
    return platform::Storage::Write(kFileName, Serialize(save));
}

std::optional<MatchSave> MatchSaveFile::Load() {
    if (!platform::Storage::Exists(kFileName)) {
        return std::nullopt;
    }
    const platform::FileRead read = platform::Storage::Load(kFileName, platform::FileKind::SaveFile);
    // A system error says nothing about the contents, so the file is not dropped as damaged. Its
    // path is held instead, and the error is logged once for that path.
    if (read.error == platform::ReadError::System) {
        if (!Held()) {
            platform::Log::Error("the interrupted match cannot be read (" + read.Describe() +
                                 "); its file is left as it is and no match is kept");
        }
        HeldPath() = platform::Storage::PathOf(kFileName);
        return std::nullopt;
    }
    // This reason is for a failed read; Parse replaces it when the file was read but is refused.
    std::string why = "it cannot be read: " + read.Describe();
    std::optional<MatchSave> save = read.Ok() ? Parse(read.contents, &why) : std::nullopt;
    if (!save) {
        platform::Log::Warning("the interrupted match is dropped: " + why);
        platform::Storage::Delete(kFileName);
    } else if (save->result) {
        // If the payment cannot be saved, the file stays and the next Load tries again. Either way
        // the caller gets no match, as a result has no table to continue.
        if (Settle(*save->result)) {
            platform::Storage::Delete(kFileName);
        }
        return std::nullopt;
    } else if (save->owner && *save->owner != MatchSave::Owner::Now()) {
        // A copy put back after its match ended, or brought from another data folder, or a
        // table whose entry a kill kept from the profile: nothing of it is honoured.
        platform::Log::Warning("the interrupted match is refused: it was kept for another profile, or for this one "
                               "before it played on");
        platform::Storage::Delete(kFileName);
        return std::nullopt;
    } else if (save->dealing && save->lostBefore >= 0 && Statistics::Live().coinsLost == save->lostBefore) {
        // Killed after the entry reached the profile and before it reached the statistics.
        Statistics::Live().AddCoinsLost(save->entryFee);
        // Adding the fee also ends the condition above. With both totals at 400 and a fee of 50,
        // the live total becomes 450, so the next Load finds a difference and does not add the fee
        // again.
        Statistics::Save();
    }
    // The file stays on disk, so the match can still be found if the process ends before the next
    // write.
    return save;
}

// Replaces the kept table with the bare result in one atomic write, after which Load pays the
// match instead of continuing it. The record of an undealt table is cleared as well.
bool MatchSaveFile::WriteResult(const MatchSave::Result& result) {
    MatchSave save;
    save.result = result;
    return Write(save);
}

namespace {

// Stays at the maximum, since adding one more to a signed int would be undefined.
int PlusOne(int value) { return value < std::numeric_limits<int>::max() ? value + 1 : value; }

// Adds in long long and caps the sum: 2147483000 plus 1000 gives 2147484000, which becomes
// 2147483647. There is no lower cap; the prizes read from a file are zero or more.
int Plus(int value, int amount) {
    const long long sum = static_cast<long long>(value) + amount;
    return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(sum);
}

}  // namespace

// Pays the profile first and the statistics second, each half just while its store still shows the
// values from before the match. Take 500 coins, a prize of 200 and 12 matches: if the process dies
// after the profile reached 700, the next run skips the profile, finds 12 matches and counts the
// result. False means a save failed and the file must be kept.
bool MatchSaveFile::Settle(const MatchSave::Result& result) {
    const bool winner = result.place == Statistics::Place::First || result.place == Statistics::Place::Second;
    SaveData* profile = SaveData::Instance();
    std::string paid;
    // Nothing else changes the profile between the record before the result and its payment.
    if (profile->UserCoins == result.coins && profile->gameWon == result.won && profile->gameLoses == result.lost &&
        (result.played < 0 || profile->GamePlayed == result.played)) {
        if (winner) {
            profile->gameWon = PlusOne(profile->gameWon);
            profile->UserCoins = Plus(profile->UserCoins, result.prize);
        } else if (result.place == Statistics::Place::Dorrik) {
            profile->gameLoses = PlusOne(profile->gameLoses);
        }
        if (!SaveLoadManager::SaveGame()) {
            platform::Log::Error("the ended match's result cannot be paid now (the profile cannot be saved); it stays "
                                 "kept and is paid at the next start");
            return false;
        }
        paid = "the profile";
    }
    Statistics& statistics = Statistics::Live();
    // Tested apart from the profile, so a run that stopped between the two saves still gets its
    // match counted, and a match already counted is not counted again.
    if (statistics.all.matches == result.matches) {
        statistics.RecordMatch(result.seats, result.level, result.place);
        if (winner) {
            statistics.AddCoinsWon(result.prize);
        }
        if (!Statistics::Save()) {
            platform::Log::Error("the ended match's result cannot be counted now (the statistics cannot be saved); it "
                                 "stays kept and is counted at the next start");
            return false;
        }
        paid += paid.empty() ? "the statistics" : " and the statistics";
    }
    // An empty text means neither half matched. That still returns true, because nothing is left
    // to pay and Load may delete the file.
    platform::Log::Info(paid.empty() ? std::string("the ended match's result had been paid in full (or is another "
                                                   "profile's); nothing is paid")
                                     : "the ended match's result is paid into " + paid + " now");
    return true;
}

// Applies the tests of Load without its effects: nothing is deleted, held, settled or logged. A
// waiting result, another profile's match and an unreadable file all give no match.
std::optional<MatchSave> MatchSaveFile::Peek() {
    if (!platform::Storage::Exists(kFileName)) {
        return std::nullopt;
    }
    const platform::FileRead read = platform::Storage::Load(kFileName, platform::FileKind::SaveFile);
    std::string why;
    std::optional<MatchSave> save = read.Ok() ? Parse(read.contents, &why) : std::nullopt;
    if (!save || save->result || (save->owner && *save->owner != MatchSave::Owner::Now())) {
        return std::nullopt;
    }
    return save;
}

// True for a damaged file or a waiting result too; Peek tells whether there is a match to
// continue.
bool MatchSaveFile::Exists() { return platform::Storage::Exists(kFileName); }

void MatchSaveFile::Remove() {
    // Forgotten even when the file is held or absent; otherwise KeepDealingDraws could write the
    // removed table back.
    KeptDealing().reset();
    if (!Held() && platform::Storage::Exists(kFileName)) {
        platform::Storage::Delete(kFileName);
    }
}

namespace {

// The match comes and goes on its own: Take and Disarm clear it but leave the two stream hooks and
// the seed in place for the next table.
struct Pending {
    std::optional<MatchSave> save;
    std::function<MatchSave::Stream()> readStream;
    std::function<void(const MatchSave::Stream&)> restoreStream;
    std::uint64_t seed = 0;
};

Pending& Shared() {
    static Pending pending;
    return pending;
}

}  // namespace

void PendingMatch::Arm(MatchSave save) {
    // Comes first because DailyDeal::Arm writes seats, stakes, level and the online flag into the
    // game manager; the assignments below then have the last word with the saved values.
    if (!save.daily.empty()) {
        // That day's deal again: its table, and its result counted for that day.
        DailyDeal::Arm(save.daily);
    }
    GameManager* gm = GameManager::Instance();
    switch (save.seats) {
        case 3: gm->Gameplayers = GamePlayers::three; break;
        case 5: gm->Gameplayers = GamePlayers::Five; break;
        default: gm->Gameplayers = GamePlayers::Four; break;
    }
    gm->online = save.online;
    gm->EntryFee = save.entryFee;
    gm->PrizeAmount = save.prize;
    gm->BetAmount = save.bet;
    gm->gamemode = save.level;
    // A match without a ladder leaves the game mode, the session's start scene and the current
    // level as they were.
    if (save.ladder) {
        gm->CurrentGameMode = save.ladder->level > 0 ? GameMode::LevelMode : GameMode::SurvivalMode;
        // As when the mode is chosen where it is played from: a level on the level selection,
        // survival on the main menu.
        gm->SessionStartScene = save.ladder->level > 0 ? Scenes::LevelSelection : Scenes::MainMenu;
        // Survival is kept as level 0, which is not a level to play, so the current level is left
        // unchanged.
        if (save.ladder->level > 0) {
            gm->CurrentLevel = save.ladder->level;
        }
    }
    // Moved last, since the lines above still read from the save.
    Shared().save = std::move(save);
}

// The pointer reaches into the shared state and must not be used after Arm, Take or Disarm.
const MatchSave* PendingMatch::Get() { return Shared().save ? &*Shared().save : nullptr; }

// Hands the match over and leaves none behind, so a second table cannot start from the same save.
std::optional<MatchSave> PendingMatch::Take() { return std::exchange(Shared().save, std::nullopt); }

// Drops the match alone; the stakes, seats and daily deal that Arm set up remain as they are.
void PendingMatch::Disarm() { Shared().save.reset(); }

void PendingMatch::SetUserPlayerStream(std::function<MatchSave::Stream()> read,
                                       std::function<void(const MatchSave::Stream&)> restore) {
    Shared().readStream = std::move(read);
    Shared().restoreStream = std::move(restore);
}

// Without a read hook there is no stream, and the save is written without a `userPlayer` key.
std::optional<MatchSave::Stream> PendingMatch::UserPlayerStream() {
    if (!Shared().readStream) {
        return std::nullopt;
    }
    return Shared().readStream();
}

// Does nothing when the save has no stream or no restore hook is set, so it can be called for any
// save.
void PendingMatch::RestoreUserPlayerStream(const MatchSave& save) {
    if (save.userPlayer && Shared().restoreStream) {
        Shared().restoreStream(*save.userPlayer);
    }
}

void PendingMatch::SetRunSeed(std::uint64_t seed) noexcept { Shared().seed = seed; }

// Zero until SetRunSeed is called, so a seed of zero cannot be told from one not set.
std::uint64_t PendingMatch::RunSeed() noexcept { return Shared().seed; }
