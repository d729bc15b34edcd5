/*
 * Turns the arguments into an Options value, or into an exit code with the text to show for it.
 * CLI11 fills the options through references and rejects bad choices and excluded pairs; the
 * checks after it cover numbers kept as text and the rules that span several options. A failed
 * check returns at once with BadInput and no options. A replay branches off before the last
 * checks, as it picks its own mode and needs no frame count.
 */
#include "app/command_line.hpp"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/log.hpp"

namespace app {

namespace {

// All of `text` as a number of type N, in N's range.
template <class N>
bool WholeNumber(const std::string& text, N& out) {
    // from_chars takes no leading space or plus sign, reports overflow through ec, and stops at
    // the first character it can't use. Comparing p with end therefore rejects "12x", where out
    // already holds 12, so out counts only when this returns true.
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end;
}

}  // namespace

ParseResult ParseCommandLine(int argc, char** argv) {
    Options o;
    CLI::App cli{"Springshot: a flick-racing game", "springshot"};
    cli.set_help_flag("-h,--help", "Show this help and exit");
    bool headless = false;
    bool offscreen = false;
    // Numbers are read as text and checked whole: CLI11 would take "" as 0 and clamp the rest.
    std::string frames;
    std::string seed;
    cli.add_option("--data-dir", o.dataDir, "Storage folder for saves, logs and screenshots");
    cli.add_option("--assets", o.assetsDir, "Assets folder")->check(CLI::ExistingDirectory);
    auto* headlessFlag = cli.add_flag("--headless", headless, "Run without a window or GL");
    auto* offscreenFlag = cli.add_flag("--offscreen", offscreen, "Render without a display");
    // Giving both flags is a parse error, so at most one of them is set when the mode is picked
    // below.
    headlessFlag->excludes(offscreenFlag);
    auto* seedOption = cli.add_option("--seed", seed, "Seed of the random source");
    cli.add_option("--scene", o.scene,
                   "Scene to start in: a file, or a path under the assets folder");
    auto* framesOption = cli.add_option("--frames", frames, "Frames to run before exiting");
    cli.add_option("--screenshot", o.screenshot, "Save the last rendered frame as a PNG file");
    cli.add_flag("--autoplay", o.autoplay, "Drive the player's car with the autopilot");
    cli.add_option("--autoplay-skill", o.autoplaySkill,
                   "How well the autopilot plays, 0 (poorly) to 1 (well); default 0.5")
        ->check(CLI::Range(0.0f, 1.0f));
    cli.add_flag("--autoplay-stay", o.autoplayStay,
                 "With --autoplay: stay on the level-completed screen and watch the race end; "
                 "the menus from there on are the person's");
    int levels = 0;
    auto* levelsOption = cli.add_option(
        "--levels", levels,
        "With --autoplay: win N levels in a row from the start, one JSON line per level");
    cli.add_option("--trace", o.trace,
                   "Write every game event and scene load as a JSON line to FILE (- for stdout)");
    auto* untilOption = cli.add_option(
        "--until", o.until,
        "End the run on the frame of the first EVENT the trace would write (such as "
        "HouseAdsDecided), with the screenshot of that frame; --frames N is the most it waits");
    cli.add_option("--device", o.device, "Device to behave as: desktop, android or ios")
        ->check(CLI::IsMember({"desktop", "android", "ios"}));
    cli.add_option("--language", o.language,
                   "Language code, such as en or ru (default: the system's)");
    cli.add_option("--settings", o.settings,
                   "Release settings file to use instead of the assets folder's")
        ->check(CLI::ExistingFile);
    auto* recordOption =
        cli.add_option("--record", o.record,
                       "Write everything from outside that changes the run to FILE, to replay it");
    auto* replayOption =
        cli.add_option("--replay", o.replay,
                       "Play FILE, a recorded run, back headless (or --offscreen) and check that "
                       "it goes the same way; exit 1 at the first difference");
    recordOption->excludes(replayOption);
    cli.add_option("--input", o.input,
                   "Touches and keys written down in FILE (JSON), as if from the mouse")
        ->check(CLI::ExistingFile)
        ->excludes(replayOption);
    std::string windowSize;
    auto* windowSizeOption = cli.add_option(
        "--window-size", windowSize,
        "Window or offscreen surface size in pixels, WIDTHxHEIGHT (such as 1080x2400)");
    cli.add_option("--log-level", o.logLevel,
                   "Console log level: debug, info, warning or error (default warning)")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}));

    auto* assets = cli.add_subcommand("assets", "Asset tools");
    auto* check = assets->add_subcommand(
        "check", "Load every scene, prefab and asset; exit 1 on the first bad one");
    assets->require_subcommand(1);
    // Options of the game may follow the subcommand too.
    assets->fallthrough();
    // Fallthrough hands an unknown option up one level, so both levels need it: in "assets check
    // --seed 5" the seed goes from check to assets to the main parser.
    check->fallthrough();

    auto* saves = cli.add_subcommand("saves", "Save-file tools");
    auto* show = saves->add_subcommand(
        "show", "Print the decoded save records as JSON; exit 1 on a damaged file");
    // Also here, so that the command's own help lists it.
    show->add_option("--data-dir", o.dataDir, "Storage folder whose saves are shown");
    saves->require_subcommand(1);
    saves->fallthrough();
    show->fallthrough();

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // This handler has to come before the next one: CallForHelp is itself a ParseError, and
        // asking for help would otherwise end as bad input.
        return {std::nullopt, ExitCode::Ok, cli.help()};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, ExitCode::BadInput, std::string(e.what()) + "\n\n" + cli.help()};
    }
    if (check->parsed()) o.command = Command::AssetsCheck;
    if (show->parsed()) o.command = Command::SavesShow;
    o.mode = headless ? Mode::Headless : offscreen ? Mode::Offscreen : Mode::Windowed;
    // count() tells an option that was given from one left out, so an empty value reaches the
    // check and fails instead of passing as unset.
    if (framesOption->count()) {
        long n = 0;
        // -5 parses as a long, so the sign needs its own test.
        if (!WholeNumber(frames, n) || n < 0) {
            return {std::nullopt, ExitCode::BadInput,
                    "--frames takes a whole number of frames, 0 or more\n\n" + cli.help()};
        }
        o.frames = n;
    }
    if (seedOption->count()) {
        std::uint64_t n = 0;
        // from_chars accepts no minus sign for an unsigned type, so -1 fails here rather than
        // wrapping round to a huge seed; 18446744073709551616 fails as out of range.
        if (!WholeNumber(seed, n)) {
            return {std::nullopt, ExitCode::BadInput,
                    "--seed takes a whole number from 0 to 18446744073709551615\n\n" + cli.help()};
        }
        o.seed = n;
    }
    if (levelsOption->count()) {
        if (levels < 1)
            return {std::nullopt, ExitCode::BadInput,
                    "--levels must be 1 or more\n\n" + cli.help()};
        if (!o.autoplay)
            return {std::nullopt, ExitCode::BadInput, "--levels needs --autoplay\n\n" + cli.help()};
        if (o.autoplayStay)
            return {std::nullopt, ExitCode::BadInput,
                    "--levels moves on after each win: no --autoplay-stay\n\n" + cli.help()};
        o.levels = levels;
    }
    // --frames has passed its own check by now, so only its presence matters. The rule holds for a
    // replay too, as it stands before that branch.
    if (untilOption->count() && !framesOption->count()) {
        return {std::nullopt, ExitCode::BadInput,
                "--until needs --frames N, the most it waits\n\n" + cli.help()};
    }
    if (windowSizeOption->count()) {
        int w = 0, h = 0;
        char x = 0, rest = 0;
        // The fourth conversion catches leftovers: 1080x2400 fills three and passes, 1080x2400px
        // fills four, 1080x only two, and an empty string gives EOF. The limits are inclusive, so
        // 64x64 and 8192x8192 are accepted.
        if (std::sscanf(windowSize.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' ||
            w < 64 || h < 64 || w > 8192 || h > 8192) {
            return {std::nullopt, ExitCode::BadInput,
                    "--window-size takes WIDTHxHEIGHT, each 64 to 8192 pixels\n\n" + cli.help()};
        }
        o.windowSize = std::pair{w, h};
    }
    if (!o.replay.empty()) {
        // The recording says where the run starts and what it is given.
        for (auto* taken : {seedOption, levelsOption, windowSizeOption}) {
            if (taken->count())
                return {
                    std::nullopt, ExitCode::BadInput,
                    taken->get_name() + " comes from the recording with --replay\n\n" + cli.help()};
        }
        // These are judged by their values rather than by count(), so an explicit --device desktop
        // passes.
        if (o.autoplay || !o.scene.empty() || !o.language.empty() || o.device != "desktop")
            return {std::nullopt, ExitCode::BadInput,
                    "--replay takes the scene, device, language and input from the recording\n\n" +
                        cli.help()};
        // Nobody plays a replay: it runs without a window, drawn only for a screenshot.
        if (o.mode == Mode::Windowed)
            o.mode = o.screenshot.empty() ? Mode::Headless : Mode::Offscreen;
        // Headless with a screenshot can only mean that --headless was given outright, since the
        // step above has made a windowed run with one offscreen.
        if (!o.screenshot.empty() && o.mode == Mode::Headless)
            return {std::nullopt, ExitCode::BadInput,
                    "--screenshot needs a rendered frame: use --offscreen\n\n" + cli.help()};
        // Returning here skips the frame-count rules below: a replay may run headless without
        // --frames.
        return {o, ExitCode::Ok, {}};
    }
    // A headless game needs its end given up front, as a number of frames or of levels. The tools,
    // such as assets check, aren't Play and pass without one.
    if (o.command == Command::Play && o.mode == Mode::Headless && !o.frames && !o.levels) {
        return {std::nullopt, ExitCode::BadInput, "--headless needs --frames N\n\n" + cli.help()};
    }
    if (o.command == Command::Play && o.mode == Mode::Offscreen && !o.frames && !o.levels) {
        return {std::nullopt, ExitCode::BadInput, "--offscreen needs --frames N\n\n" + cli.help()};
    }
    // Unlike the two checks above, this one holds for every command. A windowed run passes, as it
    // draws frames.
    if (!o.screenshot.empty() && o.mode == Mode::Headless) {
        return {
            std::nullopt, ExitCode::BadInput,
            "--screenshot needs a rendered frame: use --offscreen or a window\n\n" + cli.help()};
    }
    return {o, ExitCode::Ok, {}};
}

}  // namespace app
