// The world's physics registry: a uniform grid over x/z for queries, trigger contacts and the
// layer matrix. Colliders' boxes are kept up to date by the changes themselves: a transform write,
// a box or trigger-flag change or a new layer puts the collider on a list that the next query or
// trigger pass works through, so that unchanged colliders cost nothing. Contacts persist between
// trigger passes; only pairs with a changed collider are tested again.
#include "platform/physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>

#include "platform/game_object.h"
#include "platform/mesh.h"
#include "platform/world.h"

namespace engine {

namespace {
constexpr float kCellSize = 4.0f;
// Grid boxes are fattened so that a collider that moves a little stays in its cells.
constexpr float kFatMargin = 0.5f;
// A collider covering more cells than this (a floor, a sky box) is tested by every query instead.
constexpr int kMaxCellsPerCollider = 256;
// Room kept in each cell beyond what registered colliders take, for the movers (thief, police,
// flying loot) that pass through during play, so they never grow a cell's list.
constexpr size_t kCellSlack = 8;
// The grid's cells are made ahead, over the area in use, up to this many; past it (a stray
// collider far away) they are made as colliders reach them.
constexpr long kMaxPrefilledCells = 1 << 16;
// The made area reaches this many cells past the registered colliders, for movers that walk out
// of the house (the yard, the car).
constexpr int kGridPad = 4;

uint64_t CellKey(int x, int z) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}
int CellOf(float v) { return static_cast<int>(std::floor(v / kCellSize)); }
bool Degenerate(const OrientedBox& b) { return b.halfExtents == Vector3(0); }

// A grid cell lists its colliders' slots with each one's layer and trigger flag beside it, so
// that the trigger pass passes over those that cannot pair without reading their entries.
constexpr int kSlotBits = 24;
constexpr int kSlotMask = (1 << kSlotBits) - 1;
constexpr int kTriggerBit = 1 << 29;
int CellValue(int slot, int layer, bool trigger) {
  return slot | ((layer & 31) << kSlotBits) | (trigger ? kTriggerBit : 0);
}
int SlotIn(int value) { return value & kSlotMask; }
int LayerIn(int value) { return (value >> kSlotBits) & 31; }
bool TriggerIn(int value) { return (value & kTriggerBit) != 0; }

// One grid cell: its colliders (as CellValue) and the layers among them, of all and of the
// triggers alone, so that a pass looking for what could pair skips a cell with none at once.
struct Cell {
  std::vector<int> values;
  uint32_t layers = 0, triggerLayers = 0;
  void Add(int value) {
    values.push_back(value);
    layers |= 1u << LayerIn(value);
    if (TriggerIn(value)) triggerLayers |= 1u << LayerIn(value);
  }
  void Erase(int slot) {
    std::erase_if(values, [slot](int value) { return SlotIn(value) == slot; });
    layers = triggerLayers = 0;
    for (int value : values) {
      layers |= 1u << LayerIn(value);
      if (TriggerIn(value)) triggerLayers |= 1u << LayerIn(value);
    }
  }
};

// The grid's cells: an array over the area made ahead (a query reads a cell with one index), and a
// map for the cells a stray collider reaches beyond it.
class CellGrid {
 public:
  // The cell if it was ever made, else null.
  Cell* Find(int x, int z) {
    if (x >= x0_ && x <= x1_ && z >= z0_ && z <= z1_) return &dense_[Index(x, z)];
    if (sparse_.empty()) return nullptr;
    auto it = sparse_.find(CellKey(x, z));
    return it == sparse_.end() ? nullptr : &it->second;
  }
  Cell& Make(int x, int z) {
    if (Cell* cell = Find(x, z)) return *cell;
    return sparse_[CellKey(x, z)];
  }
  // Lays the array over this area (when it is no larger than `limit` cells), keeping every cell
  // made so far, in the array or the map.
  void Cover(int x0, int z0, int x1, int z1, long limit) {
    const long count = (static_cast<long>(x1) - x0 + 1) * (static_cast<long>(z1) - z0 + 1);
    if (count > limit || (x0 == x0_ && z0 == z0_ && x1 == x1_ && z1 == z1_)) return;
    std::vector<Cell> old;
    old.swap(dense_);
    const int ox0 = x0_, oz0 = z0_, ox1 = x1_, oz1 = z1_;
    x0_ = x0, z0_ = z0, x1_ = x1, z1_ = z1;
    dense_.resize(static_cast<size_t>(count));
    for (int x = ox0; x <= ox1; ++x)
      for (int z = oz0; z <= oz1; ++z) {
        Cell& cell =
            old[static_cast<size_t>(x - ox0) * static_cast<size_t>(oz1 - oz0 + 1) + static_cast<size_t>(z - oz0)];
        if (cell.values.capacity() == 0) continue;
        std::swap(Inside(x, z) ? dense_[Index(x, z)] : sparse_[CellKey(x, z)], cell);
      }
    for (auto it = sparse_.begin(); it != sparse_.end();) {
      const int x = static_cast<int>(static_cast<uint32_t>(it->first >> 32));
      const int z = static_cast<int>(static_cast<uint32_t>(it->first));
      if (Inside(x, z)) {
        std::swap(dense_[Index(x, z)], it->second);
        it = sparse_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  bool Inside(int x, int z) const { return x >= x0_ && x <= x1_ && z >= z0_ && z <= z1_; }
  size_t Index(int x, int z) const {
    return static_cast<size_t>(x - x0_) * static_cast<size_t>(z1_ - z0_ + 1) + static_cast<size_t>(z - z0_);
  }
  int x0_ = 0, z0_ = 0, x1_ = -1, z1_ = -1;
  std::vector<Cell> dense_;
  std::unordered_map<uint64_t, Cell> sparse_;
};
}  // namespace

// One per world, reached through Scene().
class PhysicsScene {
 public:
  struct Entry {
    Collider* collider = nullptr;  // null: a free slot
    uint64_t id = 0;
    OrientedBox box;
    Bounds aabb;
    Bounds fat;
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cell range of `fat`
    bool oversize = false;
    uint32_t stamp = 0;
    bool dirty = false;    // on `dirty`: the box is to be computed again
    bool retest = false;   // on `retest`: its pairs are to be tested again by the next trigger pass
    const Transform* transform = nullptr;  // the collider's, fixed for its life
    int nextOnTransform = -1;              // the next collider's slot on the same transform
    // Copies of what the trigger pass asks of every candidate, taken when the box is: a change
    // of either marks the collider changed.
    const GameObject* object = nullptr;
    int layer = 0;
    bool trigger = false;
  };
  struct Contact {
    uint64_t idA, idB;  // idA < idB
    int slotA, slotB;   // valid while the contact is: unregistering ends a collider's contacts
    Ref<Collider> a, b;
  };
  struct Event {
    bool enter;
    Ref<Collider> a, b;
  };

  std::vector<Entry> entries;
  std::vector<int> freeSlots;
  CellGrid cells;
  std::vector<int> oversize;
  int gridX0 = 0, gridZ0 = 0, gridX1 = -1, gridZ1 = -1;  // every cell ever used lies inside
  uint32_t ignoreMask[32] = {};
  std::vector<Contact> contacts;  // sorted by (idA, idB)
  std::vector<Event> events;      // queued calls; those before eventHead are delivered
  size_t eventHead = 0;
  bool dispatching = false;
  uint32_t stamp = 0;
  int systemId = 0;
  int liveCount = 0;
  std::vector<int> dirty;   // slots whose box changed since the last query or pass
  std::vector<int> retest;  // slots whose pairs changed since the last trigger pass
  bool retestAll = false;   // the layer matrix changed
  int64_t boxSyncs = 0;

  // Scratch buffers reused by every query.
  std::vector<int> candidates;
  std::vector<Contact> nextContacts;
  std::vector<Contact> found;
  std::vector<Event> exits, enters;
  std::vector<Ref<Behaviour>> deliverTargets;                // Deliver is never re-entered (see Drain)
  std::vector<std::pair<uint64_t, Collider*>> overlapFound;  // queries call no user code

  // The scratch buffers start with room for a busy level's contacts and queries, so that the
  // first crowded frames of a world do not grow them in play.
  PhysicsScene() {
    candidates.reserve(256);
    found.reserve(128);
    contacts.reserve(128);
    nextContacts.reserve(128);
    events.reserve(64);
    exits.reserve(64);
    enters.reserve(64);
    deliverTargets.reserve(16);
    overlapFound.reserve(64);
  }

  bool LayersCollide(int a, int b) const { return !(ignoreMask[a & 31] >> (b & 31) & 1u); }

  void Register(Collider* c);
  void Unregister(Collider* c);
  static void Count(Transform* t, int delta);
  void MarkChanged(int slot);
  void MarkCollidersOf(Transform& t, bool subtree);
  void Flush();
  void Sync(Entry& e);
  void Insert(int slot, bool registering = false);
  void Prefill(int x0, int z0, int x1, int z1);
  void Remove(int slot);
  uint32_t NextStamp();
  // With `layers`, only the cells' colliders on those layers; with `triggersOnly`, only triggers
  // (colliders too big for the grid always come).
  void Gather(const Bounds& area, uint32_t stamp, std::vector<int>& out, uint32_t layers = ~0u,
              bool triggersOnly = false);
  template <class Visit>
  void WalkRay(const Vector3& origin, const Vector3& dir, float maxDistance, uint32_t stamp, Visit&& visit,
               const float* best);
  void TriggerPass();
  void Post(Event e);
  void Drain();
  void Deliver(const Event& e);
};

namespace {
struct SceneHolder {
  PhysicsScene scene;
};
WorldStatic<SceneHolder> g_scene;

PhysicsScene& Scene() {
  assert(World::Exists() && "physics needs a world");
  return g_scene->scene;
}

}  // namespace

// ---------------------------------------------------------------- registry

void PhysicsScene::Register(Collider* c) {
  if (c->slot_ >= 0) return;
  if (!systemId) {
    systemId = World::Current().AddSystem(FramePhase::AfterFixedStep, [] { Scene().TriggerPass(); });
    events.reserve(64);  // contact calls come in bursts; the first should not grow the queue
  }
  int slot;
  if (!freeSlots.empty()) {
    slot = freeSlots.back();
    freeSlots.pop_back();
  } else {
    slot = static_cast<int>(entries.size());
    entries.emplace_back();
    // Every slot may come back to the free list (a pick-up's trigger switched off in play): room
    // for all of them is taken while colliders are made, not on the first one freed.
    if (freeSlots.capacity() < entries.capacity()) freeSlots.reserve(entries.capacity());
  }
  assert(slot <= kSlotMask && "more colliders than a grid cell can name");
  Entry& e = entries[static_cast<size_t>(slot)];
  e.collider = c;
  e.id = c->GetInstanceID();
  e.stamp = 0;
  e.transform = c->transform();
  e.nextOnTransform = -1;
  int* link = &c->transform()->colliderSlots_;
  while (*link >= 0) link = &entries[static_cast<size_t>(*link)].nextOnTransform;
  *link = slot;
  c->slot_ = slot;
  ++liveCount;
  Count(c->transform(), 1);
  // Room for every collider on the change lists, taken while colliders are made.
  if (dirty.capacity() < entries.capacity()) dirty.reserve(entries.capacity());
  if (retest.capacity() < entries.capacity()) retest.reserve(entries.capacity());
  Sync(e);
  // A collider's first registration keeps room in its cells for colliders to come; one switched
  // back on in play (the thief's, after his entrance) is such a collider and takes that room, as
  // a mover entering the cell does, rather than growing the cell in a frame of play.
  const bool first = !c->registeredBefore_;
  c->registeredBefore_ = true;
  Insert(slot, first);
  if (!e.retest) {
    e.retest = true;
    retest.push_back(slot);
  }
}

void PhysicsScene::Unregister(Collider* c) {
  if (c->slot_ < 0) return;
  const int slot = c->slot_;
  Remove(slot);
  Entry& e = entries[static_cast<size_t>(slot)];
  const uint64_t id = e.id;
  Count(c->transform(), -1);
  for (int* link = &c->transform()->colliderSlots_; *link >= 0;
       link = &entries[static_cast<size_t>(*link)].nextOnTransform)
    if (*link == slot) {
      *link = e.nextOnTransform;
      break;
    }
  e.nextOnTransform = -1;
  e.collider = nullptr;  // its places on the change lists are skipped, or taken by the next user
  e.transform = nullptr;
  c->slot_ = -1;
  freeSlots.push_back(slot);
  if (--liveCount == 0) gridX0 = gridZ0 = 0, gridX1 = gridZ1 = -1;  // the used area only grows while in use
  // Its contacts end now, while both sides can still be named: queued straight behind the calls
  // already waiting, and delivered once the contact list is settled.
  const bool ending = World::Current().ending();  // no contact calls while the world is torn down
  std::erase_if(contacts, [&](const Contact& k) {
    if (k.idA != id && k.idB != id) return false;
    if (!ending) events.push_back({false, k.a, k.b});
    return true;
  });
  if (!dispatching) Drain();
}

// The registered colliders at and below each transform, so that a write to a transform with none
// costs one compare.
void PhysicsScene::Count(Transform* t, int delta) {
  t->collidersHere_ += delta;
  for (Transform* a = t; a; a = a->parent_) a->collidersBelow_ += delta;
}

void PhysicsScene::MarkChanged(int slot) {
  Entry& e = entries[static_cast<size_t>(slot)];
  if (!e.dirty) {
    e.dirty = true;
    dirty.push_back(slot);
  }
  if (!e.retest) {
    e.retest = true;
    retest.push_back(slot);
  }
}

void PhysicsScene::MarkCollidersOf(Transform& t, bool subtree) {
  for (int slot = t.colliderSlots_; slot >= 0; slot = entries[static_cast<size_t>(slot)].nextOnTransform)
    MarkChanged(slot);
  if (subtree)
    for (Transform* child : t.children_)
      if (child->collidersBelow_ != 0) MarkCollidersOf(*child, true);
}

void PhysicsScene::Sync(Entry& e) {
  e.object = e.collider->gameObject();
  e.layer = e.object->layer();
  e.trigger = e.collider->isTrigger();
  const Bounds local = e.collider->LocalBox();
  e.box = OrientedBox::FromTransform(*e.transform, local.center, local.size());
  e.aabb = e.box.AxisAligned();
  ++boxSyncs;
}

// Brings the boxes of the changed colliders up to date, and their grid cells when they left their
// fattened box.
void PhysicsScene::Flush() {
  for (size_t k = 0; k < dirty.size(); ++k) {
    const int slot = dirty[k];
    Entry& e = entries[static_cast<size_t>(slot)];
    e.dirty = false;
    if (!e.collider) continue;
    const int layer = e.layer;
    const bool trigger = e.trigger;
    Sync(e);
    const Vector3 lo = e.aabb.min(), hi = e.aabb.max(), flo = e.fat.min(), fhi = e.fat.max();
    const bool stillInside = lo.x >= flo.x && lo.z >= flo.z && hi.x <= fhi.x && hi.z <= fhi.z;
    // The cells hold its layer and trigger flag too.
    if (!stillInside || layer != e.layer || trigger != e.trigger) {
      Remove(slot);
      Insert(slot);
    }
  }
  dirty.clear();
}

void PhysicsScene::Insert(int slot, bool registering) {
  Entry& e = entries[static_cast<size_t>(slot)];
  e.fat = Bounds(e.aabb.center, e.aabb.size() + Vector3(2 * kFatMargin));
  const Vector3 lo = e.fat.min(), hi = e.fat.max();
  const bool finite = std::isfinite(lo.x) && std::isfinite(lo.z) && std::isfinite(hi.x) && std::isfinite(hi.z);
  const double spanX = finite ? std::floor(hi.x / kCellSize) - std::floor(lo.x / kCellSize) + 1 : 0;
  const double spanZ = finite ? std::floor(hi.z / kCellSize) - std::floor(lo.z / kCellSize) + 1 : 0;
  if (!finite || spanX * spanZ > kMaxCellsPerCollider) {
    e.oversize = true;
    oversize.push_back(slot);
    return;
  }
  e.oversize = false;
  e.x0 = CellOf(lo.x);
  e.z0 = CellOf(lo.z);
  e.x1 = CellOf(hi.x);
  e.z1 = CellOf(hi.z);
  if (gridX1 < gridX0)
    Prefill(e.x0 - kGridPad, e.z0 - kGridPad, e.x1 + kGridPad, e.z1 + kGridPad);
  else if (e.x0 < gridX0 || e.z0 < gridZ0 || e.x1 > gridX1 || e.z1 > gridZ1)
    Prefill(std::min(gridX0, e.x0 - kGridPad), std::min(gridZ0, e.z0 - kGridPad), std::max(gridX1, e.x1 + kGridPad),
            std::max(gridZ1, e.z1 + kGridPad));
  for (int x = e.x0; x <= e.x1; ++x)
    for (int z = e.z0; z <= e.z1; ++z) {
      Cell& cell = cells.Make(x, z);
      if (registering && cell.values.capacity() < cell.values.size() + 1 + kCellSlack)
        cell.values.reserve(2 * cell.values.size() + 1 + kCellSlack);
      cell.Add(CellValue(slot, e.layer, e.trigger));
    }
}

// Grows the grid's used area to the given cells, making the cells that are missing (with room for
// movers) so that a collider moving inside the area never allocates one.
void PhysicsScene::Prefill(int x0, int z0, int x1, int z1) {
  const long count = (static_cast<long>(x1) - x0 + 1) * (static_cast<long>(z1) - z0 + 1);
  if (count <= kMaxPrefilledCells) {
    cells.Cover(x0, z0, x1, z1, kMaxPrefilledCells);
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) {
        std::vector<int>& values = cells.Make(x, z).values;
        // Room for movers, plus one collider switched on in play (the thief's, after his entrance).
        if (values.capacity() < kCellSlack + 1) values.reserve(kCellSlack + 1);
      }
  }
  gridX0 = x0, gridZ0 = z0, gridX1 = x1, gridZ1 = z1;
}

void PhysicsScene::Remove(int slot) {
  Entry& e = entries[static_cast<size_t>(slot)];
  if (e.oversize) {
    std::erase(oversize, slot);
    e.oversize = false;
    return;
  }
  for (int x = e.x0; x <= e.x1; ++x)
    for (int z = e.z0; z <= e.z1; ++z) {
      Cell* cell = cells.Find(x, z);
      if (!cell) continue;
      // An emptied cell stays, with its memory, for the next collider that moves in: cells are
      // bounded by the level's area and go with the world.
      cell->Erase(slot);
    }
  e.x1 = e.x0 - 1;
}

uint32_t PhysicsScene::NextStamp() {
  if (++stamp == 0) {  // wrapped: clear old marks so none reads as current
    for (auto& e : entries) e.stamp = 0;
    stamp = 1;
  }
  return stamp;
}

// Slots whose grid boxes may touch `area`, each once, in slot order per cell.
void PhysicsScene::Gather(const Bounds& area, uint32_t s, std::vector<int>& out, uint32_t layers,
                          bool triggersOnly) {
  out.clear();
  auto take = [&](int slot) {
    Entry& e = entries[static_cast<size_t>(slot)];
    if (e.stamp == s) return;
    e.stamp = s;
    out.push_back(slot);
  };
  for (int slot : oversize) take(slot);
  const Vector3 lo = area.min(), hi = area.max();
  if (gridX1 < gridX0 || !std::isfinite(lo.x) || !std::isfinite(hi.x) || !std::isfinite(lo.z) || !std::isfinite(hi.z))
    return;
  const int x0 = std::max(CellOf(lo.x), gridX0), x1 = std::min(CellOf(hi.x), gridX1);
  const int z0 = std::max(CellOf(lo.z), gridZ0), z1 = std::min(CellOf(hi.z), gridZ1);
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) {
      const Cell* cell = cells.Find(x, z);
      if (!cell || !((triggersOnly ? cell->triggerLayers : cell->layers) & layers)) continue;
      for (int value : cell->values)
        if ((layers >> LayerIn(value) & 1u) && (!triggersOnly || TriggerIn(value))) take(SlotIn(value));
    }
}

// Visits the slots of the cells a ray crosses, nearest cell first, until a cell starts beyond
// *best (the caller's nearest hit so far). Oversize slots come first.
template <class Visit>
void PhysicsScene::WalkRay(const Vector3& origin, const Vector3& dir, float maxDistance, uint32_t s, Visit&& visit,
                           const float* best) {
  auto take = [&](int slot) {
    Entry& e = entries[static_cast<size_t>(slot)];
    if (e.stamp == s) return;
    e.stamp = s;
    visit(slot);
  };
  for (size_t i = 0; i < oversize.size(); ++i) take(oversize[i]);
  if (gridX1 < gridX0) return;
  // Clip the ray to the used part of the grid.
  float t0 = 0, t1 = maxDistance;
  const float lo[2] = {gridX0 * kCellSize, gridZ0 * kCellSize};
  const float hi[2] = {(gridX1 + 1) * kCellSize, (gridZ1 + 1) * kCellSize};
  const float o[2] = {origin.x, origin.z};
  const float d[2] = {dir.x, dir.z};
  for (int i = 0; i < 2; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return;
      continue;
    }
    float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return;
  }
  const float px = origin.x + dir.x * t0, pz = origin.z + dir.z * t0;
  int x = std::clamp(CellOf(px), gridX0, gridX1);
  int z = std::clamp(CellOf(pz), gridZ0, gridZ1);
  const int stepX = dir.x > 0 ? 1 : (dir.x < 0 ? -1 : 0);
  const int stepZ = dir.z > 0 ? 1 : (dir.z < 0 ? -1 : 0);
  const float inf = std::numeric_limits<float>::infinity();
  float tMaxX = stepX ? ((x + (stepX > 0 ? 1 : 0)) * kCellSize - origin.x) / dir.x : inf;
  float tMaxZ = stepZ ? ((z + (stepZ > 0 ? 1 : 0)) * kCellSize - origin.z) / dir.z : inf;
  const float tDeltaX = stepX ? kCellSize / std::abs(dir.x) : inf;
  const float tDeltaZ = stepZ ? kCellSize / std::abs(dir.z) : inf;
  float tCell = t0;
  const int maxSteps = (gridX1 - gridX0 + 1) + (gridZ1 - gridZ0 + 1) + 2;
  for (int n = 0; n < maxSteps; ++n) {
    if (best && tCell > *best) return;
    if (const Cell* cell = cells.Find(x, z))
      for (size_t i = 0; i < cell->values.size(); ++i) take(SlotIn(cell->values[i]));
    if (tMaxX < tMaxZ) {
      tCell = tMaxX;
      tMaxX += tDeltaX;
      x += stepX;
    } else {
      tCell = tMaxZ;
      tMaxZ += tDeltaZ;
      z += stepZ;
    }
    if (tCell > t1 || x < gridX0 || x > gridX1 || z < gridZ0 || z > gridZ1) return;
  }
}

