/*
 * Parses the command line and returns the run's exit code.
 */
#include <cstdio>

#include "app/command_line.hpp"
#include "app/game_app.hpp"

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (!parsed.options) {
        // Without options, an Ok code means the message is ordinary output.
        std::fputs(parsed.message.c_str(), parsed.exitCode == app::ExitCode::Ok ? stdout : stderr);
        return app::ToInt(parsed.exitCode);
    }
    return app::ToInt(app::Run(*parsed.options));
}
