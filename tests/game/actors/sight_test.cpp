// Sight: what a policeman's cone and a camera's beam see past the walls, and that the fan drawn
// for each is exactly the part of its trigger the eye can see.
#include "game/actors/sight.h"

#include "game/actors/sight_fan.h"
#include "platform/camera.h"
#include "tests/game/actors/actor_scene.h"

using namespace engine;

namespace {

class Sight : public ActorScene {
 protected:
  // Every point of the drawn strip on a fine grid of each quad, in world x/z.
  static std::vector<Vector2> SamplesOf(const StripRenderer& strip) {
    std::vector<Vector2> out;
    for (size_t k = 1; k < strip.a.size(); ++k)
      for (float u = 0.05f; u < 1; u += 0.15f)
        for (float v = 0.05f; v < 1; v += 0.15f) {
          const Vector3 near = glm::mix(strip.a[k - 1], strip.a[k], u), far = glm::mix(strip.b[k - 1], strip.b[k], u);
          const Vector3 p = glm::mix(near, far, v);
          out.emplace_back(p.x, p.z);
        }
    return out;
  }
  static float AreaOf(const StripRenderer& strip) {
    float area = 0;
    auto tri = [](const Vector3& a, const Vector3& b, const Vector3& c) {
      return std::abs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) * 0.5f;
    };
    for (size_t k = 1; k < strip.a.size(); ++k)
      area += tri(strip.a[k - 1], strip.b[k - 1], strip.b[k]) + tri(strip.a[k - 1], strip.b[k], strip.a[k]);
    return area;
  }
  // The detection ray: from the eye to the point at the eye's height, against the walls.
  static bool RayClear(const Vector3& eye, const Vector2& p) {
    const Vector3 to(p.x, eye.y, p.y);
    return !Physics::Raycast(eye, to - eye, glm::distance(eye, to), LayerBit(kLevelWallLayer));
  }
};

TEST_F(Sight, WallsBlockTheViewAtTheEyesHeightOnly) {
  Wall({0, 1.25f, 3}, {4, 2.5f, 0.3f});   // a full wall across the view
  Wall({10, 0.25f, 3}, {4, 0.5f, 0.3f});  // a low garden wall
  Wall({20, 1.25f, 0}, {1, 2.5f, 1});     // a pillar the eye stands in
  world.Step();
  const LayerMask walls = LayerBit(kLevelWallLayer);
  struct Case {
    Vector3 eye, target;
    bool seen;
  } cases[] = {
      {{0, 0.2f, 0}, {0, 0, 6}, false},    // through the wall
      {{0, 0.2f, 0}, {5, 0, 6}, true},     // past its end
      {{10, 0.2f, 0}, {10, 0, 6}, false},  // a policeman's eye is under the low wall's top
      {{10, 2.3f, 0}, {10, 0, 6}, true},   // a camera high on the wall looks over it
      {{20, 0.2f, 0}, {20, 0, 6}, true},   // the box the eye stands in hides nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sight::CanSee(c.eye, c.target, walls), c.seen) << c.eye.x << " " << c.eye.y << " -> " << c.target.z;
    EXPECT_EQ(RayClear(c.eye, sight::Flat(c.target)), c.seen) << "the physics ray disagrees at " << c.eye.x;
  }
}

