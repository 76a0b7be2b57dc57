// Box physics as the actors use it: ray casts against masks, trigger contacts and the layer matrix.
#include "platform/physics.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/mesh.h"

using namespace engine;

namespace {

// The defaults give a solid unit box at the origin on layer 0, so a test names only what differs.
// Position and rotation are local to the parent when there is one.
struct BoxSpec {
  Vector3 position{0, 0, 0};
  Vector3 size{1, 1, 1};
  int layer = 0;
  bool trigger = false;
  Quaternion rotation = IdentityRotation();
  Transform* parent = nullptr;
};

// Sets the layer and placement before adding the collider. A collider starts as a solid unit box,
// so size and trigger flag are written afterwards from the spec.
BoxCollider* MakeBox(const std::string& name, const BoxSpec& spec) {
  GameObject* go = GameObject::Create(name, spec.parent);
  go->SetLayer(spec.layer);
  go->transform()->SetLocalPosition(spec.position);
  go->transform()->SetLocalRotation(spec.rotation);
  auto* box = go->AddComponent<BoxCollider>();
  box->SetSize(spec.size);
  box->SetTrigger(spec.trigger);
  return box;
}

// The contacts a trigger pass should report, by testing every pair of boxes.
int ContactsByEveryPair(const std::vector<BoxCollider*>& boxes) {
  // This is the slow reference for the contact pass. It doesn't look at enabled state or at two
  // colliders sharing an object, so it fits only scenes with one active collider per object.
  int contacts = 0;
  for (size_t a = 0; a < boxes.size(); ++a)
    for (size_t b = a + 1; b < boxes.size(); ++b) {
      const BoxCollider* p = boxes[a];
      const BoxCollider* q = boxes[b];
      // Two solids never make a contact; one trigger in the pair is enough.
      if (!p->isTrigger() && !q->isTrigger()) continue;
      if (Physics::GetIgnoreLayerCollision(p->gameObject()->layer(), q->gameObject()->layer())) continue;
      if (p->WorldBox().Overlaps(q->WorldBox())) ++contacts;
    }
  return contacts;
}

// ---------------------------------------------------------------- ray casts

class RaycastScene : public testing::Test {
 protected:
  // Lays the targets out along separate axes from the origin: Trigger, Wall and Far on +x, Rotated
  // on +z, Stretched on -z. The near faces of Wall and Far are at x = 4.5 and 9.5, and only Far is
  // on layer 3.
  void SetUp() override {
    MakeBox("Origin", {});
    MakeBox("Trigger", {.position = {2, 0, 0}, .trigger = true});
    MakeBox("Wall", {.position = {5, 0, 0}, .size = {1, 2, 4}});
    MakeBox("Far", {.position = {10, 0, 0}, .size = {1, 2, 4}, .layer = 3});
    MakeBox("Rotated", {.position = {0, 0, 10}, .size = {2, 2, 2}, .rotation = Euler(0, 45, 0)});
    // Turned a quarter about y and stretched along its own z, which now lies along world x.
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetLocalPosition({0, 0, -10});
    holder->transform()->SetLocalRotation(Euler(0, 90, 0));
    // The scale makes the child box 3 long, so with the quarter turn it covers x from -1.5 to 1.5
    // at z = -10.
    holder->transform()->SetLocalScale({1, 1, 3});
    MakeBox("Stretched", {.parent = holder->transform()});
    // The top is at y = -0.5, below the level rays at y = 0, so the floor is met only by rays that
    // point down.
    MakeBox("Floor", {.position = {0, -1, 0}, .size = {400, 1, 400}});
  }
  // Members are constructed before SetUp runs, so the world already exists when the boxes are
  // made.
  World world;
};

// One ray and the result it must give. The distance is in world units whatever the length of the
// direction, and is not read when no hit is expected.
struct RayCase {
  const char* what;
  Vector3 origin, direction;
  float maxDistance;
  LayerMask mask;
  const char* expected;  // null: no hit
  float distance;
};

TEST_F(RaycastScene, NearestHitPerCase) {
  const float inf = Physics::kInfinity;
  // Distances are measured to the near face. Wall is 5 - 0.5 = 4.5 away, Stretched 20 - 1.5 =
  // 18.5, the floor 5 + 0.5 = 5.5, and Far seen from x = 100 is 100 - 10.5 = 89.5. The 2 m Rotated
  // box turned by 45° points a corner at the ray, half its diagonal, √2, before its centre.
  const RayCase cases[] = {
      {"trigger and the box it starts in are skipped", {0, 0, 0}, {1, 0, 0}, inf, Physics::kAllLayers, "Wall", 4.5f},
      {"mask leaves out the nearer wall", {0, 0, 0}, {1, 0, 0}, inf, LayerBit(3), "Far", 9.5f},
      {"too short", {0, 0, 0}, {1, 0, 0}, 4.4f, Physics::kAllLayers, nullptr, 0},
      {"length measured in world units", {0, 0, 0}, {10, 0, 0}, 4.6f, Physics::kAllLayers, "Wall", 4.5f},
      {"rotated box is met at its corner", {0, 0, 0}, {0, 0, 1}, inf, Physics::kAllLayers, "Rotated", 10 - 1.41421356f},
      {"parent's rotation and scale", {20, 0, -10}, {-1, 0, 0}, inf, Physics::kAllLayers, "Stretched", 18.5f},
      {"straight down onto a floor larger than the grid",
       {3, 5, 3},
       {0, -1, 0},
       10,
       Physics::kAllLayers,
       "Floor",
       5.5f},
      {"long ray across many cells", {100, 0, 0}, {-1, 0, 0}, inf, LayerBit(3), "Far", 89.5f},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, inf, Physics::kAllLayers, nullptr, 0},
      {"pointing away", {20, 0, 0}, {1, 0, 0}, inf, LayerBit(0) | LayerBit(3), nullptr, 0},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    const bool got = Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, &hit);
    ASSERT_EQ(got, c.expected != nullptr);
    // A miss ends the case here, which also keeps the zero direction away from the normalize
    // below.
    if (!got) continue;
    EXPECT_EQ(hit.gameObject()->name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    const Vector3 expectedPoint = c.origin + glm::normalize(c.direction) * c.distance;
    EXPECT_NEAR(glm::length(hit.point - expectedPoint), 0, 1e-4f);
  }
}

