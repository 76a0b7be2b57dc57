#pragma once
// The game scene with the authored thief and car models in the test's catalogues, and a finger that
// steers through the input feed.
#include <memory>
#include <vector>

#include "content/actor_templates.h"
#include "content/skin_catalogue.h"
#include "game/actors/actor_haptics.h"
#include "game/actors/manager_player_input.h"
#include "game/actors/player_control.h"
#include "game/actors/police_camera_script.h"
#include "game/actors/policeman.h"
#include "game/actors/prop_script.h"
#include "platform/haptics.h"
#include "platform/input.h"
#include "platform/navigation.h"
#include "tests/support/game_scene_test.h"

class ActorScene : public GameSceneTest {
 protected:
  static constexpr float kCentreX = 540, kCentreY = 960;  // where the finger touches down

  ActorScene() {
    // The authored thief and car models in place of the test catalogues' plain ones.
    for (Skin_Data& s : characters->listOfAllSkins) {
      s.skin = authoredThief.skin;
      s.skinVariant = authoredThief.skinVariant;
    }
    for (Skin_Data& s : cars->listOfAllSkins) s.skin = authoredCar.skin;
  }
  ~ActorScene() override { engine::InputFeed::Clear(); }

  /// A flat walkable floor of `size` around the origin, solid for the thief's feet.
  void Floor(float size = 40) {
    engine::GameObject* floor = engine::GameObject::Create("TestFloor");
    auto* box = floor->AddComponent<engine::BoxCollider>();
    box->SetCenter({0, -0.05f, 0});
    box->SetSize({size, 0.1f, size});
    engine::NavSurface::SetActive(engine::NavSurface::Build({{{0, 0, 0}, {size, size}, 0}}, obstacles));
  }
  /// A wall the thief cannot walk through and the police cannot see through.
  engine::GameObject* Wall(const engine::Vector3& center, const engine::Vector3& size) {
    engine::GameObject* wall = engine::GameObject::Create("TestWall");
    wall->SetLayer(kLevelWallLayer);
    wall->transform()->SetPosition(center);
    wall->AddComponent<engine::BoxCollider>()->SetSize(size);
    obstacles.push_back({center, size, engine::IdentityRotation()});
    return wall;
  }

  /// A thief handed to the controller, set up at `spot`; his entrance walks him 1.5 along +z.
  Player_Control* SpawnThief(const engine::Vector3& spot, bool waitForEntrance = true) {
    engine::GameObject* thief = engine::Instantiate(characters->listOfAllSkins[0].skin);
    main->SetPlayer(thief);
    auto* control = thief->GetComponent<Player_Control>();
    control->SetEnabled(true);
    control->InitFunction(spot);
    canMove->runtimeValue = true;
    if (waitForEntrance) world.RunFor(0.5);
    return control;
  }
  Policeman* SpawnPoliceman(const engine::Vector3& at, float yaw = 0) {
    engine::GameObject* officer = engine::Instantiate(generator->policeman);
    auto* police = officer->GetComponent<Policeman>();
    if (!police->selfAgent->Warp(at)) officer->transform()->SetPosition(at);
    officer->transform()->SetRotation(engine::Euler(0, yaw, 0));
    std::vector<engine::GameObject*> list;
    for (const auto& p : main->GetPoliceList())
      if (p) list.push_back(p.get());
    list.push_back(officer);
    main->SetPoliceList(list);
    return police;
  }

  // The finger, in pixels; a move happens at the next frame.
  static void Down(float x = kCentreX, float y = kCentreY) { engine::InputFeed::PointerDown(x, y); }
  static void MoveTo(float x, float y) { engine::InputFeed::PointerMove(x, y); }
  static void Up(float x = kCentreX, float y = kCentreY) { engine::InputFeed::PointerUp(x, y); }
  /// Holds the finger `heights` screen heights from the touch-down point, towards world (x, z).
  static void Steer(float dx, float dz, float heights = 0.05f) {
    const float len = std::sqrt(dx * dx + dz * dz);
    if (len <= 0) return MoveTo(kCentreX, kCentreY);
    const float px = heights * static_cast<float>(engine::Screen::height());
    MoveTo(kCentreX + dx / len * px, kCentreY + dz / len * px);
  }

  /// Walks the thief along the surface to `target` (x, z) with the finger held down; stops within
  /// `tolerance`, when `stop` holds, or after `maxFrames`. False if he never got there.
  bool WalkTo(Player_Control* thief, const engine::Vector3& target, float tolerance,
              const std::function<bool()>& stop = {}, int maxFrames = 1200) {
    return WalkTo(
        thief, [target] { return target; }, tolerance, stop, maxFrames);
  }
  /// The same towards a target that moves.
  bool WalkTo(Player_Control* thief, const std::function<engine::Vector3()>& targetNow, float tolerance,
              const std::function<bool()>& stop, int maxFrames = 1200) {
    std::vector<engine::Vector3> corners;
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (stop && stop()) return true;
      if (!thief->gameObject()->activeInHierarchy()) return false;
      const engine::Vector3 target = targetNow();
      const engine::Vector3 p = thief->transform()->position();
      engine::Vector3 flat = target - p;
      flat.y = 0;
      if (glm::length(flat) < tolerance) return true;
      engine::Vector3 next = target;
      if (engine::NavSurface* surface = engine::NavSurface::Active(); surface && surface->FindPath(p, target, corners))
        for (const engine::Vector3& c : corners)
          if (glm::length(engine::Vector2(c.x - p.x, c.z - p.z)) > 0.05f) {
            next = c;
            break;
          }
      Steer(next.x - p.x, next.z - p.z);
      world.Step();
    }
    return false;
  }

  static int HapticCount(engine::HapticType type) {
    int n = 0;
    for (const auto& r : engine::Haptics::History()) n += r.type == type;
    return n;
  }
  static int CountObjects(const std::string& name) {
    int n = 0;
    std::function<void(engine::Transform*)> visit = [&](engine::Transform* t) {
      n += t->gameObject()->name == name && !t->gameObject()->isAlive() ? 0 : t->gameObject()->name == name;
      for (engine::Transform* c : t->children()) visit(c);
    };
    for (engine::Transform* root : engine::World::Current().roots()) visit(root);
    return n;
  }

  std::vector<engine::NavObstacle> obstacles;
};