TEST_F(Sight, TheDrawnConeIsItsTriggerLessWhatTheWallsHide) {
  Floor();
  // One policeman in the open, one with a wall half across his view.
  Policeman* open = SpawnPoliceman({-10, 0, 0});
  Policeman* blocked = SpawnPoliceman({10, 0, 0});
  Wall({9, 1.25f, 3}, {3, 2.5f, 0.3f});
  world.RunFor(0.2);
  for (Policeman* officer : {open, blocked}) {
    SightFan* fan = officer->GetComponentInChildren<SightFan>();
    ASSERT_NE(fan, nullptr);
    const StripRenderer* strip = fan->strip();
    ASSERT_GE(strip->a.size(), 2u);
    const Vector3 eye = fan->EyePoint();
    std::vector<Vector2> footprint;
    sight::FootprintOf(*fan->area, footprint);
    sight::Footprint box{};
    for (int i = 0; i < 4; ++i) box.corner[i] = footprint[static_cast<size_t>(i)];
    for (const Vector2& p : SamplesOf(*strip)) {
      EXPECT_TRUE(RayClear(eye, p)) << "drawn but hidden: " << p.x << ", " << p.y;
      EXPECT_TRUE(box.Contains(p) || glm::length(p - sight::Flat(eye)) < 1e-3f) << "drawn outside the cone";
    }
    // The open cone shows all of its 3 x 5 footprint; the wall hides a good part of the other.
    const float area = AreaOf(*strip);
    if (officer == open)
      EXPECT_NEAR(area, 15.0f, 0.1f);
    else
      EXPECT_LT(area, 12.0f);
    EXPECT_GT(area, 2.0f);
  }
}

// Detection does not read the fan, so a fan off the picture is not worked out: it is built the
// frame it comes into view, or when it is read.
TEST_F(Sight, AFanIsBuiltOnlyInTheCamerasViewOrWhenRead) {
  Floor(450);
  // A camera of the test's own, which no rig moves.
  if (Camera* rig = Camera::main()) rig->SetEnabled(false);
  GameObject* view = GameObject::Create("TestCamera");
  view->tag = "MainCamera";
  Camera* camera = view->AddComponent<Camera>();
  ASSERT_EQ(Camera::main(), camera);
  auto lookAt = [&](float x) {
    camera->transform()->SetPosition({x, 12, -10});
    camera->transform()->SetRotation(Euler(55, 0, 0));
  };
  lookAt(0);
  Policeman* seen = SpawnPoliceman({0, 0, 0});
  Policeman* away = SpawnPoliceman({200, 0, 0});
  world.RunFor(0.2);
  SightFan* seenFan = seen->GetComponentInChildren<SightFan>();
  SightFan* awayFan = away->GetComponentInChildren<SightFan>();
  // What the renderer draws, read past the fan's accessor.
  const StripRenderer* seenDrawn = seenFan->gameObject()->GetComponent<StripRenderer>();
  const StripRenderer* awayDrawn = awayFan->gameObject()->GetComponent<StripRenderer>();
  EXPECT_TRUE(seenFan->InView());
  EXPECT_FALSE(awayFan->InView());
  EXPECT_NEAR(AreaOf(*seenDrawn), 15.0f, 0.1f);
  EXPECT_TRUE(awayDrawn->a.empty()) << "worked out off the picture";
  EXPECT_NEAR(AreaOf(*awayFan->strip()), 15.0f, 0.1f) << "read, it is built as it stands";
  world.Step();
  EXPECT_TRUE(awayDrawn->a.empty());
  lookAt(200);
  world.Step();
  EXPECT_NEAR(AreaOf(*awayDrawn), 15.0f, 0.1f) << "not drawn the frame it came into view";
  EXPECT_TRUE(seenDrawn->a.empty());
}

TEST_F(Sight, TheConeTurnsRedOnceHeSeesTheThief) {
  Floor();
  Policeman* officer = SpawnPoliceman({0, 0, 0});
  SightFan* fan = officer->GetComponentInChildren<SightFan>();
  world.RunFor(0.1);
  const Color searching = fan->strip()->color;
  EXPECT_GT(searching.g, 0.6f);  // yellow
  SpawnThief({0, 0, 1});         // his entrance ends 2.5 in front of the policeman
  Down();
  world.RunFor(0.3);
  ASSERT_TRUE(officer->hasNani);
  EXPECT_GT(fan->strip()->color.r, 0.9f);
  EXPECT_LT(fan->strip()->color.g, 0.3f);  // red
}

}  // namespace