TEST_F(RaycastScene, HitNormalFacesTheRay) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(glm::length(hit.normal - Vector3(-1, 0, 0)), 0, 1e-5f);
  ASSERT_TRUE(Physics::Raycast({3, 5, 3}, {0, -1, 0}, hit));
  EXPECT_NEAR(glm::length(hit.normal - Vector3(0, 1, 0)), 0, 1e-5f);
}

TEST_F(RaycastScene, RaycastAllListsSolidHitsNearestFirst) {
  std::vector<RaycastHit> hits;
  // Starting at x = -3 puts the ray outside Origin, so that box counts this time. The trigger is
  // still left out, which leaves solids at 2.5, 7.5 and 12.5.
  ASSERT_EQ(Physics::RaycastAll({-3, 0, 0}, {1, 0, 0}, hits), 3);
  EXPECT_EQ(hits[0].gameObject()->name, "Origin");
  EXPECT_EQ(hits[1].gameObject()->name, "Wall");
  EXPECT_EQ(hits[2].gameObject()->name, "Far");
  EXPECT_NEAR(hits[0].distance, 2.5f, 1e-5f);
}

// An empty world for tests that build their own scene; a new one is made for each test, so
// colliders and layer rules don't carry over.
class Physics_ : public testing::Test {
 protected:
  World world;
};

