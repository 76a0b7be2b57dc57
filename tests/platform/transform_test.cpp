// World placement is kept between reads: every write, reparenting and removal above a transform
// must show in what it reads next, exactly as if computed afresh through its parents.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

using namespace engine;

namespace {

// The world placement worked out from the local values alone, nothing kept.
Matrix4 Fresh(const Transform* t) {
  // Points are scaled first, then rotated, then moved. Results are compared with EXPECT_EQ and no
  // tolerance, so the order and grouping of the factors matter: another grouping could round
  // differently and fail.
  const Matrix4 local = glm::translate(Matrix4(1.0f), t->localPosition()) * glm::toMat4(t->localRotation()) *
                        glm::scale(Matrix4(1.0f), t->localScale());
  return t->parent() ? Fresh(t->parent()) * local : local;
}
// Sends the local position through the parent's matrix, so the transform's own rotation and scale
// play no part. A root returns its local position untouched.
Vector3 FreshPosition(const Transform* t) {
  return t->parent() ? Vector3(Fresh(t->parent()) * Vector4(t->localPosition(), 1.0f)) : t->localPosition();
}
// Composes quaternions from the root down instead of extracting a rotation from the matrix, where
// scale would be mixed in.
Quaternion FreshRotation(const Transform* t) {
  return t->parent() ? FreshRotation(t->parent()) * t->localRotation() : t->localRotation();
}
// Multiplies scales component by component and ignores rotation, so below a turned, unevenly
// scaled parent it is not the exact scale of the matrix.
Vector3 FreshScale(const Transform* t) { return t->parent() ? FreshScale(t->parent()) * t->localScale() : t->localScale(); }

// d hangs beside b, so that a case can change a branch that b and c do not depend on.
struct Chain {
  GameObject *a, *b, *c, *d, *other;  // a > b > c, a > d; other is a second root
};

TEST(TransformPlacement, ReadsFollowEveryChangeAbove) {
  const struct {
    const char* change;
    std::function<void(Chain&)> apply;
  } cases[] = {
      {"root moved", [](Chain& h) { h.a->transform()->SetPosition({1, 2, 3}); }},
      {"root turned", [](Chain& h) { h.a->transform()->SetRotation(Euler(0, 90, 0)); }},
      {"root scaled", [](Chain& h) { h.a->transform()->SetLocalScale({2, 2, 2}); }},
      {"middle moved and turned at once",
       [](Chain& h) { h.b->transform()->SetLocalPositionAndRotation({0, 0, 5}, Euler(30, 0, 0)); }},
      {"middle scaled", [](Chain& h) { h.b->transform()->SetLocalScale({1, 3, 1}); }},
      {"leaf moved in world space", [](Chain& h) { h.c->transform()->SetPosition({-4, 0, 9}); }},
      {"middle moved under another root, placement kept",
       [](Chain& h) { h.b->transform()->SetParent(h.other->transform(), true); }},
      {"middle moved under another root, local values kept",
       [](Chain& h) { h.b->transform()->SetParent(h.other->transform(), false); }},
      {"middle made a root", [](Chain& h) { h.b->transform()->SetParent(nullptr, false); }},
      {"the other root's children detached after a move",
       [](Chain& h) {
         // Keeping the local values puts b into other's space at once. The move of other must then
         // reach b, and detaching must cut that link, all with no read in between.
         h.b->transform()->SetParent(h.other->transform(), false);
         h.other->transform()->SetPosition({7, 7, 7});
         h.other->transform()->DetachChildren();
       }},
      {"middle turned by Rotate, then the root looked away",
       [](Chain& h) {
         h.b->transform()->Rotate({0, 45, 0});
         h.a->transform()->LookAt({10, 0, -10});
       }},
      {"a sibling moved", [](Chain& h) { h.d->transform()->SetLocalPosition({8, 0, 0}); }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.change);
    World world;
    Chain h{};
    h.a = GameObject::Create("a");
    h.b = GameObject::Create("b", h.a->transform());
    h.c = GameObject::Create("c", h.b->transform());
    h.d = GameObject::Create("d", h.a->transform());
    h.other = GameObject::Create("other");
    h.a->transform()->SetLocalPositionAndRotation({1, 0, 0}, Euler(0, 20, 0));
    h.b->transform()->SetLocalPositionAndRotation({0, 1, 0}, Euler(10, 0, 0));
    // An uneven scale on b, with turns around it, makes the order of the factors matter for c.
    h.b->transform()->SetLocalScale({1, 2, 1});
    h.c->transform()->SetLocalPosition({0, 0, 1});
    h.other->transform()->SetLocalPositionAndRotation({-3, 0, 2}, Euler(0, -60, 0));
    const std::vector<GameObject*> all = {h.a, h.b, h.c, h.d, h.other};
    // Read everything first, so that whatever is kept would be stale after the change.
    for (GameObject* go : all) {
      (void)go->transform()->localToWorldMatrix();
      (void)go->transform()->rotation();
      (void)go->transform()->lossyScale();
    }
    test.apply(h);
    for (GameObject* go : all) {
      SCOPED_TRACE(go->name);
      const Transform* t = go->transform();
      // Fresh uses the local values as they stand after the change, so the check fits changes that
      // rewrite them, such as reparenting with the placement kept, as well as those that leave
      // them alone.
      EXPECT_EQ(t->localToWorldMatrix(), Fresh(t));
      EXPECT_EQ(t->position(), FreshPosition(t));
      EXPECT_EQ(t->rotation(), FreshRotation(t));
      EXPECT_EQ(t->lossyScale(), FreshScale(t));
    }
  }
}

}  // namespace
