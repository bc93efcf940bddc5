/*
 * Turns the command line into options and runs them, returning 2 for bad arguments, 0 for help and
 * otherwise the status of the run.
 */
#include "app/options.hpp"
#include "app/run.hpp"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = app::ParseOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), app::Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(app::Usage(), stdout);
        return 0;
    }
    return app::Run(*options);
}
