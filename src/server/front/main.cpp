// dorrik-server: online tables of Dorrik Krosh for the game's clients, over WebSocket.

#include "bots/level.hpp"
#include "server/front/front.hpp"
#include "server/front/redis_store.hpp"
#include "server/lobby.hpp"

#include <boost/asio/signal_set.hpp>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Printed to standard output by --help and to standard error after a refusal. The defaults quoted
// here are plain text: the port 7345 is set in Parse and the 6 second lease in Options, so a
// change there needs one here.
constexpr const char* kUsage =
    "usage: dorrik-server [--port N] [--bind ADDRESS] [--bots easy|medium|hard] [--fill-seconds S]\n"
    "                     [--turn-seconds S] [--pace F] [--origin URL]... [--cert FILE --key FILE]\n"
    "                     [--connections-per-address N] [--messages-per-second N] [--seed N]\n"
    "                     [--redis redis://HOST:PORT [--advertise ws://HOST:PORT] [--lease-seconds S]]\n"
    "       dorrik-server --status [--port N]\n"
    "  --port N          the port to listen on (0: a free one; default 7345); the first line on\n"
    "                    standard output is \"listening on PORT\"\n"
    "  --bots LEVEL      the computer players of tables that choose none (default medium)\n"
    "  --fill-seconds S  empty seats go to computer players after S seconds (default 20)\n"
    "  --turn-seconds S  a person's turn lasts at most S seconds (default 20)\n"
    "  --pace F          multiplies the table's pauses (default 1; 0 plays without pauses)\n"
    "  --origin URL      a browser origin allowed to connect (default: this machine's pages)\n"
    "  --cert, --key     a certificate chain and its key in PEM: connections use TLS (wss)\n"
    "  --redis URL       share the tables with the other processes of this Redis (default: all in\n"
    "                    this process's memory); --advertise is the address clients reach this\n"
    "                    process at (default ws://127.0.0.1:PORT); a table's lease lasts S seconds (6)\n"
    "  --status          prints the tables, seats and connections of a server on this machine\n";

// Gives 2 as the exit status, which Parse hands on to main; failures after the command line is
// read give 1 instead.
int Refuse(const std::string& what) {
    std::cerr << "dorrik-server: " << what << '\n' << kUsage;
    return 2;
}

// The whole text must be a number within lo and hi, ends included: "20" is taken, while "20s" is
// refused because reading stops before the "s".
std::optional<double> Number(std::string_view text, double lo, double hi) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The range test is negated as a whole so that "nan", which from_chars can read, is refused
    // too: each comparison with it is false.
    if (error != std::errc() || end != text.data() + text.size() || !(value >= lo && value <= hi)) {
        return std::nullopt;
    }
    return value;
}

// What Parse collects for main. An empty string means that the option was not given.
struct Options {
    server::LobbyConfig lobby;
    server::FrontOptions front;
    std::string cert;
    std::string key;
    std::string redis;
    std::string advertise;
    double leaseSeconds = 6.0;
    bool status = false;
};

