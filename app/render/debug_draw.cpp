/*
 * Builds wireframe shapes out of single Line calls and draws the debug picture of a world:
 * collider boxes, the outline of the walkable surface, then whatever the registered sources add.
 * Sources sit in one list shared by the whole program, without a lock, and DrawAll hands each of
 * them the same DebugDraw.
 */
#include "app/render/debug_draw.h"

#include <cmath>
#include <utility>
#include <vector>

#include "app/render/palette.h"
#include "platform/navigation.h"
#include "platform/physics.h"

namespace heist::render {
namespace {

struct Registered {
  int id;
  DebugDraw::Source source;
};
std::vector<Registered>& Sources() {
  static std::vector<Registered> sources;
  return sources;
}
int g_nextId = 1;

}  // namespace

void DebugDraw::WireBox(const engine::OrientedBox& box, const engine::Color& color) {
  engine::Vector3 corner[8];
  for (int i = 0; i < 8; ++i) {
    engine::Vector3 p = box.center;
    // Bit a of i picks the side along axis a: i = 5 (binary 101) is the plus side of axes 0 and 2
    // and the minus side of axis 1.
    for (int a = 0; a < 3; ++a) p += box.axes[a] * box.halfExtents[a] * ((i >> a) & 1 ? 1.0f : -1.0f);
    corner[i] = p;
  }
  // Corners differing in one bit share an edge.
  for (int i = 0; i < 8; ++i)
    for (int a = 0; a < 3; ++a)
      if (!((i >> a) & 1)) Line(corner[i], corner[i | (1 << a)], color);
}

void DebugDraw::Circle(const engine::Vector3& center, float radius, const engine::Color& color, int segments) {
  engine::Vector3 prev = center + engine::Vector3(radius, 0, 0);
  for (int i = 1; i <= segments; ++i) {
    // The last step, i = segments, comes back to the starting angle and closes the ring; with 4
    // segments the points lie a quarter turn apart.
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
    const engine::Vector3 p = center + engine::Vector3(std::cos(a) * radius, 0, std::sin(a) * radius);
    Line(prev, p, color);
    prev = p;
  }
}

void DebugDraw::Cross(const engine::Vector3& at, float size, const engine::Color& color) {
  const float h = size * 0.5f;
  Line(at - engine::Vector3(h, 0, 0), at + engine::Vector3(h, 0, 0), color);
  Line(at - engine::Vector3(0, h, 0), at + engine::Vector3(0, h, 0), color);
  Line(at - engine::Vector3(0, 0, h), at + engine::Vector3(0, 0, h), color);
}

int DebugDraw::AddSource(Source source) {
  const int id = g_nextId++;
  Sources().push_back({id, std::move(source)});
  return id;
}

void DebugDraw::RemoveSource(int id) {
  // Ids are not handed out again by AddSource, so removing one twice does nothing.
  std::erase_if(Sources(), [id](const Registered& r) { return r.id == id; });
}

void DebugDraw::DrawAll(DebugDraw& draw) {
  engine::Physics::ForEachCollider([&](engine::Collider& c) {
    draw.WireBox(c.WorldBox(), c.isTrigger() ? palette::kTriggerCollider : palette::kSolidCollider);
  });
  // The walkable surface's outline: every edge between a walkable cell and one that is not,
  // a little above the floor.
  if (const engine::NavSurface* nav = engine::NavSurface::Active()) {
    const float h = nav->settings().cellSize * 0.5f;
    const engine::Vector3 lift(0, 0.05f, 0);
    for (int z = 0; z < nav->depth(); ++z)
      for (int x = 0; x < nav->width(); ++x) {
        if (!nav->IsWalkableCell(x, z)) continue;
        const engine::Vector3 c = nav->CellCenter(x, z) + lift;
        auto edge = [&](int nx, int nz, engine::Vector3 a, engine::Vector3 b) {
          // The range test comes first so that IsWalkableCell is not asked about a neighbour off
          // the grid; such a neighbour counts as not walkable, which closes the outline at the
          // grid's border.
          const bool inside = nx >= 0 && nz >= 0 && nx < nav->width() && nz < nav->depth();
          if (!inside || !nav->IsWalkableCell(nx, nz)) draw.Line(c + a, c + b, palette::kNavigation);
        };
        edge(x - 1, z, {-h, 0, -h}, {-h, 0, h});
        edge(x + 1, z, {h, 0, -h}, {h, 0, h});
        edge(x, z - 1, {-h, 0, -h}, {h, 0, -h});
        edge(x, z + 1, {-h, 0, h}, {h, 0, h});
      }
  }
  // Copied: a view may register or remove others.
  const std::vector<Registered> sources = Sources();
  // A source removed during this loop still draws this time, and one added waits for the next
  // DrawAll.
  for (const Registered& r : sources) r.source(draw);
}

}  // namespace heist::render
