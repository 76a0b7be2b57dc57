/*
 * Turns the command line into one run of the program and its exit code. Main sends generate-level
 * and gallery off with their raw arguments, lets ParseOptions read the rest into an Options value,
 * rejects combinations that make no sense, then runs a report, a level check or the game itself.
 * The game runs in a window when one can open and headless otherwise. A program started without a
 * Graphics table cannot draw, so it replaces itself with its GL sibling when a window, picture or
 * widget dump is wanted. Both ways of playing collect their extras in a RunHooks value before
 * handing it to RunHeadless.
 */
#include "app/cli.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/desktop/desktop.h"
#include "app/game_hooks.h"
#include "app/graphics.h"
#include "app/runner.h"
#include "app/studio/chaos.h"
#include "app/studio/difficulty_report.h"
#include "app/studio/economy_report.h"
#include "app/studio/outbox_report.h"
#include "app/studio/screen_preview.h"
#include "content/content.h"
#include "content/house_generator.h"
#include "content/level_loader.h"
#include "content/level_validator.h"
#include "platform/log.h"
#include "platform/private_files.h"
#include "platform/world.h"

namespace heist::app {
namespace {

// Succeeds only when the whole text is one number that fits T: from_chars stops at the first
// foreign character, so "12x" leaves ptr short of end and is refused. Empty text, leading spaces,
// a plus sign and overflow are refused too, as is a minus sign for an unsigned T. On failure out
// keeps what it held, which may be nothing, so callers must test the result before reading it.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Runs count frames in an int at 60 per second: longer runs are refused, not wrapped to none.
constexpr double kMaxSeconds = 35'000'000;

// 35,000,000 s at 60 frames per second is 2,100,000,000 frames, just under the int limit of
// 2,147,483,647. The value is stored before it is checked, so out may hold a refused number when
// this returns false.
bool ParseSeconds(const std::string& text, double& out) {
  try {
    size_t used = 0;
    out = std::stod(text, &used);
    // stod stops quietly at trailing text: "90s" gives used = 2 against a size of 3 and is
    // refused. Infinity parses, but fails the upper bound.
    return used == text.size() && out >= 0 && out <= kMaxSeconds;  // also false for NaN
  } catch (...) {
    // stod reports text without a number, or one out of range for a double, by throwing; both
    // become a plain refusal here.
    return false;
  }
}

// --ui-dump (it lays text out as the renderer does, so heist-gl carries it): false, with the reason
// said, when the dump cannot be made.
bool AddStudioDump(const Graphics* graphics, RunHooks& hooks, const Options& options) {
  // No dump asked for counts as success, so callers can call this unconditionally and stop only on
  // false.
  if (options.uiDump.empty()) return true;
  std::string error;
  if (!graphics) {
    error = "--ui-dump needs " + std::string(kGraphicsProgram);
  } else if (graphics->uiDump(hooks, options.uiDump, options.uiDumpFrames.empty() ? "all" : options.uiDumpFrames,
                              error)) {
    return true;
  }
  std::fprintf(stderr, "heist: %s\n", error.c_str());
  return false;
}

// Joins the names with ", " for the --screen error, taken from the preview's own list so that the
// message follows it when screens are added.
std::string ScreenList() {
  std::string list;
  for (const std::string& name : PreviewScreenNames()) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// A variable that is set but empty counts as no display. This reads only the environment; whether
// a window can really open is asked of Graphics later.
bool DisplayNamed() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// The keys app/desktop/desktop.cpp handles; here so that the headless program's help shows them.
const char* WindowKeysHelp() {
  return "Window keys:\n"
         "  P                   pause or resume the game (the studio's pause; the picture stays)\n"
         "  N                   while paused: run one frame\n"
         "  F3                  show or hide colliders, vision cones and the safe area\n"
         "  F4                  pretend the screen has a notch (a smaller safe area), or not\n"
         "  F12                 save a screenshot into <data-dir>/screenshots\n"
         "  Escape              on an ad, the rate dialog or the leaderboard: back (close it or put it off)\n"
         "  mouse or touch      the finger; keyboard as on a phone's\n";
}

// The game in a window, in real time, until it closes (or --frames / --seconds).
int RunInWindow(const Graphics& graphics, const Options& options) {
  desktop::WindowSettings settings;
  // ParseOptions sets width and height together and accepts neither below 16, so a positive width
  // means --size was given; otherwise the window settings keep their own defaults.
  if (options.width > 0) {
    settings.width = options.width;
    settings.height = options.height;
  }
  settings.maxFrames = options.frames.value_or(0);
  settings.maxSeconds = options.seconds.value_or(0);
  settings.screenshotPath = options.screenshot;
  settings.screenshotDir = (std::filesystem::path(ResolveDataDir(options)) / "screenshots").string();
  settings.debugDraw = options.debugDraw;
  settings.playerAnswersServices = !options.autoplay;  // the bot clicks no ad's close button
  std::shared_ptr<AutoplayBot> bot;                    // --autoplay in a window: watch the bot play
  // The lambdas below hold references to settings, hooks and graphics, so these locals must stay
  // in place until RunHeadless returns.
  RunHooks hooks = MakeGameHooks(options, bot);
  if (options.chaos) AddChaos(hooks, *options.chaos);
  hooks.configureWorld = [&](engine::WorldOptions& wo) {
    // Real time drives the world here, unlike a headless run with its fixed frame time.
    wo.deterministic = false;
    wo.screenWidth = settings.width;
    wo.screenHeight = settings.height;
  };
  // The last argument asks the preview to end the run once the screen has settled. In a window it
  // stays open, while Main's headless path passes true when no length was given.
  if (!options.screen.empty()) AddScreenPreview(hooks, options.screen, false);
  if (!AddStudioDump(&graphics, hooks, options)) return 2;
  // Swaps the headless frame loop for the window's. beforeFrame and finished are read when the
  // loop starts, not now, so whatever the bot, the chaos, the preview and the dump have put there
  // is included.
  hooks.runFrames = [&](engine::World& world) {
    return graphics.runWindow(world, settings, hooks.beforeFrame, hooks.finished);
  };
  return RunHeadless(options, hooks);
}

}  // namespace

// Kept by hand beside ParseOptions: an option added there shows up in the help only when it is
// added here as well. generate-level and gallery are listed too, though Main handles them before
// ParseOptions runs.
std::string HelpText() {
  return "heist " HEIST_VERSION
         " - a casual stealth game and the publisher SDK it carries\n"
         "\n"
         "Usage: heist [options]\n"
         "       heist <command> [options]\n"
         "\n"
         "Options:\n"
         "  --headless          run without a window (deterministic frame time)\n"
         "  --seed N            seed of the run's random numbers (default 0)\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds of game time\n"
         "  --script FILE       timed input for a headless run\n"
         "  --autoplay          a bot plays the levels\n"
         "  --levels N          with --autoplay: stop after N levels (one line each, then a summary)\n"
         "  --skill S           with --autoplay: the bot plays careful (default), average or casual\n"
         "  --chaos SEED        every few seconds change the network, the consent or the ads'\n"
         "                      outcomes at random (the same SEED, the same changes); see docs/cli.md\n"
         "  --screenshot FILE   write a PNG of the last frame (headless: drawn offscreen)\n"
         "  --size WxH          the screen in pixels (window default 540x960, headless 1080x1920)\n"
         "  --debug-draw        draw colliders, vision cones and the safe area (window: F3)\n"
         "  --data-dir DIR      where prefs and the outbox live (default $XDG_DATA_HOME/heist)\n"
         "  --services FILE     outcomes of the outside-service stand-ins\n"
         "  --log FILE          write the log to FILE (default DIR/heist.log of --data-dir)\n"
         "  --verbose           every log line on the terminal too (default: warnings and errors)\n"
         "  --scene NAME        start in the named scene: Boot (the game, the default), Game\n"
         "                      (the game without the SDK's start-up), SDKSample (the SDK's bench)\n"
         "  --screen NAME       start on one screen with a plausible player, for review (headless:\n"
         "                      the run ends once the screen has settled); NAME is one of\n"
         "                      menu, hud, end, gameover, chest, shop-thief, shop-bags, shop-cars,\n"
         "                      options, leaderboard, consent, rate, loading, ad-interstitial,\n"
         "                      ad-rewarded\n"
         "  --ui-dump FILE      write the visible widgets of each frame (name, kind, text, screen\n"
         "                      rectangle, opacity) to FILE as JSON Lines\n"
         "  --ui-dump-frames L  only these frames: numbers and ranges, e.g. 1,30,60-90\n"
         "  --version           print the version\n"
         "  -h, --help          print this help\n"
         "\n"
         "Commands:\n"
         "  validate-levels [DIR] [--play] [--stamp FOLDER]\n"
         "                      check every authored level (of the content in DIR) and exit:\n"
         "                      0 when all are valid, 2 with each fault's file, level and field;\n"
         "                      with --play, the careful bot must also win every house (2 seeds,\n"
         "                      2 minutes of game time each); with --stamp, valid content is\n"
         "                      marked in FOLDER, and a start beside it skips the checks while\n"
         "                      the files stay the same (the build marks its own content)\n"
         "  generate-level --theme T --seed N [--size small|medium|large]\n"
         "                 [--layout open|corridor|wing|hall] [--kind regular|boss] --out FILE\n"
         "                      draft a house in the level format that passes validate-levels:\n"
         "                      rooms, doors, furniture, loot, key spots, patrols, cameras and\n"
         "                      the yard, in the theme's furniture and palette\n"
         "  report [--data-dir DIR] [--png FILE]\n"
         "                      what the outbox holds: events per service and name with their\n"
         "                      parameters, consent switches, user properties, all calls; a table\n"
         "                      here and a bar chart in FILE (default DIR/report.png)\n"
         "  report --difficulty [--seeds N] [--level NAME]... [--skill S] [--services FILE]\n"
         "                 [--png FILE]\n"
         "                      the autoplay bot plays every authored level N times (seeds 0 to\n"
         "                      N-1, default 5) at each skill (careful, average, casual; --skill\n"
         "                      one of them), each from a fresh start at the level's number; a\n"
         "                      table of win rate, average stars and time per level here, a chart\n"
         "                      in FILE (default DIR/difficulty.png). --level (a file name without\n"
         "                      .json, or the house's name) plays only the levels named\n"
         "  report --economy [--levels N] [--skill S] [--seed N] [--png FILE]\n"
         "                      the bot (average unless --skill) plays a season of N levels\n"
         "                      (default 30) from a fresh start, once without ads and once taking\n"
         "                      every rewarded video, buying the cheapest skin whenever it can:\n"
         "                      money over the levels, what was bought when, the shares of loot,\n"
         "                      chests and ads; a chart in FILE (default DIR/economy.png)\n"
         "  gallery --out DIR [--size WxH]... [--level NAME]...\n"
         "                      pictures of every house (or those named) at each size (default\n"
         "                      1080x1920): the menu, play at three moments, hidden in the box,\n"
         "                      spotted, the escape, a bust, the end; a contact sheet per size;\n"
         "                      and every screen --screen knows (screen_NAME.png, a sheet apiece).\n"
         "                      Exits 1 when a moment could not be staged or a play picture has\n"
         "                      more than 10 % of one flat colour\n"
         "\n"
         "Without --headless the game opens a window when there is a display (DISPLAY or\n"
         "WAYLAND_DISPLAY), and runs headless otherwise.\n"
         "\n" +
         std::string(WindowKeysHelp());
}

// On success this does not return: execv puts the GL program in place of this process, with the
// same arguments. Coming back at all means failure, with the reason in why, and the caller decides
// whether the run can go on without GL.
void HandToGraphics(char** argv, std::string& why) {
  std::error_code ec;
  // The link names the file of the running program itself. argv[0] would not do, since it may be a
  // bare name found through PATH.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    why = "this program's folder is unknown (" + ec.message() + ")";
    return;
  }
  const std::string sibling = (self.parent_path() / kGraphicsProgram).string();
  // args holds bare pointers, so sibling must outlive the execv call. The sibling's path takes the
  // place of argv[0]; the remaining pointers are borrowed from argv.
  std::vector<char*> args{const_cast<char*>(sibling.c_str())};
  for (char** a = argv + 1; *a; ++a) args.push_back(*a);
  // execv finds the end of the list by this null pointer.
  args.push_back(nullptr);
  // Replacing the process throws away its memory, and with it any text still waiting in the stdio
  // buffers.
  std::fflush(stdout);
  std::fflush(stderr);
  ::execv(sibling.c_str(), args.data());
  why = sibling + ": " + std::strerror(errno);
}

// Reads the arguments from left to right and returns nothing, with error filled, at the first one
// it cannot accept. A repeated option overwrites its earlier value, except --level, which
// collects. It judges each option alone; whether options fit together is Main's business.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  // Takes the argument after the flag and moves the loop's index onto it, so the loop does not
  // read it again as an option. What it looks like does not matter: "--log --verbose" names a log
  // file called "--verbose".
  auto value = [&](size_t& i, const std::string& flag) -> std::optional<std::string> {
    if (i + 1 >= args.size()) {
      error = "option " + flag + " needs a value (see heist --help)";
      return std::nullopt;
    }
    return args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      // Only noted here; parsing goes on, so a bad option later in the line yields its error and
      // not the help.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--debug-draw") {
      o.debugDraw = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--size") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      const size_t x = v->find('x');
      int w = 0, h = 0;
      // The order of the tests matters: without an 'x' the position is npos, and the parts must
      // not be cut from it. "540x960" has x = 3 and splits into "540" and "960"; "540x960x2" fails
      // because "960x2" is not a whole number.
      if (x == std::string::npos || !ParseNumber(v->substr(0, x), w) || !ParseNumber(v->substr(x + 1), h) || w < 16 ||
          h < 16 || w > 8192 || h > 8192) {
        error = "--size wants WIDTHxHEIGHT in pixels, each 16 to 8192 (e.g. 540x960), got '" + *v + "'";
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--difficulty") {
      o.difficulty = true;
    } else if (a == "--economy") {
      o.economy = true;
    } else if (a == "--play") {
      o.play = true;
    } else if (a == "--skill") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      BotSkill skill;
      // Parsed here only to refuse a wrong name early. The text is what Options keeps, and the
      // reports parse it again for the value.
      if (!ParseBotSkill(*v, skill)) {
        error = "--skill is careful, average or casual, got '" + *v + "'";
        return std::nullopt;
      }
      o.skill = *v;
    } else if (a == "--seeds") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      int n;
      // n has no value until ParseNumber succeeds; the || stops at a failed parse, so the range
      // tests never read it unset.
      if (!ParseNumber(*v, n) || n < 1 || n > 1000) {
        error = "--seeds wants a whole number from 1 to 1000, got '" + *v + "'";
        return std::nullopt;
      }
      o.seeds = n;
    } else if (a == "--level") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      o.reportLevels.push_back(*v);
    } else if (a == "--seed" || a == "--chaos") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      // Unsigned, so the full 64-bit range is allowed and "-1" is refused by the parse itself,
      // without a range test.
      uint64_t s;
      if (!ParseNumber(*v, s)) {
        error = a + " wants a whole number >= 0, got '" + *v + "'";
        return std::nullopt;
      }
      (a == "--seed" ? o.seed : o.chaos) = s;
    } else if (a == "--levels") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      int n;
      if (!ParseNumber(*v, n) || n < 1) {
        error = "--levels wants a whole number >= 1, got '" + *v + "'";
        return std::nullopt;
      }
      o.levels = n;
    } else if (a == "--frames") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      int n;
      if (!ParseNumber(*v, n) || n < 0) {
        error = "--frames wants a whole number >= 0, got '" + *v + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--seconds") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      double s;
      if (!ParseSeconds(*v, s)) {
        error = "--seconds wants a number of seconds from 0 to 35000000, got '" + *v + "'";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--script" || a == "--screenshot" || a == "--data-dir" || a == "--services" || a == "--log" ||
               a == "--scene" || a == "--png" || a == "--screen" || a == "--ui-dump" || a == "--ui-dump-frames" || a == "--stamp") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      // --scene is what remains when no other name matches. An option added to the condition above
      // needs its own branch here too, or its value would land in scene.
      std::string& target = a == "--script"           ? o.script
                            : a == "--screenshot"     ? o.screenshot
                            : a == "--data-dir"       ? o.dataDir
                            : a == "--services"       ? o.services
                            : a == "--log"            ? o.logFile
                            : a == "--png"            ? o.png
                            : a == "--screen"         ? o.screen
                            : a == "--ui-dump"        ? o.uiDump
                            : a == "--ui-dump-frames" ? o.uiDumpFrames
                            : a == "--stamp"          ? o.stamp
                                                      : o.scene;
      target = *v;
      // Checked at once so that the error can list the choices. A --scene name is passed on
      // without such a check.
      if (a == "--screen" && !IsPreviewScreen(*v)) {
        error = "--screen knows no screen '" + *v + "'; use one of " + ScreenList();
        return std::nullopt;
      }
    } else if (!a.empty() && a[0] == '-') {
      // A lone "-" ends up here as well, so it cannot stand for standard input or output.
      error = "unknown option '" + a + "' (see heist --help)";
      return std::nullopt;
    } else if (o.command.empty()) {
      // The first bare word is the command and later ones are its arguments. generate-level and
      // gallery are missing because Main takes them only as the very first argument; after an
      // option, as in "heist --verbose gallery", they are refused here.
      if (a != "validate-levels" && a != "report") {
        error = "unknown command '" + a + "' (see heist --help)";
        return std::nullopt;
      }
      o.command = a;
    } else {
      o.commandArgs.push_back(a);
    }
  }
  return o;
}