// ---------------------------------------------------------------- trigger contacts

void PhysicsScene::TriggerPass() {
  Flush();
  if (retestAll) {
    retestAll = false;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].collider && !entries[i].retest) {
        entries[i].retest = true;
        retest.push_back(static_cast<int>(i));
      }
  }
  auto less = [](const Contact& a, const Contact& b) { return a.idA != b.idA ? a.idA < b.idA : a.idB < b.idB; };
  if (retest.empty()) return;  // nothing changed: every contact stays

  // The pairs of each changed collider as they are now. A pair needs a trigger on one side; the
  // trigger's box is tested against the other (the older trigger's, for two), as it always was.
  found.clear();
  for (size_t k = 0; k < retest.size(); ++k) {
    const int ps = retest[k];
    const Entry& p = entries[static_cast<size_t>(ps)];
    if (!p.collider || Degenerate(p.box)) continue;
    const GameObject* pgo = p.object;
    const bool pTrigger = p.trigger;
    // Only what could pair with it: the layers it collides with, and triggers alone when it is none.
    Gather(p.aabb, NextStamp(), candidates, ~ignoreMask[p.layer & 31], !pTrigger);
    for (int cs : candidates) {
      const Entry& c = entries[static_cast<size_t>(cs)];
      if (cs == ps || Degenerate(c.box)) continue;
      const bool cTrigger = c.trigger;
      if (!pTrigger && !cTrigger) continue;
      if (c.retest && c.id < p.id) continue;  // found from c's side too: tested once, from the older
      if (c.object == pgo || !LayersCollide(p.layer, c.layer)) continue;
      if (!p.aabb.Intersects(c.aabb)) continue;
      const bool pFirst = pTrigger && (!cTrigger || p.id < c.id);
      if (!(pFirst ? p.box.Overlaps(c.box) : c.box.Overlaps(p.box))) continue;
      if (p.id < c.id)
        found.push_back({p.id, c.id, ps, cs, Ref<Collider>(p.collider), Ref<Collider>(c.collider)});
      else
        found.push_back({c.id, p.id, cs, ps, Ref<Collider>(c.collider), Ref<Collider>(p.collider)});
    }
  }
  std::sort(found.begin(), found.end(), less);

  // The kept contacts (neither side changed) and the found ones, in pair order.
  nextContacts.clear();
  size_t f = 0;
  for (const Contact& k : contacts) {
    if (entries[static_cast<size_t>(k.slotA)].retest || entries[static_cast<size_t>(k.slotB)].retest) continue;
    while (f < found.size() && less(found[f], k)) nextContacts.push_back(found[f++]);
    nextContacts.push_back(k);
  }
  while (f < found.size()) nextContacts.push_back(found[f++]);
  for (int slot : retest) entries[static_cast<size_t>(slot)].retest = false;
  retest.clear();


  // Exits first, then enters, each in pair order; the contact list is final before any call so
  // that a callback disabling a collider finds its contacts there.
  exits.clear();
  enters.clear();
  size_t i = 0, j = 0;
  while (i < contacts.size() || j < nextContacts.size()) {
    if (j == nextContacts.size() || (i < contacts.size() && less(contacts[i], nextContacts[j]))) {
      exits.push_back({false, contacts[i].a, contacts[i].b});
      ++i;
    } else if (i == contacts.size() || less(nextContacts[j], contacts[i])) {
      enters.push_back({true, nextContacts[j].a, nextContacts[j].b});
      ++j;
    } else {
      ++i, ++j;
    }
  }
  contacts.swap(nextContacts);
  for (auto& e : exits) events.push_back(std::move(e));
  for (auto& e : enters) events.push_back(std::move(e));
  if (!dispatching) Drain();
}