// No frame runs between the changes and the queries, so each query has to take pending changes in
// by itself.
TEST_F(Physics_, QueriesSeeCollidersAsTheyAreNow) {
  BoxCollider* box = MakeBox("Box", {.position = {5, 0, 0}});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  // Moved, resized and switched within one frame: every query sees the change at once.
  box->transform()->SetLocalPosition({0, 0, 37});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The near face is at 37 - 0.5 = 36.5. Stretching the box to 3 along z below brings it to 37 -
  // 1.5 = 35.5.
  EXPECT_NEAR(hit.distance, 36.5f, 1e-5f);
  box->SetSize({1, 1, 3});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 35.5f, 1e-5f);
  // The collider is switched off in two ways, through the component and through its object; either
  // must hide it from queries.
  box->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  box->SetEnabled(true);
  box->gameObject()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  box->gameObject()->SetActive(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

// A registered collider's box is kept between reads: each change that can move it shows in the
// next WorldBox, exactly as worked out afresh from its transform.
TEST_F(Physics_, WorldBoxFollowsEveryChangeThatMovesIt) {
  // Each change is applied to a fresh chain of top, middle and box, so it reaches the collider
  // from a different level of the hierarchy or through the box itself.
  const struct {
    const char* change;
    std::function<void(GameObject& top, GameObject& middle, BoxCollider& box)> apply;
  } cases[] = {
      {"top moved", [](GameObject& top, GameObject&, BoxCollider&) { top.transform()->SetPosition({4, 0, -2}); }},
      {"top turned",
       [](GameObject& top, GameObject&, BoxCollider&) { top.transform()->SetLocalRotation(Euler(0, 35, 0)); }},
      {"middle scaled",
       [](GameObject&, GameObject& middle, BoxCollider&) { middle.transform()->SetLocalScale({2, 1, 3}); }},
      {"box resized and re-centred",
       [](GameObject&, GameObject&, BoxCollider& box) {
         box.SetSize({3, 1, 0.5f});
         box.SetCenter({0, 0, 1});
       }},
      {"middle put under another root",
       [](GameObject&, GameObject& middle, BoxCollider&) {
         GameObject* other = GameObject::Create("Other");
         other->transform()->SetPosition({-9, 0, 9});
         middle.transform()->SetParent(other->transform(), false);
       }},
      {"box's own object moved in world space",
       [](GameObject&, GameObject&, BoxCollider& box) { box.transform()->SetPosition({1, 2, 3}); }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.change);
    GameObject* top = GameObject::Create("Top");
    GameObject* middle = GameObject::Create("Middle", top->transform());
    BoxCollider* box = MakeBox("Box", {.position = {0, 0, 2}, .size = {1, 1, 2}, .parent = middle->transform()});
    // The starting placement is moved and turned, so a box that ignored part of the chain would
    // not match by chance.
    top->transform()->SetLocalPositionAndRotation({1, 0, 1}, Euler(0, 10, 0));
    (void)Physics::Raycast({0, 5, 0}, {0, -1, 0});  // the scene takes the box as it is now
    (void)box->WorldBox();
    test.apply(*top, *middle, *box);
    // Worked out from the transform and the local box alone, without the kept copy, after the
    // change has been applied.
    const OrientedBox fresh =
        OrientedBox::FromTransform(*box->transform(), box->LocalBox().center, box->LocalBox().size());
    const OrientedBox kept = box->WorldBox();
    // Exact equality is intended: the kept box must come from the same calculation as the fresh
    // one, so no tolerance is allowed.
    EXPECT_EQ(kept.center, fresh.center);
    EXPECT_EQ(kept.halfExtents, fresh.halfExtents);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(kept.axes[i], fresh.axes[i]);
    // And after the scene has taken the change in.
    (void)Physics::Raycast({0, 5, 0}, {0, -1, 0});
    EXPECT_EQ(box->WorldBox().center, fresh.center);
    // Destruction takes effect at the end of the frame, so the step is needed to clear this chain
    // away before the next case.
    Destroy(top);
    world.Step();
  }
}

TEST_F(Physics_, DestroyedColliderLeavesQueriesAndHitRecords) {
  BoxCollider* box = MakeBox("Box", {.position = {5, 0, 0}});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  Destroy(box->gameObject());
  world.Step();
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
  // A hit record kept across frames reads null once its collider is gone. Code that stores one has
  // to check it before use.
  EXPECT_EQ(hit.collider, nullptr);
  EXPECT_EQ(hit.gameObject(), nullptr);
}

// The two boxes coincide, so distance cannot decide. The one created first must win, which keeps
// results the same from run to run.
TEST_F(Physics_, EqualDistancesGoToTheOlderCollider) {
  MakeBox("First", {.position = {5, 0, 0}});
  MakeBox("Second", {.position = {5, 0, 0}});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject()->name, "First");
}

TEST_F(Physics_, ScaledToNothingIsNeverHit) {
  BoxCollider* box = MakeBox("Box", {.position = {5, 0, 0}});
  box->transform()->SetLocalScale({0, 0, 0});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
  // The second ray goes straight down through the point to which the box has shrunk, so a
  // point-sized box must not count either.
  EXPECT_FALSE(Physics::Raycast({5, 1, 0}, {0, -1, 0}));
}

TEST_F(Physics_, FitToMeshTakesTheMeshBounds) {
  GameObject* go = GameObject::Create("Loot");
  go->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Cylinder, {0.4f, 2, 0.4f}, {0, 1, 0});
  auto* box = go->AddComponent<BoxCollider>();
  // The fit copies both centre and size from the mesh bounds. Without a mesh it returns false and
  // leaves the unit size alone, as the bare object below shows.
  ASSERT_TRUE(box->FitToMesh());
  EXPECT_EQ(box->center(), Vector3(0, 1, 0));
  EXPECT_EQ(box->size(), Vector3(0.4f, 2, 0.4f));
  auto* bare = GameObject::Create("Bare")->AddComponent<BoxCollider>();
  EXPECT_FALSE(bare->FitToMesh());
  EXPECT_EQ(bare->size(), Vector3(1, 1, 1));
}

// The query takes half extents, so it covers x from 0.5 to 1.5. A ends at x = 0.5 and only touches
// it, which counts. B is created before A, so it comes first although its name sorts later. T is a
// trigger and is found only when the last argument asks for triggers.
TEST_F(Physics_, OverlapBoxFindsTouchingBoxesOldestFirst) {
  MakeBox("B", {.position = {1.9f, 0, 0}, .rotation = Euler(0, 30, 0)});
  MakeBox("A", {.position = {0, 0, 0}});
  MakeBox("T", {.position = {0, 0, 0}, .trigger = true});
  MakeBox("Away", {.position = {6, 0, 0}});
  std::vector<Collider*> found;
  ASSERT_EQ(Physics::OverlapBox({1, 0, 0}, {0.5f, 0.5f, 0.5f}, IdentityRotation(), found), 2);
  EXPECT_EQ(found[0]->gameObject()->name, "B");
  EXPECT_EQ(found[1]->gameObject()->name, "A");
  EXPECT_EQ(Physics::OverlapBox({1, 0, 0}, {0.5f, 0.5f, 0.5f}, IdentityRotation(), found, Physics::kAllLayers, true),
            3);
}

