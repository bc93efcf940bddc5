/*
 * Turns the command line into a filled `Options` in one pass from left to right, then refuses
 * combinations that contradict each other, and last adds the settings that `--matches` implies.
 * The first problem found ends the work with a message and no options. Because combinations are
 * judged after the pass, the order in which options are typed does not matter to them, and a
 * repeated option that takes a value keeps the last one given.
 */
#include "app/options.hpp"

#include "online/protocol.hpp"
#include "platform/services/connection.hpp"
#include "platform/widgets/number_text.hpp"

#include <cmath>
#include <string_view>

namespace app {
namespace {

/// The longest run --seconds asks for: a week of game time.
constexpr double kMostSeconds = 7.0 * 24 * 60 * 60;

}  // namespace

using platform::ParseNumber;

// The adjacent literals join into one string that lives as long as the program, so the caller
// frees nothing. Nothing ties the text to the branches of `ParseOptions`: a new option has to be
// added in both.
const char* Usage() {
    return "usage: dorrik [--data-dir DIR] [--seed N] [--headless] [--scene NAME] [--seconds S]\n"
           "              [--screenshot FILE] [--autoplay [easy|medium|hard]] [--players 3|4|5]\n"
           "              [--matches N] [--opponents easy|medium|hard] [--jobs N] [--level N]\n"
           "              [--continue] [--transcript FILE] [--speed normal|fast] [--verbose] [--help]\n"
           "              [--online [new|CODE]] [--server ws://HOST:PORT]\n";
}

// `error` must not be null, since a failure writes through it unchecked; on success it is left
// untouched. The arguments come without the program's name, which would be refused as an unknown
// option.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
    Options o;
    auto fail = [&](const std::string& message) -> std::optional<Options> {
        *error = message;
        return std::nullopt;
    };
    // Counted by index because a branch may use up the following argument too and move `i` past
    // it.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as it stands, even one beginning with two dashes, so `--seed
        // --verbose` fails as a bad number. At the end of the line it returns false and leaves the
        // output alone, which is why the messages then show an empty value.
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
            // The level is optional: a bare `--autoplay` plays at Easy.
            if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                // A following word that is not itself an option must be a level, so a misspelt one
                // is reported here and not passed over.
                const auto level = bots::ParseLevel(args[i + 1]);
                if (!level) {
                    return fail("dorrik: --autoplay plays at easy, medium or hard; '" + args[i + 1] +
                                "' is no level");
                }
                o.autoplayLevel = *level;
                ++i;
            }
        } else if (arg == "--opponents") {
            // Must run before the level is parsed, because it fills `v`. The two results are kept
            // apart so that a missing value is refused whatever an empty name parses to.
            const bool given = value(&v);
            const auto level = bots::ParseLevel(v);
            if (!given || !level) {
                return fail("dorrik: --opponents must be easy, medium or hard, got '" + v + "'");
            }
            o.opponents = *level;
        } else if (arg == "--jobs") {
            int n = 0;
            // The tests run from left to right, so the range is checked on a number that was
            // really read. 256 is accepted, 0 and 257 are refused.
            if (!value(&v) || !ParseNumber(v, &n) || n < 1 || n > kMaxJobs) {
                return fail("dorrik: --jobs needs a whole number from 1 to " + std::to_string(kMaxJobs) + ", got '" +
                            v + "'");
            }
            o.jobs = n;
        } else if (arg == "--continue") {
            o.continueMatch = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--data-dir") {
            if (!value(&v) || v.empty()) {
                return fail("dorrik: --data-dir needs a folder");
            }
            o.dataDir = v;
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            if (!value(&v) || !ParseNumber(v, &seed)) {
                return fail("dorrik: --seed needs a whole number from 0 up, got '" + v + "'");
            }
            // Held as an optional, so an explicit seed of 0 differs from none. With none, an
            // ordinary run seeds itself from the clock.
            o.seed = seed;
        } else if (arg == "--scene") {
            if (!value(&v) || v.empty()) {
                return fail("dorrik: --scene needs a scene name");
            }
            o.scene = v;
        } else if (arg == "--seconds") {
            double s = 0;
            // The finiteness test is needed for a NaN, which would pass `s < 0` because
            // comparisons with it are false.
            if (!value(&v) || !ParseNumber(v, &s) || !std::isfinite(s) || s < 0) {
                return fail("dorrik: --seconds needs a number of seconds from 0 up, got '" + v + "'");
            }
            // The limit is 7 * 24 * 60 * 60 = 604800 seconds, itself still allowed. The cast
            // prints it without decimals.
            if (s > kMostSeconds) {
                return fail("dorrik: --seconds goes up to " + std::to_string(static_cast<int>(kMostSeconds)) +
                            " (a week), got '" + v + "'");
            }
            o.seconds = s;
        } else if (arg == "--screenshot") {
            if (!value(&v) || v.empty()) {
                return fail("dorrik: --screenshot needs a file name");
            }
            o.screenshot = v;
        } else if (arg == "--players") {
            int p = 0;
            if (!value(&v) || !ParseNumber(v, &p) || p < 3 || p > 5) {
                return fail("dorrik: --players must be 3, 4 or 5, got '" + v + "'");
            }
            // Left unset when the option is absent; the code that opens a table then falls back to
            // 4.
            o.players = p;
        } else if (arg == "--level") {
            int n = 0;
            if (!value(&v) || !ParseNumber(v, &n) || n < 1 || n > kLevels) {
                return fail("dorrik: --level needs a level from 1 to " + std::to_string(kLevels) + ", got '" + v + "'");
            }
            o.level = n;
        } else if (arg == "--matches") {
            int n = 0;
            if (!value(&v) || !ParseNumber(v, &n) || n < 1) {
                return fail("dorrik: --matches needs a whole number from 1 up, got '" + v + "'");
            }
            o.matches = n;
        } else if (arg == "--transcript") {
            if (!value(&v) || v.empty()) {
                return fail("dorrik: --transcript needs a file name");
            }
            o.transcript = v;
        } else if (arg == "--online") {
            // Set before looking further, because a non-empty string is what marks the option as
            // given. A next word that is neither `new` nor of a code's form is not used up; the
            // loop reads it as an argument of its own.
            o.online = "quick";
            // The table is optional: a bare `--online` takes the quick match.
            if (i + 1 < args.size() && (args[i + 1] == "new" || online::IsCodeForm(args[i + 1]))) {
                o.online = args[++i];
            }
        } else if (arg == "--server") {
            // The address is parsed just to check it; the text is stored as typed.
            if (!value(&v) || !platform::ParseServerAddress(v).valid) {
                return fail("dorrik: --server needs a server address such as ws://127.0.0.1:7345, got '" + v + "'");
            }
            o.server = v;
        } else if (arg == "--speed") {
            if (!value(&v) || (v != "normal" && v != "fast")) {
                return fail("dorrik: --speed must be normal or fast, got '" + v + "'");
            }
            // Three states matter here: `normal` stores false, which still overrides the kept
            // speed for this run, while an unset value leaves that speed alone.
            o.fast = v == "fast";
        } else {
            return fail("dorrik: unknown option '" + arg + "'");
        }
    }
    // The optionals are tested for being present, not for their value. `--level` brings its own
    // table and so cannot share a run with a scene or a series of matches.
    if (o.level && (o.matches || !o.scene.empty())) {
        return fail("dorrik: --level opens its own table; it goes with neither --matches nor --scene");
    }
    if (o.matches && (!o.scene.empty() || !o.screenshot.empty())) {
        return fail("dorrik: --matches plays without a window or a scene; it takes no --scene or --screenshot");
    }
    if (o.jobs && !o.matches) {
        return fail("dorrik: --jobs applies only to --matches");
    }
    // The kept match already fixes its table size, opponents and scene, so options that would set
    // them are refused and not silently ignored.
    if (o.continueMatch && (o.matches || !o.scene.empty() || o.players || o.level || o.opponents)) {
        return fail("dorrik: --continue opens the interrupted match as it was; it takes no --matches, --scene, --players, --level or --opponents");
    }
    // `--players` is left out of this check on purpose of use: it sets how many seats the online
    // table is asked for.
    if (!o.online.empty() && (o.matches || o.level || o.continueMatch || !o.scene.empty())) {
        return fail("dorrik: --online opens one online table; it takes no --matches, --level, --continue or --scene");
    }
    // Done after the checks, so they judge what was typed and not what is implied. The built-in
    // player stays at Easy unless `--autoplay` named another level.
    if (o.matches) {
        o.headless = true;
        o.autoplay = true;
    }
    return o;
}

}  // namespace app