/// Reads the command line; the exit status of a refusal otherwise.
std::optional<int> Parse(const std::vector<std::string>& args, Options& options) {
    // Set before the loop, so that --status without --port asks the same port a server started
    // without --port listens on.
    options.front.port = 7345;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options without a value come before the test for a following argument; otherwise a final
        // --status would be refused.
        if (arg == "--status") {
            options.status = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // Reached when nothing follows: a last "--port" lacks its value, while a last "foo" is no
        // option at all.
        if (i + 1 >= args.size()) {
            return Refuse(arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument " + arg);
        }
        // Steps over the value, so that the loop goes on at the next option: with "--port 80
        // --status", i moves from 0 to 1 here and to 2 in the loop.
        const std::string& value = args[++i];
        if (arg == "--port") {
            const auto port = Number(value, 0, 65535);
            // Refuses fractions: 80.5 is cut to 80, which differs from the number read.
            if (!port || *port != static_cast<double>(static_cast<int>(*port))) {
                return Refuse("--port takes a port number from 0 to 65535");
            }
            options.front.port = static_cast<std::uint16_t>(*port);
        } else if (arg == "--bind") {
            options.front.address = value;
        } else if (arg == "--bots") {
            const auto level = bots::ParseLevel(value);
            if (!level) {
                return Refuse("--bots takes easy, medium or hard");
            }
            options.lobby.level = *level;
        } else if (arg == "--fill-seconds" || arg == "--turn-seconds") {
            const auto seconds = Number(value, 0.0, 3600.0);
            // Both options share the upper limit, but only filling may take 0 seconds; a turn of
            // 0.5 is refused.
            if (!seconds || (arg == "--turn-seconds" && *seconds < 1.0)) {
                return Refuse(arg + " takes seconds (turns at least 1, at most 3600)");
            }
            (arg == "--fill-seconds" ? options.lobby.fillSeconds : options.lobby.turnSeconds) = *seconds;
        } else if (arg == "--pace") {
            const auto pace = Number(value, 0.0, 10.0);
            if (!pace) {
                return Refuse("--pace takes a number from 0 to 10");
            }
            options.lobby.pace = *pace;
        } else if (arg == "--origin") {
            // Each --origin adds one; for the other options with a value, the last one given
            // counts.
            options.front.origins.push_back(value);
        } else if (arg == "--redis") {
            // Only tested here and kept as text; main parses it again and relies on this test
            // having passed.
            if (!server::ParseRedisAddress(value)) {
                return Refuse("--redis takes redis://[:PASSWORD@]HOST[:PORT][/DB]");
            }
            options.redis = value;
        } else if (arg == "--advertise") {
            if (value.rfind("ws://", 0) != 0 && value.rfind("wss://", 0) != 0) {
                return Refuse("--advertise takes ws://HOST:PORT or wss://HOST:PORT");
            }
            options.advertise = value;
        } else if (arg == "--lease-seconds") {
            const auto seconds = Number(value, 1.0, 600.0);
            if (!seconds) {
                return Refuse("--lease-seconds takes seconds from 1 to 600");
            }
            options.leaseSeconds = *seconds;
        } else if (arg == "--cert") {
            options.cert = value;
        } else if (arg == "--key") {
            options.key = value;
        } else if (arg == "--connections-per-address") {
            const auto n = Number(value, 1, 1'000'000);
            if (!n) {
                return Refuse("--connections-per-address takes a count from 1");
            }
            options.front.connectionsPerAddress = static_cast<int>(*n);
        } else if (arg == "--messages-per-second") {
            const auto n = Number(value, 1, 1'000'000);
            if (!n) {
                return Refuse("--messages-per-second takes a count from 1");
            }
            options.lobby.messagesPerSecond = static_cast<int>(*n);
        } else if (arg == "--seed") {
            // A double holds each whole number up to 1e15 exactly, so no seed in this range is
            // rounded.
            const auto seed = Number(value, 0, 1e15);
            if (!seed) {
                return Refuse("--seed takes a whole number");
            }
            options.lobby.seed = static_cast<std::uint64_t>(*seed);
        } else {
            return Refuse("unknown option " + arg);
        }
    }
    // Unequal emptiness means that just one of the two was given.
    if (options.cert.empty() != options.key.empty()) {
        return Refuse("--cert and --key go together");
    }
    if (options.redis.empty() && !options.advertise.empty()) {
        return Refuse("--advertise goes with --redis");
    }
    // Leases are renewed three times in their lifetime, so that one slow renewal loses none.
    options.lobby.renewSeconds = options.leaseSeconds / 3.0;
    // No value means that the server may run. The 0 of --help is a value as well, and so ends the
    // program.
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto exit = Parse(std::vector<std::string>(argv + 1, argv + argc), options)) {
        return *exit;
    }
    // Asks a server that is already running through its port; no lobby, store or listener is made
    // in this process.
    if (options.status) {
        const auto status = server::FetchStatus(options.front.port);
        if (!status) {
            std::cerr << "dorrik-server: no server answers on port " << options.front.port << " of this machine\n";
            return 1;
        }
        std::cout << *status;
        return 0;
    }
    try {
        // The hint 1 says that one thread runs this context; the handlers run one after another in
        // io.run below.
        boost::asio::io_context io(1);
        std::shared_ptr<boost::asio::ssl::context> tls;
        if (!options.cert.empty()) {
            tls = std::make_shared<boost::asio::ssl::context>(boost::asio::ssl::context::tls_server);
            // Rules out the protocols before TLS 1.2.
            tls->set_options(boost::asio::ssl::context::default_workarounds | boost::asio::ssl::context::no_sslv2 |
                             boost::asio::ssl::context::no_sslv3 | boost::asio::ssl::context::no_tlsv1 |
                             boost::asio::ssl::context::no_tlsv1_1);
            // A file that cannot be read or used throws, so the program ends with status 1 before
            // it listens.
            tls->use_certificate_chain_file(options.cert);
            tls->use_private_key_file(options.key, boost::asio::ssl::context::pem);
        }
        std::unique_ptr<server::Store> store;
        // A second, non-owning pointer: the store itself moves into the lobby, yet its address can
        // only be set once the port is known.
        server::RedisStore* redis = nullptr;
        if (!options.redis.empty()) {
            auto shared = std::make_unique<server::RedisStore>(*server::ParseRedisAddress(options.redis), options.leaseSeconds);
            redis = shared.get();
            store = std::move(shared);
        }
        // Without --redis the store is null here, and the lobby makes its own in memory. Declared
        // before the front, the lobby is also destroyed after it.
        server::Lobby lobby(options.lobby, std::move(store));
        server::Front front(io, lobby, options.front, tls);
        // The port really in use, which differs from the option when that is 0.
        const std::uint16_t port = front.Listen();
        if (redis != nullptr) {
            const std::string host = options.front.address == "0.0.0.0" || options.front.address == "::"
                                         ? std::string("127.0.0.1")
                                         : options.front.address;
            redis->SetUrl(!options.advertise.empty() ? options.advertise
                                                     : std::string(tls ? "wss://" : "ws://") + host + ":" + std::to_string(port));
        }
        // std::endl flushes, so a program reading this line through a pipe learns the port at
        // once.
        std::cout << "listening on " << port << std::endl;
        boost::asio::signal_set signals(io, SIGINT, SIGTERM);
        // Runs inside io.run as an ordinary handler, not in signal context, so it may call into
        // the front. Its references hold, because run returns before these objects go out of
        // scope.
        signals.async_wait([&](const boost::system::error_code&, int) {
            front.Stop();
            io.stop();
        });
        io.run();
    } catch (const std::exception& e) {
        std::cerr << "dorrik-server: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