// The grid must find exactly what testing every collider finds, also after colliders jump far
// beyond their cells between queries.
TEST_F(Physics_, GridAgreesWithTestingEveryCollider) {
  // The fixed seed makes a failure repeatable. Adding or moving a draw shifts all the values after
  // it.
  RandomSource rng(7);
  auto range = [&](float lo, float hi) { return lo + (hi - lo) * rng.Value(); };
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 200; ++i) {
    // Boxes 0, 50, 100 and 150 may be up to 120 m long and so span many cells, while the others
    // stay within 3 m.
    const float big = i % 50 == 0 ? 120.0f : 3.0f;
    boxes.push_back(MakeBox("B" + std::to_string(i), {.position = {range(-60, 60), range(-3, 3), range(-60, 60)},
                                                      .size = {range(0.2f, big), range(0.2f, 3), range(0.2f, 3)},
                                                      .layer = static_cast<int>(rng.NextU32() % 4),
                                                      .trigger = i % 7 == 0,
                                                      .rotation = Euler(range(0, 360), range(0, 360), range(0, 360))}));
  }
  std::vector<RaycastHit> all;
  for (int round = 0; round < 4; ++round) {
    for (int r = 0; r < 100; ++r) {
      const Vector3 origin(range(-80, 80), range(-4, 4), range(-80, 80));
      Vector3 dir(range(-1, 1), range(-0.3f, 0.3f), range(-1, 1));
      // Every tenth ray points straight down, with two components of its direction exactly zero.
      if (r % 10 == 0) dir = {0, -1, 0};
      const float maxDistance = r % 3 == 0 ? Physics::kInfinity : range(1, 90);
      const LayerMask mask = r % 2 ? Physics::kAllLayers : LayerBit(1) | LayerBit(2);
      // The reference search shortens its reach to the best distance so far. The strict comparison
      // keeps the older box on a tie, and the test for no result yet accepts a first hit exactly
      // at the maximum distance.
      float best = maxDistance;
      const BoxCollider* expected = nullptr;
      for (BoxCollider* b : boxes) {
        if (b->isTrigger() || !(mask & LayerBit(b->gameObject()->layer()))) continue;
        float t;
        if (b->WorldBox().Raycast(origin, glm::normalize(dir), best, &t, nullptr) && (t < best || !expected)) {
          best = t;
          expected = b;
        }
      }
      RaycastHit hit;
      const bool got = Physics::Raycast(origin, dir, maxDistance, mask, &hit);
      ASSERT_EQ(got, expected != nullptr) << "round " << round << " ray " << r;
      if (got) {
        // Distances are compared instead of colliders, so two boxes at nearly the same distance
        // cannot fail the test through rounding.
        EXPECT_NEAR(hit.distance, best, 1e-4f) << "round " << round << " ray " << r;
      }
      // The full list must be sorted, and its first entry must agree with the single nearest hit.
      Physics::RaycastAll(origin, dir, all, maxDistance, mask);
      for (size_t k = 1; k < all.size(); ++k) ASSERT_LE(all[k - 1].distance, all[k].distance);
      if (got) {
        ASSERT_FALSE(all.empty());
        EXPECT_NEAR(all[0].distance, best, 1e-4f);
      }
    }
    // About three boxes in ten jump anywhere in the area before the next round, so the grid has to
    // drop their old cells as well as add the new ones.
    for (BoxCollider* b : boxes)
      if (rng.Value() < 0.3f) b->transform()->SetLocalPosition({range(-60, 60), range(-3, 3), range(-60, 60)});
  }
}

// The contact pass must count exactly the pairs that testing every pair counts, with huge
// triggers, trigger pairs, ignored layers and colliders that jump about.
TEST_F(Physics_, ContactPassAgreesWithTestingEveryPair) {
  RandomSource rng(11);
  auto range = [&](float lo, float hi) { return lo + (hi - lo) * rng.Value(); };
  // With layers drawn from 0 to 2, this rule removes part of the overlapping pairs, so both counts
  // depend on the matrix being read.
  Physics::IgnoreLayerCollision(1, 2);
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 150; ++i) {
    // Boxes 0, 40, 80 and 120 may reach 300 m. The first and last of them are triggers and the
    // middle two are solids.
    const float big = i % 40 == 0 ? 300.0f : 4.0f;
    boxes.push_back(MakeBox("B" + std::to_string(i), {.position = {range(-40, 40), range(-2, 2), range(-40, 40)},
                                                      .size = {range(0.2f, big), range(0.2f, 3), range(0.2f, big)},
                                                      .layer = static_cast<int>(rng.NextU32() % 3),
                                                      .trigger = i % 3 == 0,
                                                      .rotation = Euler(0, range(0, 360), range(-20, 20))}));
  }
  for (int round = 0; round < 5; ++round) {
    // The count is renewed by the contact pass of a fixed step, so frames run until fixed time has
    // advanced. The starting time is captured once, when the lambda is made. Nothing may move
    // between the pass and the comparison.
    world.StepUntil([&, before = world.timeState().fixedTime] { return world.timeState().fixedTime > before; }, 10);
    EXPECT_EQ(Physics::contactCount(), ContactsByEveryPair(boxes)) << "round " << round;
    for (BoxCollider* b : boxes)
      if (rng.Value() < 0.3f) b->transform()->SetLocalPosition({range(-40, 40), range(-2, 2), range(-40, 40)});
  }
}