void PhysicsScene::Post(Event e) {
  if (World::Current().ending()) return;  // no contact calls while the world is torn down
  events.push_back(std::move(e));
  if (!dispatching) Drain();
}

// Calls made by a callback (a collider switched off inside OnTriggerEnter) queue behind the
// current ones, so every object sees enter before exit.
void PhysicsScene::Drain() {
  dispatching = true;
  while (eventHead < events.size()) {
    const Event e = std::move(events[eventHead++]);
    Deliver(e);
  }
  events.clear();  // keeps its memory for the next step's calls
  eventHead = 0;
  dispatching = false;
}

void PhysicsScene::Deliver(const Event& e) {
  auto send = [&](Collider* self, Collider* other) {
    if (!self || !other) return;
    GameObject* go = self->gameObject();
    if (!go || !go->isAlive() || !go->activeInHierarchy()) return;
    // Handles, not pointers: a callback may destroy a behaviour of the object.
    std::vector<Ref<Behaviour>>& targets = deliverTargets;
    targets.clear();
    for (const auto& c : go->components())
      if (auto* b = detail::ComponentCast<Behaviour>::Of(c.get()); b && b->isAlive()) targets.emplace_back(b);
    for (auto& b : targets) {
      if (!b || !b->isAlive() || !e.a || !e.b) continue;
      if (e.enter)
        b->OnTriggerEnter(other);
      else
        b->OnTriggerExit(other);
    }
  };
  send(e.a.get(), e.b.get());
  send(e.b.get(), e.a.get());
}

