/*
 * Carries out the lifetime of the world's objects: creation, waking, switching on and off, and
 * removal. Creation and reparenting lead to UpdateActivation, which works out whether an object is
 * active and hands a change to Activate; that runs the callbacks and goes back through
 * UpdateActivation for the children. Between BeginBuild and EndBuild the callbacks of new objects
 * wait, so a hierarchy can be assembled before it wakes. Removal has two stages: a request is
 * queued, then ProcessDestroys runs the due ones. Callbacks can re-enter these methods, so flags
 * such as awoken_ are set before the call they guard.
 */
#include <algorithm>
#include <cassert>

#include "platform/detail/world_internal.h"
#include "platform/log.h"
#include "platform/world.h"

namespace engine {
namespace {
uint64_t g_nextObjectId = 1;
}  // namespace

using detail::FlagIndex;

Object::Object()
    : id_(g_nextObjectId++), control_(std::make_shared<detail::ObjectControl>(detail::ObjectControl{this})) {}

// The control block is shared and can outlive the object; clearing the pointer tells its other
// holders that the object is gone.
Object::~Object() { control_->object = nullptr; }

void Destroy(Object* object, float delaySeconds) {
  if (!object || !World::Exists()) return;
  World::Current().RequestDestroy(object, delaySeconds);
}

// ---------------------------------------------------------------- objects

GameObject* World::NewGameObject(const std::string& name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject());
  GameObject* go = owned.get();
  go->name = name;
  auto t = std::unique_ptr<Transform>(new Transform());
  go->transform_ = t.get();
  t->gameObject_ = go;
  t->typeId_ = detail::ComponentTypeId<Transform>();
  t->name = name;
  go->components_.push_back(std::move(t));
  objects_.emplace(go, std::move(owned));
  roots_.push_back(go->transform_);
  // Inside a build the object stays unbuilt, which holds back its callbacks until the outermost
  // EndBuild.
  go->built_ = buildDepth_ == 0;
  if (buildDepth_ > 0) builtDuringBuild_.push_back(go);
  if (parent) {
    go->transform_->SetParent(parent, false);
  } else {
    go->activeInHierarchy_ = false;
    UpdateActivation(go);
  }
  return go;
}

void World::OnAttach(Component* c) {
  // Registration does not depend on activity: a component on an inactive or unbuilt object enters
  // the per-frame lists too. The cast relies on frame flags being set on Behaviours only.
  for (uint32_t flag : {detail::kUpdate, detail::kLateUpdate, detail::kFixedUpdate})
    if (c->frameFlags_ & flag) perFrame_[FlagIndex(flag)].push_back(static_cast<Behaviour*>(c));
  GameObject* go = c->gameObject_;
  if (go->built_ && go->activeInHierarchy_) {
    c->awoken_ = true;
    if (dynamic_cast<Behaviour*>(c)) {
      c->pendingStart_ = true;
      pendingStart_.push_back(c);
    }
    c->Awake();
    // Awake may have destroyed or disabled the component, or switched its object off and on again,
    // in which case OnEnable has already run; hence the fresh checks.
    if (c->isAlive() && c->enabled_ && go->activeInHierarchy_ && !c->enableCalled_) {
      c->enableCalled_ = true;
      c->OnEnable();
    }
  }
}

// Expects parent_ to hold the new parent already. A root that stays a root moves to the end of
// roots_.
void World::OnReparent(Transform* t, Transform* oldParent) {
  if (!oldParent) std::erase(roots_, t);
  if (!t->parent_) roots_.push_back(t);
  UpdateActivation(t->gameObject());
}

// Brings activeInHierarchy of go's subtree up to date and runs the calls of each change,
// parents before children.
void World::UpdateActivation(GameObject* go) {
  const bool parentActive = !go->transform_->parent_ || go->transform_->parent_->gameObject()->activeInHierarchy_;
  const bool active = parentActive && go->activeSelf_;
  if (!go->built_) {
    go->activeInHierarchy_ = active;
    for (Transform* child : go->transform_->children_) UpdateActivation(child->gameObject());
    return;
  }
  if (active == go->activeInHierarchy_) {
    if (active && !go->components_.empty()) {
      // Already active: still wake components that were waiting (first activation after build).
      bool anyAsleep = false;
      // After a build, a child's flag can already be true although its components never woke;
      // without this test the equal flags would end the walk here.
      for (auto& c : go->components_) anyAsleep |= !c->awoken_;
      if (!anyAsleep) return;
    } else {
      return;
    }
  }
  Activate(go, active);
}