// Boxes are computed again only for colliders whose placement, box or rules changed, and the next
// query sees every such change, however it reached the collider.
TEST_F(Physics_, OnlyChangedCollidersAreComputedAgainAndQueriesSeeThem) {
  GameObject* grand = GameObject::Create("Grand");
  GameObject* parent = GameObject::Create("Parent", grand->transform());
  BoxCollider* child = MakeBox("Child", {.position = {5, 0, 0}, .parent = parent->transform()});
  BoxCollider* sibling = MakeBox("Sibling", {.position = {5, 0, 3}, .parent = parent->transform()});
  GameObject* bare = GameObject::Create("Bare", grand->transform());  // no collider at or below it
  std::vector<BoxCollider*> still;
  // Fifty bystanders that the first six changes leave alone. Computing all boxes again would show
  // up as a count of over fifty.
  for (int i = 0; i < 50; ++i) still.push_back(MakeBox("S" + std::to_string(i), {.position = {-30.0f - i, 0, 20}}));
  RaycastHit hit;
  // This first query computes all the new boxes, so the counts below start from a settled scene.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject()->name, "Child");

  struct Change {
    const char* what;
    std::function<void()> apply;
    int64_t computed;                             // boxes computed again by the next query
    Vector3 origin, direction;                    // a ray that must hit
    const char* hits;
  };
  // The changes build on one another, so their order matters: the grandparent's move to z = 40 is
  // still in force when the parent turns. That turn affects both children and the child then moves
  // again, yet the answer is 2, because each box is computed once per query however often it
  // changed.
  const Change changes[] = {
      {"nothing changed", [] {}, 0, {0, 0, 0}, {1, 0, 0}, "Child"},
      {"a transform with no collider below it", [&] { bare->transform()->SetLocalPosition({9, 9, 9}); }, 0,
       {0, 0, 0}, {1, 0, 0}, "Child"},
      {"the same value written again", [&] { parent->transform()->SetLocalPosition({0, 0, 0}); }, 0, {0, 0, 0},
       {1, 0, 0}, "Child"},
      {"the grandparent moves both children", [&] { grand->transform()->SetLocalPosition({0, 0, 40}); }, 2,
       {0, 0, 40}, {1, 0, 0}, "Child"},
      {"the parent turns, then the child moves", [&] {
         // The turn takes local (5, 0, 0) to (0, 0, -5), which the grandparent's 40 brings to z =
         // 35.
         parent->transform()->SetLocalRotation(Euler(0, 90, 0));  // child now at (0, 0, 35) in the world
         child->transform()->SetLocalPosition({6, 0, 0});          // and then (0, 0, 34)
       },
       2, {0, 0, 0}, {0, 0, 1}, "Child"},
      {"re-parented keeping its local placement", [&] { sibling->transform()->SetParent(nullptr, false); }, 1,
       {5, 0, 0}, {0, 0, 1}, "Sibling"},
      {"resized", [&] { still[0]->SetSize({1, 1, 30}); }, 1, {-30, 0, 0}, {0, 0, 1}, "S0"},
      {"a new layer", [&] { still[1]->gameObject()->SetLayer(5); }, 1, {-31, 5, 20}, {0, -1, 0}, "S1"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Read before the change, so work done while applying it would be counted together with the
    // work of the query.
    const int64_t before = Physics::boxSyncCount();
    c.apply();
    ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit));
    EXPECT_EQ(hit.gameObject()->name, c.hits);
    EXPECT_EQ(Physics::boxSyncCount() - before, c.computed);
  }
  // Nothing lies under S1, so leaving its new layer out of the mask must turn the hit into a miss.
  EXPECT_FALSE(Physics::Raycast({-31, 5, 20}, {0, -1, 0}, Physics::kInfinity, ~LayerBit(5))) << "the mask reads it";
  still[2]->SetTrigger(true);
  EXPECT_FALSE(Physics::Raycast({-32, 5, 20}, {0, -1, 0})) << "a trigger is not hit";
}