// ---------------------------------------------------------------- components

OrientedBox Collider::WorldBox() const {
  // A registered collider's box is kept by the scene, and marked for computing again by every
  // change that can move it.
  if (slot_ >= 0) {
    const PhysicsScene::Entry& e = Scene().entries[static_cast<size_t>(slot_)];
    if (!e.dirty) return e.box;
  }
  const Bounds local = LocalBox();
  return OrientedBox::FromTransform(*transform(), local.center, local.size());
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
  const OrientedBox b = WorldBox();
  const Vector3 d = position - b.center;
  Vector3 p = b.center;
  for (int i = 0; i < 3; ++i) p += b.axes[i] * std::clamp(glm::dot(d, b.axes[i]), -b.halfExtents[i], b.halfExtents[i]);
  return p;
}

void Collider::OnEnable() { Scene().Register(this); }
void Collider::OnDisable() { Scene().Unregister(this); }

bool BoxCollider::FitToMesh() {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  if (!filter) return false;
  const Bounds b = filter->mesh.bounds();
  center_ = b.center;
  size_ = b.size();
  LocalBoxChanged();
  return true;
}

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

// ---------------------------------------------------------------- queries

namespace {
bool CastTarget(const PhysicsScene::Entry& e, LayerMask mask) {
  return !e.collider->isTrigger() && (mask >> (e.collider->gameObject()->layer() & 31) & 1u) && !Degenerate(e.box);
}
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      RaycastHit* hit) {
  PhysicsScene& s = Scene();
  const float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance >= 0) || s.liveCount == 0) return false;
  const Vector3 dir = direction / len;
  s.Flush();
  float best = maxDistance;
  int bestSlot = -1;
  Vector3 bestNormal(0);
  s.WalkRay(
      origin, dir, maxDistance, s.NextStamp(),
      [&](int slot) {
        const PhysicsScene::Entry& e = s.entries[static_cast<size_t>(slot)];
        if (!CastTarget(e, layerMask)) return;
        float t;
        Vector3 n;
        if (!e.box.Raycast(origin, dir, best, &t, &n)) return;
        if (bestSlot >= 0 && t == best && e.id > s.entries[static_cast<size_t>(bestSlot)].id) return;
        best = t;
        bestSlot = slot;
        bestNormal = n;
      },
      &best);
  if (bestSlot < 0) return false;
  if (hit) {
    hit->distance = best;
    hit->point = origin + dir * best;
    hit->normal = bestNormal;
    hit->collider = s.entries[static_cast<size_t>(bestSlot)].collider;
  }
  return true;
}

