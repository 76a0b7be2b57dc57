#pragma once
// The game's own scene for tests and benchmarks: the SDK bootstrap as the boot scene makes it,
// then the game scene from the builder the program uses (interface, controller, generator, actor
// templates, camera rig, input), in the current world. What a test or benchmark drives here is
// what a player runs; a test that needs other data (its own catalogue, a small house) puts it in
// before the scene is built.
#include <functional>
#include <string>
#include <vector>

#include "content/authored.h"
#include "content/game_scene.h"
#include "content/level_data.h"

namespace engine {
class World;
}

namespace heist::fixture {

struct GameSceneOptions {
  /// The SDK bootstrap and its managers (ads, analytics, A/B test, privacy, rating).
  bool sdk = true;
  /// The launcher, which starts the saved level by itself after the curtain; without it nothing
  /// starts until the caller calls StartLevel.
  bool launch = false;
  /// Runs on the world's installed content before the scene is built (catalogues, levels).
  std::function<void(content::InstalledContent&)> prepare;
};

class GameScene {
 public:
  /// Builds the scene in the current world and runs its first frame (the screens register).
  explicit GameScene(engine::World& world, const GameSceneOptions& options = {});
  ~GameScene();
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  /// The generator plays these levels (tutorial, regular, boss by their kind and order), built
  /// with the authored materials.
  void UseLevels(const std::vector<LevelData>& levels);
  /// The authored tutorial and `level` as the only regular level; the player is past the
  /// tutorial, so the next start plays `level`. With the launcher, call it before the second
  /// frame (the launcher's start-up starts the level then).
  void PlayOnly(const LevelData& level);
  /// Starts the current level as the launcher does (or, in a scene with the launcher, lets it)
  /// and steps until the thief can move (at most `maxFrames`); false when he never could.
  bool StartLevel(int maxFrames = 600);
  /// The thief can move, is on foot (not away in the car) and is not being busted.
  bool InPlay() const;
  /// The played copy's name ("<house>(Clone)"), or "" before a level is set up.
  std::string CurrentLevelName() const;
  /// Puts a policeman on every patrol path that has none (the game mans a random number of
  /// them), so a tiled house carries its multiple of police. Call after StartLevel.
  void ManAllPatrols();

  engine::World& world;
  content::InstalledContent& content;
  const GameState& state;
  content::GameSceneParts parts;
  Manager_Main* main = nullptr;
  Manager_Generator* generator = nullptr;
  const screens::GameUi& ui;
};

/// The authored levels, as read once per process.
const std::vector<LevelData>& AuthoredLevels();
/// The authored level with the most content (loot + patrol paths + walls + cameras).
const LevelData& LargestLevel();
/// `level` repeated `times` times side by side along x on one floor: `times` times its police,
/// loot, walls and cameras.
LevelData Tiled(const LevelData& level, int times);

}  // namespace heist::fixture