// The same agreement with testing every pair, when colliders change in every way but moving:
// trigger flags, layers, sizes, parents that move.
TEST_F(Physics_, ContactPassAgreesWithTestingEveryPairAfterAnyChange) {
  RandomSource rng(5);
  auto range = [&](float lo, float hi) { return lo + (hi - lo) * rng.Value(); };
  // In force for the first seven rounds and lifted after the seventh comparison, so the later
  // rounds must count pairs that were ignored before.
  Physics::IgnoreLayerCollision(1, 2);
  std::vector<GameObject*> holders;
  for (int i = 0; i < 6; ++i) holders.push_back(GameObject::Create("H" + std::to_string(i)));
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 120; ++i)
    boxes.push_back(MakeBox("B" + std::to_string(i), {.position = {range(-15, 15), 0, range(-15, 15)},
                                                      .size = {range(0.5f, 4), 1, range(0.5f, 4)},
                                                      .layer = static_cast<int>(rng.NextU32() % 3),
                                                      .trigger = i % 4 == 0,
                                                      .parent = i % 3 == 0 ? holders[i % 6]->transform() : nullptr}));
  for (int round = 0; round < 12; ++round) {
    world.StepUntil([&, before = world.timeState().fixedTime] { return world.timeState().fixedTime > before; }, 10);
    EXPECT_EQ(Physics::contactCount(), ContactsByEveryPair(boxes)) << "round " << round;
    // One draw picks the change for a box: 5% flip the trigger flag, 5% draw a layer, 5% get a new
    // size and the remaining 85% stay as they are.
    for (BoxCollider* b : boxes) {
      const float r = rng.Value();
      if (r < 0.05f)
        b->SetTrigger(!b->isTrigger());
      else if (r < 0.10f)
        b->gameObject()->SetLayer(static_cast<int>(rng.NextU32() % 3));
      else if (r < 0.15f)
        b->SetSize({range(0.5f, 4), 1, range(0.5f, 4)});
    }
    // The holders take turns, one per round. Their moves reach the boxes below them only through
    // the hierarchy, with no call on the collider.
    holders[static_cast<size_t>(round) % holders.size()]->transform()->SetLocalPosition({range(-4, 4), 0, range(-4, 4)});
    // The rule changes without any collider changing, so pairs that have stood still must be
    // looked at again too.
    if (round == 6) Physics::IgnoreLayerCollision(1, 2, false);
  }
}

// ---------------------------------------------------------------- trigger contacts

std::vector<std::string>* g_log = nullptr;

// Writes each trigger call as one line such as "Cone.r.Enter(Thief)": the owner, the recorder's
// name, the event and the other object. The shared log pointer must be set before a call arrives,
// which the Contacts fixture does.
class ContactRecorder : public Behaviour {
 public:
  void OnTriggerEnter(Collider* other) override {
    Note("Enter", other);
    // Runs after the line is written, so whatever the callback causes is logged after the enter
    // that caused it.
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider* other) override { Note("Exit", other); }
  std::function<void(Collider*)> onEnter;

 private:
  void Note(const char* what, Collider* other) {
    g_log->push_back(gameObject()->name + "." + name + "." + what + "(" + other->gameObject()->name + ")");
  }
};

// Gives the recorders a log for the length of one test. Tests alternate Tick, which lets contacts
// happen, with Take, which reads what was called.
class Contacts : public testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  // Adds the recorder to the object that owns the given component. The name tells apart several
  // recorders on one object.
  ContactRecorder* Listen(Component* on, const std::string& name = "r") {
    auto* r = on->gameObject()->AddComponent<ContactRecorder>();
    r->name = name;
    return r;
  }
  // Runs frames until at least one fixed step (and its contact pass) has run.
  void Tick() {
    const double before = world.timeState().fixedTime;
    world.StepUntil([&] { return world.timeState().fixedTime > before; }, 10);
  }
  // Empties the log as it returns it, so each expectation sees only the calls since the previous
  // Take. A bare Take throws away calls that a test is not about.
  std::vector<std::string> Take() {
    auto out = log;
    log.clear();
    return out;
  }
  std::vector<std::string> log;
  World world;
};

using Lines = std::vector<std::string>;

// The boxes overlap by 0.2 at an offset of 0.8. Both recorders on Cone are called in the order
// they were added, then Thief's; the one on Parent stays silent, because calls do not travel up
// the hierarchy.
TEST_F(Contacts, EnterReachesEveryBehaviourOfBothOwnersOnly) {
  GameObject* parent = GameObject::Create("Parent");
  BoxCollider* trigger = MakeBox("Cone", {.trigger = true, .parent = parent->transform()});
  BoxCollider* body = MakeBox("Thief", {.position = {0.8f, 0, 0}});
  Listen(parent->transform(), "p");
  Listen(trigger, "a");
  Listen(trigger, "b");
  Listen(body);
  Tick();
  EXPECT_EQ(Take(), (Lines{"Cone.a.Enter(Thief)", "Cone.b.Enter(Thief)", "Thief.r.Enter(Cone)"}));
  EXPECT_EQ(Physics::contactCount(), 1);
  Tick();
  EXPECT_TRUE(Take().empty()) << "staying inside is not a new contact";
  body->transform()->SetLocalPosition({3, 0, 0});
  Tick();
  EXPECT_EQ(Take(), (Lines{"Cone.a.Exit(Thief)", "Cone.b.Exit(Thief)", "Thief.r.Exit(Cone)"}));
  EXPECT_EQ(Physics::contactCount(), 0);
}