int Physics::RaycastAll(const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& hits,
                        float maxDistance, LayerMask layerMask) {
  hits.clear();
  PhysicsScene& s = Scene();
  const float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance >= 0) || s.liveCount == 0) return 0;
  const Vector3 dir = direction / len;
  s.Flush();
  std::vector<std::pair<uint64_t, size_t>> order;  // (id, index in hits) for equal distances
  s.WalkRay(
      origin, dir, maxDistance, s.NextStamp(),
      [&](int slot) {
        const PhysicsScene::Entry& e = s.entries[static_cast<size_t>(slot)];
        if (!CastTarget(e, layerMask)) return;
        float t;
        Vector3 n;
        if (!e.box.Raycast(origin, dir, maxDistance, &t, &n)) return;
        order.emplace_back(e.id, hits.size());
        hits.push_back({origin + dir * t, n, t, Ref<Collider>(e.collider)});
      },
      nullptr);
  std::vector<RaycastHit> sorted;
  sorted.reserve(hits.size());
  std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    const float da = hits[a.second].distance, db = hits[b.second].distance;
    return da != db ? da < db : a.first < b.first;
  });
  for (const auto& [id, index] : order) sorted.push_back(hits[index]);
  hits.swap(sorted);
  return static_cast<int>(hits.size());
}

int Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                        std::vector<Collider*>& results, LayerMask layerMask, bool includeTriggers) {
  results.clear();
  PhysicsScene& s = Scene();
  if (s.liveCount == 0) return 0;
  OrientedBox query;
  query.center = center;
  const Quaternion r = glm::normalize(orientation);
  query.axes[0] = r * Vector3(1, 0, 0);
  query.axes[1] = r * Vector3(0, 1, 0);
  query.axes[2] = r * Vector3(0, 0, 1);
  query.halfExtents = glm::abs(halfExtents);
  const Bounds area = query.AxisAligned();
  s.Flush();
  s.Gather(area, s.NextStamp(), s.candidates, layerMask);  // the cells name each one's layer
  std::vector<std::pair<uint64_t, Collider*>>& found = s.overlapFound;
  found.clear();
  for (int slot : s.candidates) {
    const PhysicsScene::Entry& e = s.entries[static_cast<size_t>(slot)];
    if (e.collider->isTrigger() && !includeTriggers) continue;
    if (!(layerMask >> (e.collider->gameObject()->layer() & 31) & 1u) || Degenerate(e.box)) continue;
    if (area.Intersects(e.aabb) && query.Overlaps(e.box)) found.emplace_back(e.id, e.collider);
  }
  std::sort(found.begin(), found.end());
  for (const auto& [id, c] : found) results.push_back(c);
  return static_cast<int>(results.size());
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  assert(layerA >= 0 && layerA < 32 && layerB >= 0 && layerB < 32);
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
  PhysicsScene& s = Scene();
  if (s.LayersCollide(layerA, layerB) != ignore) return;
  s.retestAll = true;
  if (ignore) {
    s.ignoreMask[layerA] |= LayerBit(layerB);
    s.ignoreMask[layerB] |= LayerBit(layerA);
  } else {
    s.ignoreMask[layerA] &= ~LayerBit(layerB);
    s.ignoreMask[layerB] &= ~LayerBit(layerA);
  }
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  assert(layerA >= 0 && layerA < 32 && layerB >= 0 && layerB < 32);
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return !Scene().LayersCollide(layerA, layerB);
}

void Physics::ForEachCollider(const std::function<void(Collider&)>& visit) {
  PhysicsScene& s = Scene();
  std::vector<std::pair<uint64_t, Ref<Collider>>> all;
  for (const auto& e : s.entries)
    if (e.collider) all.emplace_back(e.id, Ref<Collider>(e.collider));
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [id, c] : all)
    if (c) visit(*c);
}

int Physics::colliderCount() { return Scene().liveCount; }

int64_t Physics::boxSyncCount() { return Scene().boxSyncs; }

void detail::TransformMoved(Transform& t) { Scene().MarkCollidersOf(t, true); }
void detail::CollidersChanged(Transform& t) { Scene().MarkCollidersOf(t, false); }

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  if (slot_ >= 0) Scene().MarkChanged(slot_);
}

void Collider::LocalBoxChanged() {
  if (slot_ >= 0) Scene().MarkChanged(slot_);
}
int Physics::contactCount() { return static_cast<int>(Scene().contacts.size()); }

}  // namespace engine
