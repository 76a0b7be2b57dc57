/*
 * Turns touches and keyboard input into clicks, selection and text entry, once per frame in the
 * Input phase. A raycast lists the graphics under a touch from the top down, and the first hit's
 * ancestors are searched for a Selectable. That handler is remembered per finger on a press and
 * compared with the one found on release. Enabled instances share one list, and the earliest
 * created does the work for the frame.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_walk.h"
#include "platform/world.h"

namespace engine {
namespace {

struct EventSystemState {
  std::vector<EventSystem*> all;  // creation order
  std::vector<detail::UiNode> nodes;
};
WorldStatic<EventSystemState> g_events;

}  // namespace

EventSystem::EventSystem() {
  g_events->all.push_back(this);
  Input::EnsureSystem();  // so pointer phases are applied before this system reads them
  systemId_ = World::Current().AddSystem(FramePhase::Input, [this] { Process(); });
}

EventSystem::~EventSystem() {
  std::erase(g_events->all, this);
  if (World::Exists()) World::Current().RemoveSystem(systemId_);
}

void EventSystem::OnEnable() {}

void EventSystem::OnDisable() {
  // Forgetting open presses means a release that arrives after re-enabling cannot complete an old
  // click.
  presses_.clear();
  SetSelectedGameObject(nullptr);
}

EventSystem* EventSystem::current() {
  for (EventSystem* es : g_events->all)
    if (es->isAlive() && es->isActiveAndEnabled()) return es;
  return nullptr;
}

void EventSystem::RaycastAll(const Vector2& p, std::vector<RaycastResult>& results) const {
  results.clear();
  std::vector<detail::UiNode>& nodes = g_events->nodes;
  detail::CollectUi(nodes);
  // Nodes come in drawing order, so walking them backwards puts the topmost widget first. The node
  // buffer is shared by all event systems and refilled on each call.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    const detail::UiNode& n = *it;
    if (!n.graphic || !n.graphic->raycastTarget || !n.group.blocksRaycasts) continue;
    if (!n.rect.Contains(p) || (n.clipped && !n.clip.Contains(p))) continue;
    results.push_back({n.object, n.graphic, n.sortingOrder, n.rect});
  }
}

bool EventSystem::IsPointerOverUIObject(const Vector2& p) const {
  RaycastAll(p, hits_);
  return !hits_.empty();
}

bool EventSystem::isPointerOverGameObject() const {
  const Vector3 m = Input::mousePosition();
  return IsPointerOverUIObject({m.x, m.y});
}

GameObject* EventSystem::currentSelectedGameObject() const { return selected_ ? selected_->gameObject() : nullptr; }

void EventSystem::SetSelectedGameObject(GameObject* go) {
  Selectable* next = go ? go->GetComponent<Selectable>() : nullptr;
  if (next == selected_.get()) return;
  Ref<Selectable> previous = selected_;
  // The new selection is stored before either callback, so OnDeselect already sees it. The next
  // test reads selected_ again because OnDeselect may have changed or cleared it.
  selected_ = next;
  if (previous) previous->OnDeselect();
  if (selected_) selected_->OnSelect();
}

Selectable* EventSystem::FindHandler(GameObject* hit) {
  for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if (Selectable* s = detail::ComponentCast<Selectable>::Of(c.get()); s && s->isAlive() && s->isActiveAndEnabled())
        return s;
  return nullptr;
}

void EventSystem::Process() {
  if (!isAlive() || !isActiveAndEnabled() || current() != this) return;
  // Callbacks below can destroy this object; the loop and the keyboard step test this reference
  // before touching members again.
  Ref<EventSystem> self(this);
  const int count = Input::touchCount();
  for (int i = 0; i < count && self; ++i) {
    const Touch touch = Input::GetTouch(i);
    if (touch.phase != TouchPhase::Began && touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled)
      continue;
    auto press =
        std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == touch.fingerId; });
    if (touch.phase == TouchPhase::Canceled) {
      if (press != presses_.end()) presses_.erase(press);
      continue;
    }
    RaycastAll(touch.position, hits_);
    // Only the front hit is considered. A raycast-target image with no Selectable above it
    // therefore blocks a button lying beneath it.
    Selectable* handler = hits_.empty() ? nullptr : FindHandler(hits_.front().gameObject);
    if (touch.phase == TouchPhase::Began) {
      if (press != presses_.end()) presses_.erase(press);
      presses_.push_back({touch.fingerId, Ref<Selectable>(handler)});
      SetSelectedGameObject(handler ? handler->gameObject() : nullptr);
    } else {
      if (press == presses_.end()) continue;
      const Ref<Selectable> target = press->target;
      // The entry is removed before the click runs, since a handler that disables this system
      // clears presses_ and would invalidate the iterator.
      presses_.erase(press);
      if (target && target.get() == handler && target->isInteractable()) target->OnPointerClick();
    }
  }
  if (!self) return;
  // Runs after the touches, so a field focused by a release this frame also receives this frame's
  // characters.
  if (auto* field = dynamic_cast<InputField*>(selected_.get())) field->ProcessKeyboard();
}

}  // namespace engine