TEST(ContactPairs, WhichPairsMakeContacts) {
  struct Case {
    const char* what;
    bool firstTrigger, secondTrigger;
    bool sameObject;
    int expectedContacts;
  };
  const Case cases[] = {
      {"trigger and solid", true, false, false, 1},
      {"two triggers make one contact", true, true, false, 1},
      {"two solids make none", false, false, false, 0},
      {"an object's own colliders make none", true, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A world for each case keeps the boxes of one from adding to the contact count of the next.
    World local;
    BoxCollider* a = MakeBox("A", {.trigger = c.firstTrigger});
    BoxCollider* b;
    if (c.sameObject) {
      // The second collider has the same default box as the first, so they overlap fully and only
      // the shared owner prevents a contact.
      b = a->gameObject()->AddComponent<BoxCollider>();
      b->SetTrigger(c.secondTrigger);
    } else {
      b = MakeBox("B", {.position = {0.5f, 0.5f, 0}, .trigger = c.secondTrigger});
    }
    local.Steps(3);
    EXPECT_EQ(Physics::contactCount(), c.expectedContacts);
  }
}

// Seen from above, the turned box covers |x| + |z| up to √2, about 1.41. At 1.35 the other box's
// nearest corner is (0.85, 0.85) with a sum of 1.7, outside. At 1.1 it is (0.6, 0.6) with a sum of
// 1.2, inside.
TEST_F(Contacts, RotatedBoxesContactOnlyWhereTheyReallyOverlap) {
  // Their axis-aligned bounds overlap; the turned box's corner does not reach the other.
  BoxCollider* turned = MakeBox("Turned", {.size = {2, 2, 2}, .trigger = true, .rotation = Euler(0, 45, 0)});
  BoxCollider* other = MakeBox("Other", {.position = {1.35f, 0, 1.35f}});
  Tick();
  EXPECT_EQ(Physics::contactCount(), 0);
  other->transform()->SetLocalPosition({1.1f, 0, 1.1f});
  Tick();
  EXPECT_EQ(Physics::contactCount(), 1);
  (void)turned;
}

TEST_F(Contacts, SwitchingOffAndOnInsideATriggerIsANewContact) {
  BoxCollider* cone = MakeBox("Cone", {.trigger = true});
  BoxCollider* body = MakeBox("Thief", {.position = {0.5f, 0, 0}});
  Listen(cone);
  Listen(body);
  Tick();
  Take();
  body->SetEnabled(false);  // hiding in the box: the contact ends at once
  // Both exits arrive inside the SetEnabled call, without a Tick. Switching on again calls nothing
  // until the next contact pass finds the overlap.
  EXPECT_EQ(Take(), (Lines{"Cone.r.Exit(Thief)", "Thief.r.Exit(Cone)"}));
  body->SetEnabled(true);
  EXPECT_TRUE(Take().empty());
  Tick();
  EXPECT_EQ(Take(), (Lines{"Cone.r.Enter(Thief)", "Thief.r.Enter(Cone)"}));
}

TEST_F(Contacts, OffAndOnBetweenTwoStepsStillCountsAgain) {
  BoxCollider* cone = MakeBox("Cone", {.trigger = true});
  BoxCollider* body = MakeBox("Thief", {.position = {0.5f, 0, 0}});
  Listen(cone);
  Tick();
  Take();
  // At the next pass the boxes overlap just as they did at the last one, so comparing positions
  // alone would miss the break. The exit and the new enter must both be logged.
  body->SetEnabled(false);
  body->SetEnabled(true);
  Tick();
  EXPECT_EQ(Take(), (Lines{"Cone.r.Exit(Thief)", "Cone.r.Enter(Thief)"}));
}

TEST_F(Contacts, DeactivatedOrDestroyedSideIsNotCalledButTheOtherSideExits) {
  BoxCollider* cone = MakeBox("Cone", {.trigger = true});
  BoxCollider* body = MakeBox("Thief", {.position = {0.5f, 0, 0}});
  BoxCollider* loot = MakeBox("Loot", {.position = {-0.5f, 0, 0}});
  Listen(cone);
  Listen(body);
  Listen(loot);
  Tick();
  Take();
  body->gameObject()->SetActive(false);
  // Thief's own recorder is on the inactive object and gets no exit, while Cone still hears that
  // the contact ended.
  EXPECT_EQ(Take(), (Lines{"Cone.r.Exit(Thief)"}));
  Destroy(loot->gameObject());
  EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
  world.Step();
  EXPECT_EQ(Take(), (Lines{"Cone.r.Exit(Loot)"}));
  EXPECT_EQ(Physics::contactCount(), 0);
  // The old contact was ended on deactivation, so coming back in the same place is an enter for
  // both sides.
  body->gameObject()->SetActive(true);
  Tick();
  EXPECT_EQ(Take(), (Lines{"Cone.r.Enter(Thief)", "Thief.r.Enter(Cone)"}));
}

TEST_F(Contacts, LayerMatrixBlocksContacts) {
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 12));
  Physics::IgnoreLayerCollision(8, 12);
  // The rule is set as (8, 12) and read as (12, 8): the matrix is symmetric. Layer 8 against
  // itself stays unaffected.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
  BoxCollider* cone = MakeBox("Cone", {.layer = 8, .trigger = true});
  BoxCollider* body = MakeBox("Thief", {.position = {0.5f, 0, 0}, .layer = 12});
  Listen(cone);
  Tick();
  EXPECT_TRUE(Take().empty());
  // Neither box moves; lifting the rule alone must let the next pass find the contact.
  Physics::IgnoreLayerCollision(8, 12, false);
  Tick();
  EXPECT_EQ(Take(), (Lines{"Cone.r.Enter(Thief)"}));
  body->gameObject()->SetLayer(9);  // a layer that ignores the cone's ends the contact
  // The new layer alone would keep the contact. It is this rule, set before the next pass, that
  // ends it.
  Physics::IgnoreLayerCollision(9, 8);
  Tick();
  EXPECT_EQ(Take(), (Lines{"Cone.r.Exit(Thief)"}));
  (void)cone;
}

