/*
 * Hands the parsed options to Run; without them, prints the parser's message, to stdout only for
 * exit code 0.
 */
#include <cstdio>

#include "app/command_line.hpp"
#include "app/game_app.hpp"

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    return app::Run(*parsed.options);
}