void World::Activate(GameObject* go, bool active) {
  go->activeInHierarchy_ = active;
  // A callback may destroy the object, so the loops test this handle before touching go again.
  Ref<GameObject> self(go);
  if (active) {
    // Index loop: Awake may add components.
    for (size_t i = 0; i < go->components_.size() && self; ++i) {
      Component* c = go->components_[i].get();
      if (!c->isAlive()) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        if (dynamic_cast<Behaviour*>(c) && !c->started_ && !c->pendingStart_) {
          c->pendingStart_ = true;
          pendingStart_.push_back(c);
        }
        c->Awake();
      }
      if (self && go->activeInHierarchy_ && c->isAlive() && c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        c->OnEnable();
      }
    }
  } else {
    for (size_t i = 0; i < go->components_.size() && self; ++i) {
      Component* c = go->components_[i].get();
      // enableCalled_ pairs the callbacks: a component that never got OnEnable gets no OnDisable.
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
      if (auto* b = dynamic_cast<Behaviour*>(c)) StopRoutinesOf(b);
    }
  }
  if (!self) return;
  // The children as they are now (a callback may re-parent them), on a stack shared by the nested
  // calls so that activating allocates nothing once it has grown.
  const size_t base = activationStack_.size();
  // Nested calls push above `end` and shrink back to it: with three children at base 0, a child's
  // call starts at base 3 and leaves size 3. Entries are read by index because a nested insert may
  // reallocate the stack.
  activationStack_.insert(activationStack_.end(), go->transform_->children_.begin(), go->transform_->children_.end());
  const size_t end = activationStack_.size();
  for (size_t i = base; i < end && self; ++i) UpdateActivation(activationStack_[i]->gameObject());
  activationStack_.resize(base);
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
  assert(buildDepth_ > 0);
  if (--buildDepth_ > 0) return;
  // Handles replace the raw pointers because waking one object may destroy another in the list.
  std::vector<Ref<GameObject>> built(builtDuringBuild_.begin(), builtDuringBuild_.end());
  builtDuringBuild_.clear();
  for (auto& r : built)
    if (r) r->built_ = true;
  // Wake from each built root down, so parents come before children.
  for (auto& r : built) {
    if (!r) continue;
    Transform* p = r->transform_->parent_;
    const bool topOfBuild = !p || std::none_of(built.begin(), built.end(),
                                               [p](const Ref<GameObject>& o) { return o.get() == p->gameObject(); });
    if (!topOfBuild) continue;
    // Assembly may have left this flag true; clearing it makes the wake-up a real change from
    // inactive to active.
    r->activeInHierarchy_ = false;
    const bool parentActive = !p || p->gameObject()->activeInHierarchy_;
    if (parentActive && r->activeSelf_) {
      Activate(r.get(), true);
    } else {
      UpdateActivation(r.get());
    }
  }
}

void World::SetDontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  Transform* root = go->transform_->root();
  root->gameObject()->dontDestroyOnLoad_ = true;
}

void World::RequestDestroy(Object* object, float delay) {
  // An immediate request marks the object at once, though removal waits for ProcessDestroys. A
  // delayed one leaves it unmarked: 2.5 seconds requested at time 10 falls due at 12.5.
  if (delay <= 0) object->destroyRequested_ = true;
  pendingDestroy_.push_back({Ref<Object>(object), time_.time + std::max(0.0f, delay)});
}

