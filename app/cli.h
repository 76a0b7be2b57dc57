#pragma once
#include <optional>
#include <string>
#include <vector>

namespace heist::app {

/// What the command line asks for.
struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool autoplay = false;
  std::optional<uint64_t> seed;
  std::optional<uint64_t> chaos;  // seed of the random disturbances (app/studio/chaos.h)
  std::optional<int> frames;
  std::optional<int> levels;  // with --autoplay: stop after this many levels
  std::optional<double> seconds;
  std::string script;
  std::string screenshot;
  std::string dataDir;
  std::string services;
  std::string logFile;    // empty: heist.log in the data directory
  bool noLogFile = false;  // no log file at all (the difficulty report's many short runs)
  std::string scene;
  std::string screen;        // --screen NAME: start on that screen (app/studio/screen_preview.h)
  std::string uiDump;        // --ui-dump FILE: the visible widgets as JSON Lines
  std::string uiDumpFrames;  // --ui-dump-frames LIST: which frames (default: all)
  std::string png;                        // report: where the chart goes
  bool difficulty = false;                // report --difficulty: the bot over every level
  std::optional<int> seeds;               // report --difficulty: runs per level
  std::vector<std::string> reportLevels;  // report --difficulty --level NAME: only these
  bool economy = false;                   // report --economy: a season's money and skins
  bool play = false;                      // validate-levels --play: the careful bot wins every house
  std::string stamp;                      // validate-levels --stamp FOLDER: mark passed content there
  std::string skill;                      // --skill: careful, average or casual (the bot's play)
  /// --size WxH: the screen in pixels (0: the default for the front end).
  int width = 0, height = 0;
  bool debugDraw = false;
  bool verbose = false;  // every log line on the terminal, not only warnings and errors
  std::string command;  // a studio subcommand, e.g. "validate-levels"
  std::vector<std::string> commandArgs;
};

/// Parses argv; on a bad command line returns nullopt and sets `error` (what and how to mend).
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string HelpText();
struct Graphics;
/// The program: `graphics` is what it can draw with (null in the headless program, which hands
/// runs that need a window or a picture to heist-gl; app/graphics.h).
int Main(int argc, char** argv, const Graphics* graphics);

}  // namespace heist::app
