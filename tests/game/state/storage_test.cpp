// The object pool and the routine holder.
#include <gtest/gtest.h>

#include "game/state/storage.h"
#include "platform/engine.h"

using namespace engine;

namespace {

// Checks that NewInstantiate prefers a copy returned through NewDestroy to making a new one, and
// that returned copies are kept by template name. Returned objects are inactive and stay where
// they were in the hierarchy; a request reactivates them and may give a new position or parent.
// The last test covers the routine holder, which is made again on demand after its destruction.
class Pool : public testing::Test {
 protected:
  World world;
  PrefabRef score = MakePrefab("Score", [] {
    GameObject* root = GameObject::Create("Score");
    // The raised root makes it visible that a copy made without a position keeps the template's
    // own placement.
    root->transform()->SetLocalPosition({0, 2, 0});
    return root;
  });
};

TEST_F(Pool, NewCopiesGoUnderTmpObjectsWhichAppearsOnFirstUse) {
  EXPECT_EQ(GameObject::Find("TMPObjects"), nullptr);
  GameObject* a = Manager_Storage::NewInstantiate(score);
  ASSERT_NE(GameObject::Find("TMPObjects"), nullptr);
  EXPECT_EQ(a->transform()->parent(), Manager_Storage::TMPObject());
  EXPECT_EQ(a->name, "Score(Clone)");
  EXPECT_EQ(a->transform()->localPosition(), Vector3(0, 2, 0));
  GameObject* b = Manager_Storage::NewInstantiate(score, Vector3(5, 0, 5));
  EXPECT_EQ(b->transform()->position(), Vector3(5, 0, 5));
}

TEST_F(Pool, ReturnsAreHandedOutFirstInFirstOutUnderTheTemplateName) {
  GameObject* copies[3];
  // All three are made before one is returned; otherwise a later request would get an earlier copy
  // back.
  for (auto*& c : copies) c = Manager_Storage::NewInstantiate(score);
  // Even a doubled suffix is stripped on return, so all three copies are counted under "Score".
  copies[0]->name = "Score(Clone)(Clone)";
  for (auto* c : copies) Manager_Storage::NewDestroy(c);
  EXPECT_EQ(Manager_Storage::PooledCount("Score"), 3u);
  EXPECT_EQ(copies[0]->name, "Score");
  EXPECT_FALSE(copies[1]->activeSelf());

  GameObject* again = Manager_Storage::NewInstantiate(score);
  EXPECT_EQ(again, copies[0]);
  EXPECT_TRUE(again->activeSelf());
  EXPECT_EQ(Manager_Storage::PooledCount("Score"), 2u);
}

TEST_F(Pool, PooledCopiesKeepOrChangeTheirPlacementByRequest) {
  GameObject* holder = GameObject::Create("Holder");
  holder->transform()->SetLocalPosition({10, 0, 0});
  GameObject* other = GameObject::Create("Other");
  other->transform()->SetLocalPosition({0, 0, 100});

  GameObject* a = Manager_Storage::NewInstantiate(score);
  // With false the local placement is kept as it is, not the world position.
  a->transform()->SetParent(holder->transform(), false);
  a->transform()->SetLocalPosition({1, 1, 1});
  Manager_Storage::NewDestroy(a);
  GameObject* b = Manager_Storage::NewInstantiate(score);
  EXPECT_EQ(b, a);
  EXPECT_EQ(b->transform()->parent(), holder->transform());  // parent kept
  // Holder at (10, 0, 0) plus local (1, 1, 1) gives (11, 1, 1).
  EXPECT_EQ(b->transform()->position(), Vector3(11, 1, 1));

  Manager_Storage::NewDestroy(b);
  GameObject* c = Manager_Storage::NewInstantiate(score, Vector3(3, 3, 3));
  EXPECT_EQ(c->transform()->parent(), holder->transform());
  // The requested position is in world space: taken as local under Holder it would come out as
  // (13, 3, 3).
  EXPECT_EQ(c->transform()->position(), Vector3(3, 3, 3));

  Manager_Storage::NewDestroy(c);
  GameObject* d = Manager_Storage::NewInstantiate(score, Vector3(4, 4, 4), other->transform());
  EXPECT_EQ(d->transform()->parent(), other->transform());
  // The position stays a world position with a new parent too, although Other lies 100 away along
  // z.
  EXPECT_EQ(d->transform()->position(), Vector3(4, 4, 4));
}

TEST_F(Pool, DestroyedPooledCopyIsNotHandedOut) {
  GameObject* a = Manager_Storage::NewInstantiate(score);
  Manager_Storage::NewDestroy(a);
  // Destroy is carried out by the step, so the pool's only copy is gone before the next request,
  // which must still deliver an active object.
  Destroy(a);
  world.Step();
  GameObject* b = Manager_Storage::NewInstantiate(score);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->activeSelf());
}

TEST(CoroutineHolder, IsCreatedOnDemandAndRecreatedAfterDestruction) {
  World world;
  InGame_CoroutineHolder* first = InGame_CoroutineHolder::Current();
  EXPECT_EQ(first->gameObject()->name, "CoroutineHolder");
  EXPECT_EQ(InGame_CoroutineHolder::Current(), first);
  Destroy(first->gameObject());
  // Without this step the destroyed holder could still be found by the next call.
  world.Step();
  InGame_CoroutineHolder* second = InGame_CoroutineHolder::Current();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->gameObject()->activeInHierarchy());
}

}  // namespace