void World::ProcessDestroys(bool all) {
  // Destroying may request more destruction (OnDestroy); loop until settled.
  for (int guard = 0; guard < 8 && !pendingDestroy_.empty(); ++guard) {
    // The due ones move to a buffer kept between frames (taken, so that a nested call gets its own).
    std::vector<PendingDestroy> due;
    due.swap(dueDestroys_);
    size_t kept = 0;
    // Splits the queue in place, keeping order. At time 2, entries due at 1, 5 and 2 give two
    // removals, while the 5 slides to slot 0 and `kept` ends at 1. Requests made by callbacks then
    // join the queue without disturbing the `due` loop.
    for (auto& p : pendingDestroy_) {
      if (!p.target) continue;
      if (all || p.at <= time_.time + 1e-9)
        due.push_back(std::move(p));
      else
        pendingDestroy_[kept++] = std::move(p);
    }
    pendingDestroy_.erase(pendingDestroy_.begin() + static_cast<std::ptrdiff_t>(kept), pendingDestroy_.end());
    const bool any = !due.empty();
    // An earlier removal in this batch may have taken a later target with it, as a parent does its
    // child.
    for (auto& p : due)
      if (p.target) DestroyNow(p.target.get());
    due.clear();
    if (dueDestroys_.capacity() < due.capacity()) dueDestroys_.swap(due);
    if (!any) break;
  }
}

void World::DestroyNow(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DestroyGameObjectNow(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("Destroying the transform component is not permitted. Destroy the game object instead.");
      // Withdraws the mark set by an immediate request, since the transform lives on with its
      // object.
      c->destroyRequested_ = false;
      return;
    }
    DestroyComponentNow(c);
  } else if (auto* asset = dynamic_cast<DataAsset*>(object)) {
    for (auto it = assets_.begin(); it != assets_.end(); ++it)
      if (it->second.get() == asset) {
        assets_.erase(it);
        break;
      }
  }
}

// Entries are nulled, not erased, so the others keep their positions; whoever walks these lists
// must skip nulls.
void World::ForgetComponent(const Component* c) {
  if (c->frameFlags_)
    for (auto& list : perFrame_)
      for (auto& entry : list)
        if (static_cast<const Component*>(entry) == c) entry = nullptr;
  if (c->pendingStart_ || !c->started_)
    for (auto& entry : pendingStart_)
      if (entry == c) entry = nullptr;
}

void World::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject_;
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    StopRoutinesOf(b);
    CancelTimers(b, nullptr);
  }
  if (c->awoken_) c->OnDestroy();
  ForgetComponent(c);
  // Looked up only after the callbacks, which may have changed the list. Erasing the entry gives
  // up the object's ownership, so `c` must not be used afterwards.
  auto& comps = go->components_;
  for (auto it = comps.begin(); it != comps.end(); ++it)
    if (it->get() == c) {
      comps.erase(it);
      break;
    }
}

void World::DestroyGameObjectNow(GameObject* go) {
  // The pointer serves only as a key here, so an object already removed is ignored without being
  // read.
  if (!objects_.count(go)) return;
  Ref<GameObject> self(go);
  go->destroyRequested_ = true;
  // OnDisable for the whole subtree first, then OnDestroy, parents before children. The subtree
  // list is a buffer kept between calls (taken, so that a nested call gets its own).
  std::vector<GameObject*> subtree;
  subtree.swap(subtreeScratch_);
  CollectSubtree(go, subtree);
  // The whole subtree is marked before the first callback, so none of them sees a doomed relative
  // as unmarked.
  for (GameObject* g : subtree) g->destroyRequested_ = true;
  for (GameObject* g : subtree) {
    for (auto& c : g->components_) {
      c->destroyRequested_ = true;
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        StopRoutinesOf(b);
        CancelTimers(b, nullptr);
      }
    }
  }
  for (GameObject* g : subtree)
    for (auto& c : g->components_)
      if (c->awoken_) c->OnDestroy();
  // Detach the subtree's root and free children first.
  Transform* t = go->transform_;
  if (t->parent_) {
    std::erase(t->parent_->children_, t);
    t->parent_ = nullptr;
  } else {
    std::erase(roots_, t);
  }
  // Backwards through a parents-first list frees children before parents: A, B, C goes as C, B, A.
  // Raw pointers in the frame, start and build lists are dropped before objects_ releases the
  // object.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    for (auto& c : g->components_) ForgetComponent(c.get());
    std::erase(builtDuringBuild_, g);
    objects_.erase(g);
  }
  subtree.clear();
  if (subtreeScratch_.capacity() < subtree.capacity()) subtreeScratch_.swap(subtree);
}

// Lists a parent ahead of its descendants; both the callback order and the reversed freeing depend
// on this.
void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* child : go->transform_->children_) CollectSubtree(child->gameObject(), out);
}

}  // namespace engine
