// GetComponent and its kin answer by class: a component is found through any of its bases, the
// first live one in the order added wins, whatever was asked before on other objects.
#include <gtest/gtest.h>

#include "platform/engine.h"

using namespace engine;

namespace {

class Base : public Behaviour {};
class Mid : public Base {};
class Leaf final : public Mid {};
class Other final : public Behaviour {};
// A second base beside Component puts the Behaviour part away from the object's start.
struct Tagged {
  virtual ~Tagged() = default;
  int tag = 7;
};
class Both final : public Tagged, public Behaviour {};

TEST(ComponentLookup, FindsByAnyBaseFirstLiveInOrder) {
  World world;
  GameObject* a = GameObject::Create("A");
  Base* base = a->AddComponent<Base>();
  Leaf* leaf = a->AddComponent<Leaf>();
  GameObject* b = GameObject::Create("B");
  Mid* mid = b->AddComponent<Mid>();
  Both* both = b->AddComponent<Both>();

  // The same questions twice: the second round is answered from what the first learnt.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(a->GetComponent<Transform>(), a->transform());
    EXPECT_EQ(a->GetComponent<Base>(), base);
    EXPECT_EQ(a->GetComponent<Mid>(), leaf) << "a Leaf is a Mid";
    EXPECT_EQ(a->GetComponent<Leaf>(), leaf);
    EXPECT_EQ(a->GetComponent<Other>(), nullptr);
    EXPECT_EQ(a->GetComponent<Both>(), nullptr);
    EXPECT_EQ(a->GetComponents<Base>(), (std::vector<Base*>{base, leaf}));
    EXPECT_EQ(a->GetComponents<Behaviour>().size(), 2u);
    EXPECT_EQ(a->GetComponents<Component>().size(), 3u) << "the transform too";

    EXPECT_EQ(b->GetComponent<Base>(), mid);
    EXPECT_EQ(b->GetComponent<Mid>(), mid);
    EXPECT_EQ(b->GetComponent<Leaf>(), nullptr) << "a Mid is no Leaf";
    EXPECT_EQ(b->GetComponent<Behaviour>(), mid);
    EXPECT_EQ(b->GetComponent<Both>(), both);
    EXPECT_EQ(b->GetComponents<Behaviour>(), (std::vector<Behaviour*>{mid, both}));
    EXPECT_EQ(b->GetComponent<Both>()->tag, 7);
    EXPECT_EQ(static_cast<const GameObject*>(b)->GetComponent<const Both>(), both);
  }

  // A component being destroyed is no longer found, though it lives to the end of the frame.
  Destroy(base);
  EXPECT_EQ(a->GetComponent<Base>(), leaf);
  EXPECT_EQ(leaf->GetComponent<Base>(), leaf);
  world.Step();
  EXPECT_EQ(a->GetComponents<Base>(), (std::vector<Base*>{leaf}));

  // Through the hierarchy: children and parents are searched with the same rule.
  b->transform()->SetParent(a->transform());
  EXPECT_EQ(a->GetComponentInChildren<Mid>(), leaf);
  EXPECT_EQ(a->GetComponentInChildren<Both>(), both);
  EXPECT_EQ(a->GetComponentsInChildren<Mid>(), (std::vector<Mid*>{leaf, mid}));
  EXPECT_EQ(b->GetComponentInParent<Leaf>(), leaf);
}

}  // namespace
