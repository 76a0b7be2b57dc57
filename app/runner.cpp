#include "app/runner.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "content/content.h"
#include "platform/engine.h"
#include "platform/private_files.h"
#include "platform/services/async_work.h"
#include "platform/services/services.h"

namespace heist::app {

std::string ResolveDataDir(const Options& options) {
  if (!options.dataDir.empty()) return options.dataDir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/heist";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/heist";
  return ".heist-data";
}

namespace {

uint64_t SeedOf(const Options& o) { return o.seed.value_or(0); }

// Without a limit a headless run plays one minute of game time.
int MaxFrames(const Options& o) {
  return o.frames ? *o.frames : o.seconds ? static_cast<int>(*o.seconds * 60.0 + 0.5) : 3600;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "heist: %s\n", message.c_str());
  return 2;
}

}  // namespace

int RunHeadless(const Options& options, const RunHooks& hooks) {
  // Everything that can be wrong with the command line or files is checked before the world starts.
  std::vector<ScriptEvent> script;
  if (!options.script.empty()) {
    // A folder opens as an empty stream on some systems and would run as an empty script.
    if (std::error_code ec; std::filesystem::is_directory(options.script, ec))
      return Fail("script '" + options.script + "' is a folder: give --script a file");
    std::ifstream in(options.script);
    if (!in) return Fail("script '" + options.script + "' cannot be read: check the path given to --script");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto parsed = ParseScript(text.str(), options.script, error);
    if (!parsed) return Fail(error);
    script = std::move(*parsed);
  }
  if (!options.services.empty()) {
    std::string error;
    if (!engine::Services::LoadFile(options.services, error)) return Fail(error);
  }
  const std::string dataDir = ResolveDataDir(options);
  std::error_code ec;
  // The player's data lives here: a folder we create is for its owner only.
  if (!engine::CreatePrivateDirectories(dataDir, ec))
    return Fail("data directory '" + dataDir + "' cannot be created: " + ec.message());

  content::RegisterAll();
  if (const auto faults = content::Validate(); !faults.empty()) {
    for (const auto& f : faults) std::fprintf(stderr, "heist: %s\n", f.c_str());
    return Fail("the content has faults; run 'heist validate-levels' for the full list");
  }

  const std::string logFile =
      options.logFile.empty() ? (std::filesystem::path(dataDir) / "heist.log").string() : options.logFile;
  if (!options.noLogFile && !engine::Log::OpenFileSink(logFile))
    return Fail("log file '" + logFile + "' cannot be written");
  engine::Outbox::SetDirectory(dataDir);

  engine::WorldOptions wo;
  wo.deterministic = true;
  wo.seed = SeedOf(options);
  wo.prefs = engine::MakeSqlitePrefsBackend((std::filesystem::path(dataDir) / "prefs.db").string());
  if (hooks.configureWorld) hooks.configureWorld(wo);
  engine::World world(std::move(wo));
  // Worker threads log too (service stand-ins) and must not read the world's clock while the
  // main thread advances it. Inside a job they stamp the job's time, as its outbox records do;
  // any other thread stamps the main thread's last time, marked "~" after the bracket.
  static std::atomic<double> lastLogTime{0.0};
  lastLogTime.store(0.0, std::memory_order_relaxed);
  engine::Log::SetLinePrefix([mainThread = std::this_thread::get_id()] {
    double t = lastLogTime.load(std::memory_order_relaxed);
    char mark = ' ';
    if (std::this_thread::get_id() == mainThread) {
      t = engine::Time::timeAsDouble();
      lastLogTime.store(t, std::memory_order_relaxed);
    } else if (engine::AsyncWork::InJob()) {
      t = engine::AsyncWork::SimulatedTime();
    } else {
      mark = '~';
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "[%8.3f]%c", t, mark);
    return std::string(buf);
  });

  const std::string scene = options.scene.empty() ? content::FirstScene() : options.scene;
  if (!engine::SceneManager::Exists(scene)) {
    engine::Log::SetLinePrefix(nullptr);
    engine::Log::CloseFileSink();
    return Fail("no scene named '" + scene + "' (see docs/cli.md for the scenes)");
  }
  if (!hooks.runFrames)
    std::printf("heist %s: headless run of scene '%s', seed %llu, %d frames, data in %s\n", HEIST_VERSION,
                scene.c_str(), static_cast<unsigned long long>(SeedOf(options)), MaxFrames(options), dataDir.c_str());
  std::fflush(stdout);
  engine::Resources::LoadAll();
  engine::SceneManager::LoadSceneImmediate(scene);

  const int maxFrames = hooks.runFrames ? 0 : MaxFrames(options);
  int code = hooks.runFrames ? hooks.runFrames(world) : 0;
  size_t next = 0;
  bool quit = false;
  for (int frame = 0; frame < maxFrames && !quit; ++frame) {
    const double now = world.timeState().unscaledTime;
    // An event at time T applies to the first frame at or after T.
    while (next < script.size() && script[next].at <= now + 1e-9) {
      const ScriptEvent& e = script[next++];
      if (e.kind == ScriptEvent::Kind::Quit) {
        quit = true;
        break;
      }
      if (e.kind == ScriptEvent::Kind::Pause || e.kind == ScriptEvent::Kind::Resume)
        world.SetApplicationPause(e.kind == ScriptEvent::Kind::Pause);
      if (hooks.applyEvent) hooks.applyEvent(e);
    }
    if (quit) break;
    if (hooks.beforeFrame) hooks.beforeFrame();
    world.Step();
    if (hooks.finished && hooks.finished()) break;
  }
  if (hooks.afterRun && !hooks.afterRun(world)) code = 1;
  world.Quit();
  engine::Log::Info("run ended after " + std::to_string(world.timeState().frameCount) + " frames");
  engine::Log::SetLinePrefix(nullptr);
  engine::Log::CloseFileSink();
  return code;
}

}  // namespace heist::app