// The calls to Physics are static but act on the current world, so a rule set in the first must be
// gone in the second.
TEST(ContactPairs, LayerMatrixBelongsToTheWorld) {
  {
    World first;
    Physics::IgnoreLayerCollision(3, 4);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 4));
  }
  World second;
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
}

// A pickup switches its own collider off inside OnTriggerEnter: both sides still see the enter
// first, then the exit.
TEST_F(Contacts, ColliderSwitchedOffDuringEnterExitsAfterEveryEnter) {
  BoxCollider* item = MakeBox("Item", {.trigger = true});
  BoxCollider* thief = MakeBox("Thief", {.position = {0.5f, 0, 0}});
  ContactRecorder* pickup = Listen(item);
  Listen(thief);
  // Switches the collider off in the middle of delivering the enters. Outside a pass the exits
  // would come at once; here they wait until Thief has had its enter too, so no side sees an exit
  // without an enter before it.
  pickup->onEnter = [item](Collider*) { item->SetEnabled(false); };
  Tick();
  EXPECT_EQ(Take(), (Lines{"Item.r.Enter(Thief)", "Thief.r.Enter(Item)", "Item.r.Exit(Thief)", "Thief.r.Exit(Item)"}));
  Tick();
  EXPECT_TRUE(Take().empty());
}

TEST_F(Contacts, ContactsFollowPairOrderAcrossMovingTriggers) {
  // Several triggers sweeping over a row of solids in both directions; the calls come in the same
  // order every run, oldest trigger first.
  std::vector<BoxCollider*> triggers;
  // Without this rule the trigger pairs would add their own lines and upset the count at the end.
  Physics::IgnoreLayerCollision(8, 8);  // the triggers overlap one another too
  for (int i = 0; i < 3; ++i) {
    triggers.push_back(MakeBox("T" + std::to_string(i), {.position = {-20, 0, i * 0.5f}, .layer = 8, .trigger = true}));
    Listen(triggers.back());
  }
  // The solids stand at x = 0, 6, 12 and 18 and reach from z = -1 to 2, wide enough for all three
  // triggers to meet each of them.
  for (int i = 0; i < 4; ++i) MakeBox("S" + std::to_string(i), {.position = {i * 6.0f, 0, 0.5f}, .size = {1, 1, 3}});
  std::vector<std::string> first;
  for (int run = 0; run < 2; ++run) {
    // The 1 m steps with a pass after each are too short to jump over a solid. The sweep stops at
    // x = 19, where the trigger's face at 18.5 still touches the last solid's, and touching counts
    // as contact.
    for (int x = -2; x <= 19; ++x) {
      for (auto* t : triggers) t->transform()->SetLocalPosition({static_cast<float>(x), 0, t->transform()->localPosition().z});
      Tick();
    }
    auto lines = Take();
    if (run == 0) {
      first = lines;
      // Takes the triggers back to the start and discards the exits from the last solid, so the
      // second run begins from the same state as the first.
      for (auto* t : triggers) t->transform()->SetLocalPosition({-20, 0, t->transform()->localPosition().z});
      Tick();
      Take();
    } else {
      EXPECT_EQ(lines, first);
    }
  }
  // Three triggers times four solids times enter and exit gives 24, less the three exits from the
  // last solid: 21.
  ASSERT_EQ(first.size(), 3u * 4u * 2u - 3u) << "each trigger meets the last solid without leaving it";
  // All three triggers reach S0 in the same pass, so these lines show that the order follows the
  // triggers' age.
  EXPECT_EQ(first[0], "T0.r.Enter(S0)");
  EXPECT_EQ(first[1], "T1.r.Enter(S0)");
}

}  // namespace
