/*
 * Assembles the playable scene in a world and hands tests the means to swap its levels, start one
 * and inspect the result. Construction installs content, builds the hierarchy and steps one frame;
 * levels are then replaced on the generator before a start, while the queries and the patrol
 * filling read what the start left in the managers. The free functions at the end work on plain
 * level data and take no scene.
 */
#include "tests/support/game_scene_fixture.h"

#include "content/content.h"
#include "content/level_template.h"
#include "content/scenes.h"
#include "game/actors/player_control.h"
#include "game/actors/policeman.h"
#include "game/level/manager_generator.h"
#include "game/level/manager_main.h"
#include "game/ui/ui_loading_screen.h"
#include "platform/engine.h"
#include "platform/input.h"

namespace heist::fixture {

namespace {

// Runs from the constructor's initialiser list, so registration and the caller's hook are finished
// before any scene object is built.
content::InstalledContent& Prepared(const GameSceneOptions& options) {
  content::RegisterAll();
  content::InstalledContent& c = content::Installed();
  if (options.prepare) options.prepare(c);
  return c;
}

}  // namespace

GameScene::GameScene(engine::World& w, const GameSceneOptions& options)
    : world(w), content(Prepared(options)), state(content.state), ui(parts.ui) {
  // The ui reference is already bound to the field inside parts, so assigning parts here also
  // fills what ui shows.
  engine::BuildHierarchy([&] {
    if (options.sdk) content::AddSdkBootstrap();
    parts = content::BuildGameSceneParts(options.launch);
  });
  main = parts.main;
  generator = parts.generator;
  world.Step();  // the screens register and close
}

// The input feed is static rather than owned by the scene, so a finger left down must be cleared
// here.
GameScene::~GameScene() { engine::InputFeed::Clear(); }

void GameScene::UseLevels(const std::vector<LevelData>& levels) {
  const CheckedContent& authored = content::Authored().levels;
  const LevelTemplates t = BuildLevelTemplates(levels, authored.materials, &authored.themes);
  generator->tutoLevel = t.tutorial;
  generator->levelList = t.regular;
  generator->bossLevelList = t.boss;
}

void GameScene::PlayOnly(const LevelData& level) {
  std::vector<LevelData> levels;
  for (const LevelData& l : AuthoredLevels())
    if (l.kind == LevelKind::Tutorial) levels.push_back(l);
  // The copy is forced to be the first regular level, so a boss house can be played this way too.
  LevelData played = level;
  played.kind = LevelKind::Regular;
  played.order = 0;
  levels.push_back(played);
  UseLevels(levels);
  state.playerLevel->runtimeValue = 1;
}

bool GameScene::StartLevel(int maxFrames) {
  // With the launcher, its start-up starts the level and lifts the curtain; without it, this does.
  if (!parts.launcher) {
    main->InitFunctionOnGameLaunch();
    UI_LoadingScreen::CloseLoading();
  }
  return world.StepUntil([&] { return state.playerCanMove->runtimeValue; }, maxFrames);
}

bool GameScene::InPlay() const {
  if (!state.playerCanMove->runtimeValue) return false;
  engine::GameObject* thief = main->GetPlayer();
  if (!thief || !thief->activeInHierarchy()) return false;
  const auto* control = thief->GetComponent<Player_Control>();
  // A thief without a Player_Control has no bust to wait for and counts as in play.
  return !control || !control->bagExplRunning;
}

std::string GameScene::CurrentLevelName() const {
  return generator->GetCurrentLevel() ? generator->GetCurrentLevel()->name : std::string();
}

// With three paths and one officer on path 1, this adds officers for paths 0 and 2.
void GameScene::ManAllPatrols() {
  const size_t paths = main->GetSplines().size();
  std::vector<bool> used(paths, false);
  std::vector<engine::GameObject*> list;
  for (const auto& p : main->GetPoliceList()) {
    if (!p) continue;
    list.push_back(p.get());
    if (auto* police = p->GetComponent<Policeman>();
        police && police->splineIndex >= 0 && static_cast<size_t>(police->splineIndex) < paths)
      used[static_cast<size_t>(police->splineIndex)] = true;
  }
  for (size_t i = 0; i < paths; ++i) {
    if (used[i]) continue;
    engine::GameObject* officer = engine::Instantiate(generator->policeman);
    if (auto* police = officer->GetComponent<Policeman>()) police->InitPoliceman(static_cast<int>(i));
    list.push_back(officer);
  }
  // This hands over a whole new list, which is why the existing officers were gathered first; null
  // entries are dropped.
  main->SetPoliceList(list);
}

const std::vector<LevelData>& AuthoredLevels() { return content::Authored().levels.levels; }

// Needs at least one authored level; on a tie the earlier one wins.
const LevelData& LargestLevel() {
  const LevelData* best = nullptr;
  size_t bestSize = 0;
  for (const LevelData& l : AuthoredLevels()) {
    const size_t size = l.loot.size() + l.policePaths.size() + l.walls.size() + l.cameras.size();
    if (!best || size > bestSize) best = &l, bestSize = size;
  }
  return *best;
}

LevelData Tiled(const LevelData& level, int times) {
  LevelData out = level;
  if (times <= 1) return out;
  out.name += " x" + std::to_string(times);
  // Two units separate neighbouring floors. For width 20 and three copies the step is 22, the
  // floor becomes 66 wide and its centre moves by 22, with copies shifted by 22 and 44.
  const float step = level.floor.size.x + 2.0f;
  out.floor.size.x = step * static_cast<float>(times);
  out.floor.center.x = level.floor.center.x + step * static_cast<float>(times - 1) / 2;
  for (int i = 1; i < times; ++i) {
    const float dx = step * static_cast<float>(i);
    const engine::Vector3 d3{dx, 0, 0};
    const engine::Vector2 d2{dx, 0};
    // Rooms take the copy number as a suffix, so "Hall" becomes "Hall1"; the other pieces keep
    // their names. Special loot, the police vehicle and the car spot are not repeated.
    for (LevelRoom r : level.rooms) out.rooms.push_back({r.name + std::to_string(i), r.min + d2, r.max + d2, r.floorMaterial});
    for (LevelWall w : level.walls) {
      w.from += d2;
      w.to += d2;
      out.walls.push_back(w);
    }
    for (LevelPiece p : level.roofAndWalls) {
      p.position += d3;
      out.roofAndWalls.push_back(p);
    }
    for (LevelPiece p : level.loot) {
      p.position += d3;
      out.loot.push_back(p);
    }
    for (LevelPath p : level.policePaths) {
      for (engine::Vector3& v : p.points) v += d3;
      out.policePaths.push_back(p);
    }
    for (LevelKeySpot k : level.keySpots) {
      k.position += d3;
      out.keySpots.push_back(k);
    }
    for (LevelCamera c : level.cameras) {
      c.position += d3;
      out.cameras.push_back(c);
    }
  }
  return out;
}

}  // namespace heist::fixture
