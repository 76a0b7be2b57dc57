#include "app/cli.h"

#include <charconv>
#include <cstdio>
#include <iostream>

#include "app/runner.h"
#include "content/level_loader.h"
#include "content/level_validator.h"
#include "content/skin_catalogue.h"
#include "platform/log.h"

namespace heist::app {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseDouble(const std::string& text, double& out) {
  try {
    size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size() && out >= 0;
  } catch (...) {
    return false;
  }
}

}  // namespace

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
         "  --screenshot FILE   write a PNG of the last frame (headless)\n"
         "  --data-dir DIR      where prefs and the outbox live (default $XDG_DATA_HOME/heist)\n"
         "  --services FILE     outcomes of the outside-service stand-ins\n"
         "  --log FILE          write the log to FILE\n"
         "  --scene NAME        start in the named scene\n"
         "  --version           print the version\n"
         "  -h, --help          print this help\n"
         "\n"
         "Commands:\n"
         "  validate-levels [DIR]\n"
         "                      check every authored level (of the content in DIR) and exit:\n"
         "                      0 when all are valid, 2 with each fault's file, level and field\n"
         "  report              summarise what the outbox holds\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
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
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--seed") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      uint64_t s;
      if (!ParseNumber(*v, s)) {
        error = "--seed wants a whole number >= 0, got '" + *v + "'";
        return std::nullopt;
      }
      o.seed = s;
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
      if (!ParseDouble(*v, s)) {
        error = "--seconds wants a number >= 0, got '" + *v + "'";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--script" || a == "--screenshot" || a == "--data-dir" || a == "--services" || a == "--log" ||
               a == "--scene") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      std::string& target = a == "--script"       ? o.script
                            : a == "--screenshot" ? o.screenshot
                            : a == "--data-dir"   ? o.dataDir
                            : a == "--services"   ? o.services
                            : a == "--log"        ? o.logFile
                                                  : o.scene;
      target = *v;
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option '" + a + "' (see heist --help)";
      return std::nullopt;
    } else if (o.command.empty()) {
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

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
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
  if (options->command == "validate-levels") {
    if (options->commandArgs.size() > 1) {
      std::fprintf(stderr, "heist: validate-levels takes at most one content directory (see heist --help)\n");
      return 2;
    }
    return RunValidateLevels(options->commandArgs.empty() ? ContentDirectory() : options->commandArgs[0], std::cout,
                             std::cerr);
  }
  if (!options->command.empty()) {
    std::fprintf(stderr, "heist: '%s' is not available in this build yet\n", options->command.c_str());
    return 1;
  }
  // Broken content would fail mid-game; refuse to start and say what to mend.
  CheckedContent content = LoadCheckedContent(ContentDirectory());
  SkinCatalogueData skins;
  ReadSkinCatalogues(ContentDirectory() + "/catalogues/skins.json", skins, content.faults);
  if (!content.ok()) {
    for (const ContentFault& fault : content.faults) std::fprintf(stderr, "heist: %s\n", fault.ToString().c_str());
    std::fprintf(stderr, "heist: the content has faults; run heist validate-levels after mending them\n");
    return 2;
  }
  if (!options->headless)
    std::fprintf(stderr, "heist: this build has no window front end yet; running headless\n");
  engine::Log::SetStderr(true);
  return RunHeadless(*options);
}

}  // namespace heist::app
