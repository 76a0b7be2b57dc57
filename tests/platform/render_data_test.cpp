// Materials as the level generator and the loot glows use them: shared, copied, made private.
#include "platform/render_data.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/line_renderer.h"
#include "platform/material.h"
#include "platform/mesh.h"

using namespace engine;

namespace {

// Checks that materials copy and share correctly, that generated primitive meshes match their
// bounds, and that mesh, sprite and line renderers follow their objects. A renderer starts out
// drawing with a material it shares; the first call of material() swaps in a private copy, so
// sharedMaterial() has to be read earlier to see the original. Mesh and sprite renderers also
// stand in lists of the enabled ones, which ForEachActive walks and which change with SetEnabled
// and SetActive. The renderer tests create game objects and take a World from their fixture, while
// the material and mesh tests run without one.
TEST(Material, CopyIsIndependentBothWays) {
  MaterialPtr authored = Material::Create("Gold", Color(1, 0.8f, 0));
  authored->EnableKeyword("_NORMALMAP");
  authored->SetColor("_SpecColor", Color(0.5f, 0.5f, 0.5f));
  authored->SetFloat("_Glossiness", 0.7f);
  MaterialPtr copy = Material::Copy(*authored);
  EXPECT_EQ(copy->name, "Gold (Instance)");
  EXPECT_EQ(copy->color, authored->color);
  EXPECT_TRUE(copy->IsKeywordEnabled("_NORMALMAP"));
  EXPECT_EQ(copy->GetColor("_SpecColor"), Color(0.5f, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(copy->GetFloat("_Glossiness"), 0.7f);

  // The copy is changed first and the original afterwards, so keywords or properties still shared
  // between the two show up in either direction.
  copy->EnableKeyword("_EMISSION");
  copy->SetColor("_EmissionColor", Color(0.3f, 0.3f, 0.3f, 1));
  // This name writes through to the color field, which the last check of the test reads back.
  copy->SetColor("_Color", Color::Cyan());
  EXPECT_FALSE(authored->IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(authored->GetColor("_EmissionColor"), Color::Black());
  EXPECT_EQ(authored->color, Color(1, 0.8f, 0));
  authored->DisableKeyword("_NORMALMAP");
  EXPECT_TRUE(copy->IsKeywordEnabled("_NORMALMAP"));
  EXPECT_EQ(copy->color, Color::Cyan()) << "\"_Color\" is the main colour";
}

// The emission colour is stored whether or not the keyword is on; emission() reads black until
// "_EMISSION" is enabled, and then gives the colour set earlier. A property that was not set reads
// as clear, though an unset "_EmissionColor" reads as black.
TEST(Material, EmissionGlowsOnlyWithTheKeyword) {
  MaterialPtr m = Material::Create();
  EXPECT_EQ(m->GetColor("_Unset"), Color::Clear());
  m->SetColor("_EmissionColor", Color(1, 1, 0, 1));
  EXPECT_EQ(m->emission(), Color::Black());
  m->EnableKeyword("_EMISSION");
  EXPECT_EQ(m->emission(), Color(1, 1, 0, 1));
}

// What the renderer draws must fill exactly the bounds that colliders are fitted to, and face out.
TEST(MeshGeometry, EveryPrimitiveFillsItsBoundsAndFacesOutwards) {
  const PrimitiveType kinds[] = {PrimitiveType::Box,     PrimitiveType::Cylinder, PrimitiveType::Sphere,
                                 PrimitiveType::Capsule, PrimitiveType::Cone,     PrimitiveType::Quad};
  // The sides differ so that swapped axes cannot pass. The last size is wider than it is high,
  // which leaves a capsule no room for full half-sphere ends.
  const Vector3 sizes[] = {{2, 1, 0.5f}, {0.5f, 3, 0.5f}, {1, 0.2f, 1}};
  for (PrimitiveType kind : kinds)
    for (const Vector3& size : sizes) {
      SCOPED_TRACE(std::string(PrimitiveName(kind)) + " " + std::to_string(size.x) + "x" + std::to_string(size.y));
      // The centre lies away from the origin, so geometry built without adding it fails the bounds
      // checks.
      const Mesh mesh = Mesh::Primitive(kind, size, {1, 2, 3});
      const MeshGeometry g = mesh.Geometry(12);
      ASSERT_EQ(g.positions.size(), g.normals.size());
      ASSERT_FALSE(g.indices.empty());
      ASSERT_EQ(g.indices.size() % 3, 0u);
      // Starts as a box of no size at the first vertex. Starting at the origin would count a point
      // that the mesh need not contain.
      Bounds filled(g.positions[0], Vector3(0));
      for (const Vector3& p : g.positions) filled.Encapsulate(p);
      EXPECT_NEAR(glm::length(filled.min() - mesh.bounds().min()), 0, 1e-4f);
      EXPECT_NEAR(glm::length(filled.max() - mesh.bounds().max()), 0, 1e-4f);
      for (const Vector3& n : g.normals) ASSERT_NEAR(glm::length(n), 1, 1e-4f);
      for (size_t t = 0; t < g.indices.size(); t += 3) {
        // Has to come before the reads below: ASSERT leaves the test at a bad index, so positions
        // and normals are not read past their end.
        ASSERT_LT(std::max({g.indices[t], g.indices[t + 1], g.indices[t + 2]}), g.positions.size());
        const Vector3 a = g.positions[g.indices[t]], b = g.positions[g.indices[t + 1]],
                      c = g.positions[g.indices[t + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise: (0,0,0),
        // (1,0,0), (0,1,0) gives (0,0,1). Only the sign of its dot product with the summed normals
        // matters, so neither needs unit length.
        const Vector3 face = glm::cross(b - a, c - a);
        // A triangle without area has no facing; its dot product would be about 0 and fail the
        // check.
        if (glm::length(face) < 1e-7f) continue;  // the tip of a cone
        const Vector3 n = g.normals[g.indices[t]] + g.normals[g.indices[t + 1]] + g.normals[g.indices[t + 2]];
        ASSERT_GT(glm::dot(face, n), 0) << "triangle " << t / 3 << " is wound inwards";
      }
    }
}

class RendererTest : public testing::Test {
 protected:
  // Googletest builds a new fixture for each test. The exact lists expected below rely on no
  // renderer being left over from another test.
  World world;
};

TEST_F(RendererTest, MaterialMakesOnePrivateCopyAndLeavesTheSharedOneAlone) {
  MaterialPtr shared = Material::Create("Wood");
  auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  EXPECT_FALSE(a->hasPrivateMaterial());

  // This getter changes the renderer: it copies the shared material and draws with the copy from
  // then on. Code that only wants to look should call sharedMaterial().
  MaterialPtr own = a->material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->sharedMaterial(), own) << "the copy is now what the renderer draws with";
  EXPECT_EQ(a->material(), own) << "later calls return the same copy";
  own->SetColor("_Color", Color::Black());
  EXPECT_EQ(shared->color, Color::White());
  EXPECT_EQ(b->sharedMaterial(), shared);

  // Giving it a material again (the golden one) drops the private copy; asking for its own
  // material then copies the new one.
  MaterialPtr golden = Material::Create("Golden");
  a->SetSharedMaterial(golden);
  EXPECT_FALSE(a->hasPrivateMaterial());
  EXPECT_EQ(a->sharedMaterial(), golden);
  EXPECT_NE(a->material(), golden);
  // The count rises to 2 in SetSharedMaterial and falls back to 1 when material() puts the copy in
  // its place, so this check has to follow that call.
  EXPECT_EQ(golden.use_count(), 1) << "the renderer now holds only its copy";

  // With no material set there is nothing to copy, and the result is null rather than a default
  // material.
  auto* bare = GameObject::Create("C")->AddComponent<MeshRenderer>();
  EXPECT_EQ(bare->material(), nullptr);
}

TEST_F(RendererTest, BoundsFollowMeshAndTransform) {
  GameObject* go = GameObject::Create("Crate");
  go->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Box, {2, 1, 4}, {0, 0.5f, 0});
  auto* r = go->AddComponent<MeshRenderer>();
  go->transform()->SetLocalPosition({10, 0, 0});
  go->transform()->SetLocalRotation(Euler(0, 90, 0));
  go->transform()->SetLocalScale({2, 2, 2});
  // The centre (0, 0.5, 0) doubles to (0, 1, 0), is unmoved by a turn about Y, and shifts to (10,
  // 1, 0). The size (2, 1, 4) doubles to (4, 2, 8), and the quarter turn swaps x and z to give (8,
  // 2, 4).
  const Bounds b = r->bounds();
  EXPECT_NEAR(glm::length(b.center - Vector3(10, 1, 0)), 0, 1e-4f);
  EXPECT_NEAR(glm::length(b.size() - Vector3(8, 2, 4)), 0, 1e-4f);
  // A quad is flat, so the depth of 5 is dropped from its bounds.
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Quad, {3, 2, 5}).bounds().size(), Vector3(3, 2, 0));
}

TEST_F(RendererTest, OnlyEnabledRenderersOnActiveObjectsAreListed) {
  auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
  auto listed = [] {
    std::vector<std::string> names;
    MeshRenderer::ForEachActive([&](MeshRenderer& r) { names.push_back(r.gameObject()->name); });
    return names;
  };
  EXPECT_EQ(listed(), (std::vector<std::string>{"A", "B"}));
  a->SetEnabled(false);
  b->gameObject()->SetActive(false);
  EXPECT_TRUE(listed().empty());
  // B comes back before A, and the list then reads B, A: it keeps the order of enabling, not of
  // creation.
  b->gameObject()->SetActive(true);
  a->SetEnabled(true);
  EXPECT_EQ(listed(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(RendererTest, SpritesMadeHiddenAreRoomedForBeforeTheyShow) {
  // Markers and bubbles are made hidden with their level and shown in play: the list of enabled
  // sprites has room for each from the moment it is made, so showing them never grows it.
  constexpr size_t kSprites = 40;
  GameObject* level = GameObject::Create("Level");
  level->SetActive(false);
  for (size_t i = 0; i < kSprites; ++i) {
    GameObject* marker = GameObject::Create("Marker");
    marker->transform()->SetParent(level->transform(), false);
    // Added after SetParent, so the sprite is made under a level that is already inactive and is
    // not shown for a moment first.
    marker->AddComponent<SpriteRenderer>();
  }
  // Read while all the sprites are still hidden; the same value after they show proves that the
  // list did not grow.
  const size_t room = SpriteRenderer::ActiveListCapacity();
  EXPECT_GE(room, kSprites);
  level->SetActive(true);
  size_t shown = 0;
  SpriteRenderer::ForEachActive([&](SpriteRenderer&) { ++shown; });
  EXPECT_EQ(shown, kSprites);
  EXPECT_EQ(SpriteRenderer::ActiveListCapacity(), room);
}

TEST_F(RendererTest, LinePointsInLocalSpaceFollowTheObject) {
  GameObject* go = GameObject::Create("Path");
  go->transform()->SetLocalPosition({0, 0, 5});
  auto* line = go->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(1, {1, 0.12f, 0});
  EXPECT_EQ(line->WorldPosition(1), Vector3(1, 0.12f, 0));
  // The stored point stays the same and only its reading changes: as a local point it gains the
  // object's offset, (1, 0.12, 0) + (0, 0, 5).
  line->useWorldSpace = false;
  EXPECT_EQ(line->WorldPosition(1), Vector3(1, 0.12f, 5));
  line->SetPositionCount(50);
  EXPECT_EQ(line->GetPosition(1), Vector3(1, 0.12f, 0)) << "growing keeps the points set";
  EXPECT_EQ(line->GetPosition(49), Vector3(0));
}

}  // namespace