// The order of the steps carries meaning: raw-argument commands, parsing, help and version, the
// hand-over to GL, checks of combinations, commands, and last the game. Returns 2 for a bad
// command line, faulty content or a data folder that cannot be made, and 1 when the GL program is
// needed but cannot start; otherwise the code comes from whatever ran.
int Main(int argc, char** argv, const Graphics* graphics) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The studio's drafting tool takes options of its own.
  if (!args.empty() && args[0] == "generate-level")
    return RunGenerateLevel(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
  // The gallery reads its own options (a --size for each picture size).
  if (!args.empty() && args[0] == "gallery") {
    // A null graphics means this program cannot draw; the gallery then has to move to the sibling,
    // and getting past HandToGraphics means that failed.
    if (graphics) return graphics->gallery(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
    std::string why;
    HandToGraphics(argv, why);
    std::fprintf(stderr, "heist: the gallery draws with GL, in %s, which cannot start: %s\n", kGraphicsProgram,
                 why.c_str());
    return 1;
  }
  std::string error;
  auto options = ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "heist: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::cout << HelpText();
    return 0;
  }
  if (options->version) {
    std::cout << "heist " HEIST_VERSION "\n";
    return 0;
  }
  // A window, a picture or a widget dump: the program with GL takes the run over from here.
  const bool wantsWindow = options->command.empty() && !options->headless && DisplayNamed();
  const bool drawsOffscreen = !options->screenshot.empty() || !options->uiDump.empty();
  // Commands stay in this process even when --screenshot or --ui-dump is given with them. The GL
  // program passes a non-null graphics, so it does not hand over again.
  if (!graphics && options->command.empty() && (wantsWindow || drawsOffscreen)) {
    std::string why;
    HandToGraphics(argv, why);
    // A picture or dump cannot be made without GL, so the run fails. A window is only a
    // preference, and the game goes on headless.
    if (drawsOffscreen) {
      std::fprintf(stderr, "heist: --screenshot and --ui-dump run in %s, which cannot start: %s\n",
                   kGraphicsProgram, why.c_str());
      return 1;
    }
    std::fprintf(stderr, "heist: no window (%s cannot start: %s); running headless\n", kGraphicsProgram, why.c_str());
  }
  if (!options->stamp.empty() && options->command != "validate-levels") {
    std::fprintf(stderr, "heist: --stamp goes with the validate-levels command (see heist --help)\n");
    return 2;
  }
  if (options->command == "validate-levels") {
    if (options->commandArgs.size() > 1) {
      std::fprintf(stderr, "heist: validate-levels takes at most one content directory (see heist --help)\n");
      return 2;
    }
    const std::string dir = options->commandArgs.empty() ? ContentDirectory() : options->commandArgs[0];
    const int checked = RunValidateLevels(dir, std::cout, std::cerr, options->stamp);
    // The bot plays only content that has passed the check; faults, or a run without --play, end
    // here with the check's own code.
    if (checked != 0 || !options->play) return checked;
    // Every house must be won by the careful bot; the content read from here on is this folder's.
    ::setenv("HEIST_CONTENT_DIR", dir.c_str(), 1);
    return RunPlayCheck(std::cout, std::cerr);
  }
  // --seeds and --level belong to report --difficulty alone. The two tests below tell the mistakes
  // apart: "heist --seeds 3" lacks the command, while "heist report --seeds 3" lacks --difficulty.
  const bool difficultyOnly = options->seeds || !options->reportLevels.empty();
  if ((options->difficulty || difficultyOnly) && options->command != "report") {
    std::fprintf(stderr, "heist: --difficulty, --seeds and --level go with the report command (see heist --help)\n");
    return 2;
  }
  if (difficultyOnly && !options->difficulty) {
    std::fprintf(stderr, "heist: --seeds and --level go with report --difficulty (see heist --help)\n");
    return 2;
  }
  if (options->economy && options->command != "report") {
    std::fprintf(stderr, "heist: --economy goes with the report command (see heist --help)\n");
    return 2;
  }
  // A chart's default place is the data folder.
  auto chartFile = [&](const char* name) -> std::optional<std::string> {
    // With --png the data folder is neither resolved nor created.
    if (!options->png.empty()) return options->png;
    const std::string dataDir = ResolveDataDir(*options);
    std::error_code ec;
    // The folder may not exist before the first run, so it is made before the chart's path is
    // given out. On failure the reason has been printed and callers just return 2.
    if (!engine::CreatePrivateDirectories(dataDir, ec)) {
      std::fprintf(stderr, "heist: data directory '%s' cannot be created: %s\n", dataDir.c_str(), ec.message().c_str());
      return std::nullopt;
    }
    return (std::filesystem::path(dataDir) / name).string();
  };
  if (options->command == "report") {
    if (!options->commandArgs.empty()) {
      std::fprintf(stderr, "heist: report takes no arguments; give the folder with --data-dir (see heist --help)\n");
      return 2;
    }
    // Tested before --difficulty, so with both given the economy report is the one that runs.
    if (options->economy) {
      EconomyOptions economy;
      // value_or falls back to the number the struct starts with, which keeps the default in one
      // place.
      economy.levels = options->levels.value_or(economy.levels);
      // The result can be ignored because ParseOptions has already refused names that do not
      // parse.
      if (!options->skill.empty()) ParseBotSkill(options->skill, economy.skill);
      economy.seed = options->seed.value_or(0);
      economy.services = options->services;
      const auto png = chartFile("economy.png");
      if (!png) return 2;
      return RunEconomyReport(economy, *png, std::cout, std::cerr);
    }
    if (options->difficulty) {
      DifficultyOptions difficulty;
      difficulty.seeds = options->seeds.value_or(difficulty.seeds);
      difficulty.levels = options->reportLevels;
      difficulty.services = options->services;
      if (!options->skill.empty()) {
        BotSkill skill;
        ParseBotSkill(options->skill, skill);
        // Narrows the report to one skill; without --skill the list stays as DifficultyOptions
        // sets it.
        difficulty.skills = {skill};
      }
      // Follows the same rule as chartFile, so a change to where charts go by default has to be
      // made in both places.
      std::string png = options->png;
      if (png.empty()) {
        const std::string dataDir = ResolveDataDir(*options);
        std::error_code ec;
        if (!engine::CreatePrivateDirectories(dataDir, ec)) {
          std::fprintf(stderr, "heist: data directory '%s' cannot be created: %s\n", dataDir.c_str(),
                       ec.message().c_str());
          return 2;
        }
        png = (std::filesystem::path(dataDir) / "difficulty.png").string();
      }
      return RunDifficultyReport(difficulty, png, std::cout, std::cerr);
    }
    // The png path is passed on even when empty, and no folder is created here, unlike for the two
    // charts above.
    return RunReport(ResolveDataDir(*options), options->png, std::cout, std::cerr);
  }
  if (!options->command.empty()) {
    std::fprintf(stderr, "heist: '%s' is not available in this build yet\n", options->command.c_str());
    return 1;
  }
  // Broken content would fail mid-game; refuse to start and say what to mend.
  if (const auto faults = content::Validate(); !faults.empty()) {
    // Help, version, validate-levels and the reports have all returned by now, so this check holds
    // back only a start of the game, and broken content can still be examined with
    // validate-levels.
    for (const std::string& fault : faults) std::fprintf(stderr, "heist: %s\n", fault.c_str());
    std::fprintf(stderr, "heist: the content has faults; run heist validate-levels after mending them\n");
    return 2;
  }
  // The whole log goes to the data folder's heist.log; the terminal keeps to what needs a look.
  engine::Log::SetStderr(true, options->verbose ? engine::LogSeverity::Info : engine::LogSeverity::Warning);
  // report --economy, the other user of --levels, has already returned, so a count here without a
  // bot has nothing to count.
  if (options->levels && !options->autoplay) {
    std::fprintf(stderr, "heist: --levels goes with --autoplay or report --economy\n");
    return 2;
  }
  if (!options->headless && graphics) {
    const std::string why = graphics->windowUnavailableReason();
    // An empty reason means a window can open. Otherwise the run falls through to headless, where
    // graphics can still draw a screenshot offscreen.
    if (why.empty()) return RunInWindow(*graphics, *options);
    std::fprintf(stderr, "heist: no window (%s); running headless\n", why.c_str());
  } else if (!options->headless && !DisplayNamed()) {
    // Only a program without graphics gets here, and only with no display named. With one named,
    // the failed hand-over above has already printed its own reason.
    std::fprintf(stderr, "heist: no window (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless\n");
  }
  // A copy, because a frame limit may be filled in below; the hooks refer to it, so it must live
  // until RunHeadless returns.
  Options run = *options;
  // A bot with a level count plays until it is done, not for a minute.
  if (run.autoplay && run.levels && !run.frames && !run.seconds)
    run.frames = static_cast<int>(std::min<int64_t>(int64_t{60} * 60 * 10 * *run.levels, INT32_MAX));
  std::shared_ptr<AutoplayBot> bot;
  RunHooks hooks = MakeGameHooks(run, bot);
  if (run.chaos) AddChaos(hooks, *run.chaos);
  hooks.configureWorld = [&](engine::WorldOptions& wo) {
    // Without --size the width is 0 and the world keeps its own screen size.
    if (run.width > 0) {
      wo.screenWidth = run.width;
      wo.screenHeight = run.height;
    }
  };
  // Lets the preview end the run by itself only when nothing else limits it; the frame limit
  // filled in above for a bot counts as a limit too.
  if (!run.screen.empty()) AddScreenPreview(hooks, run.screen, !run.frames && !run.seconds);
  if (!run.screenshot.empty() && graphics) {
    // Runs after the last frame while the world still exists, since the picture is drawn from it.
    // False reports that the picture could not be written.
    hooks.afterRun = [&](engine::World& world) {
      std::string problem;
      if (!graphics->screenshot(world, run.debugDraw, run.screenshot, problem)) {
        std::fprintf(stderr, "heist: no screenshot: %s\n", problem.c_str());
        return false;
      }
      return true;
    };
  }
  // Must come before RunHeadless, as the dump works through the hooks. A dump that cannot be set
  // up stops the run before it starts.
  if (!AddStudioDump(graphics, hooks, run)) return 2;
  const int code = RunHeadless(run, hooks);
  // bot stays null unless MakeGameHooks put one there. The summary is printed whatever code the
  // run ended with.
  if (bot) std::printf("%s\n", bot->Summary().c_str());
  return code;
}

}  // namespace heist::app
