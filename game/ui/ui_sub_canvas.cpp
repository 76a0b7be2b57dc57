/*
 * Opens and closes screens by switching a canvas and the masks, animators and texts below it,
 * either at once or with a sideways slide. Screens register by name in Start, where GetCanvas
 * finds them, and open ones stand in a shared list that CloseEvery works through. OpenSub and
 * CloseSub set a goal and a wanted visibility; a single SlideRoutine for each screen moves towards
 * them and follows a change of mind midway. Sub_General adds the shine effect around the same
 * calls.
 */
#include "game/ui/ui_sub_canvas.h"

#include <algorithm>
#include <typeinfo>

#include "game/ui/ui_effects.h"
#include "game/ui/ui_timed_cinematic.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/log.h"

using engine::Ref;

engine::WorldStatic<std::vector<Ref<UI_SubCanvas>>> UI_SubCanvas::currentlyActiveSub;
engine::WorldStatic<std::map<std::string, Ref<UI_SubCanvas>>> UI_SubCanvas::globalSubCanvasDict;
engine::WorldStatic<Ref<engine::RectTransform>> UI_SubCanvas::mainRectTransform;
engine::WorldStatic<Ref<engine::Animator>> UI_SubCanvas::loadingScreen;

// Empties the map shared by all screens; entries are added in Start, so the clearing must come
// first.
void UI_SubCanvas::Awake() { globalSubCanvasDict->clear(); }

void UI_SubCanvas::Start() {
  AddToDict();
  if (engine::RectTransform* canvasRect = ParentRect()) {
    // With both anchors on one point, sizeDelta is the full size of the rectangle, which
    // ResizeToCurrentScreenSize relies on.
    canvasRect->anchorMin = {0.5f, 0.5f};
    canvasRect->anchorMax = {0.5f, 0.5f};
  }
  ResizeToCurrentScreenSize();
  // Follows the resize because the parked position is one canvas width to the side.
  SetupSub();
  CloseAtStart();
}

engine::RectTransform* UI_SubCanvas::SelfRect() {
  if (!selfRectTransform) selfRectTransform = engine::RectTransform::Of(gameObject());
  return selfRectTransform.get();
}

engine::RectTransform* UI_SubCanvas::ParentRect() {
  if (!parentRectTransform && parentCanvas) parentRectTransform = engine::RectTransform::Of(parentCanvas->gameObject());
  return parentRectTransform.get();
}

engine::CanvasGroup* UI_SubCanvas::SelfGroup() {
  if (!selfCanvasGroup) {
    selfCanvasGroup = GetComponent<engine::CanvasGroup>();
    // Input is blocked through this group, so a screen without one gets it on first use.
    if (!selfCanvasGroup) selfCanvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
  }
  return selfCanvasGroup.get();
}

engine::RectTransform* UI_SubCanvas::MainRectTransform() {
  // Searched by name once and then kept for all screens; the search runs again only when the
  // reference is empty.
  if (!*mainRectTransform)
    if (engine::GameObject* main = engine::GameObject::Find(mainCanvasName))
      *mainRectTransform = engine::RectTransform::Of(main);
  return mainRectTransform->get();
}

engine::Animator* UI_SubCanvas::LoadingScreen() {
  if (!*loadingScreen)
    if (engine::GameObject* curtain = engine::GameObject::Find(loadingScreenName))
      *loadingScreen = curtain->GetComponent<engine::Animator>();
  return loadingScreen->get();
}

void UI_SubCanvas::AddToDict() {
  (*globalSubCanvasDict)[canvasName] = this;
  // The three lists are filled once, at Start. Components added below the screen later are not
  // switched with it.
  GetSelfRectMask();
  GetSelfAnimators();
  GetSelfTMPros();
}

void UI_SubCanvas::GetSelfRectMask() {
  selfRectMasks.clear();
  for (auto* m : gameObject()->GetComponentsInChildren<engine::Mask>()) selfRectMasks.emplace_back(m);
  for (auto* m : gameObject()->GetComponentsInChildren<engine::RectMask>()) selfRectMasks.emplace_back(m);
}
void UI_SubCanvas::GetSelfAnimators() {
  selfAnimators.clear();
  for (auto* a : gameObject()->GetComponentsInChildren<engine::Animator>()) selfAnimators.emplace_back(a);
}
void UI_SubCanvas::GetSelfTMPros() {
  selfTMPros.clear();
  for (auto* t : gameObject()->GetComponentsInChildren<engine::Text>()) selfTMPros.emplace_back(t);
}

void UI_SubCanvas::RectMaskState(bool _state) {
  for (auto& m : selfRectMasks)
    if (m) m->SetEnabled(_state);
}
void UI_SubCanvas::AnimatorsState(bool _state) {
  for (auto& a : selfAnimators)
    if (a) a->SetEnabled(_state);
}
void UI_SubCanvas::TextMeshState(bool _state) {
  for (auto& t : selfTMPros)
    if (t) t->SetEnabled(_state);
}

void UI_SubCanvas::ResizeToCurrentScreenSize() {
  engine::RectTransform* main = MainRectTransform();
  engine::RectTransform* own = ParentRect();
  if (!main || !own || main == own) return;
  const engine::Rect r = main->rect();
  own->sizeDelta = {r.width, r.height};
}

void UI_SubCanvas::SetX(float _x) {
  if (engine::RectTransform* r = ParentRect()) r->anchoredPosition.x = _x;
}

void UI_SubCanvas::SetupSub() {
  if (typeOfOpen == ClassicOpen::None || !ParentRect()) return;
  const float width = ParentRect()->rect().width;
  // RightLeft waits on the right and the other slides on the left: a width of 1080 gives 1080 or
  // -1080. sidePos keeps this value for later closings.
  const float x = typeOfOpen == ClassicOpen::RightLeft ? width : -width;
  SetX(x);
  sidePos = openSlideGoal = x;
}

void UI_SubCanvas::CloseAtStart() {
  const ClassicOpen kept = typeOfOpen;
  // With the type at None, CloseSub takes its immediate branch, so no slide plays at startup. The
  // real type is put back afterwards.
  typeOfOpen = ClassicOpen::None;
  AnimatorsState(false);
  RectMaskState(false);
  TextMeshState(false);
  if (parentCanvas && parentCanvas->enabled()) CloseSub();
  typeOfOpen = kept;
}

void UI_SubCanvas::OpenSub() {
  if (parentCanvas) parentCanvas->SetEnabled(true);
  currentlyActiveSub->emplace_back(this);
  if (typeOfOpen != ClassicOpen::None) {
    RequestSlide(true);
  } else {
    TextMeshState(true);
    AnimatorsState(true);
    RectMaskState(true);
    SelfGroup()->interactable = true;
  }
  // For a sliding screen this fires when the slide is requested, not when the screen has arrived.
  openEvent.Invoke();
  if (auto* cinematic = GetComponent<UI_TimedCinematic>()) cinematic->ScaleObjects();
}

void UI_SubCanvas::CloseSub() {
  auto& open = *currentlyActiveSub;
  // Leaves the list at once, even if the screen is still sliding out.
  if (auto it = std::find(open.begin(), open.end(), this); it != open.end()) open.erase(it);
  if (typeOfOpen != ClassicOpen::None) {
    RequestSlide(false);
  } else {
    // Switched off with the canvas so that a closed screen costs nothing per frame (its
    // animators would otherwise keep running); opening switches them on again.
    if (parentCanvas) parentCanvas->SetEnabled(false);
    // Its buttons refuse presses from code too (scripts press buttons by name).
    SelfGroup()->interactable = false;
    TextMeshState(false);
    AnimatorsState(false);
    RectMaskState(false);
  }
  if (auto* cinematic = GetComponent<UI_TimedCinematic>()) cinematic->StopAllRoutines();
}

void UI_SubCanvas::RequestSlide(bool _open) {
  // Restarting the clock lets a reversed slide ease off again from wherever the screen is.
  openCurrentTime = 0;
  if (_open) {
    openSlideGoal = 0;
    aimedVisibility = true;
    for (auto& a : selfAnimators)
      if (a) a->Rebind();
    AnimatorsState(true);
  } else {
    // With sidePos at 1080 the screen leaves through the far side, at -1080; inversedClose sends
    // it back to 1080, where it came from.
    openSlideGoal = inversedClose ? sidePos : -sidePos;
    aimedVisibility = false;
    AnimatorsState(false);
  }
  // A running routine reads the goal and the visibility afresh each frame, so it takes up the new
  // request without a second one.
  if (!isSliding) slide_ = StartRoutine(SlideRoutine());
}

engine::Routine UI_SubCanvas::SlideRoutine() {
  isSliding = true;
  SelfGroup()->interactable = false;
  if (aimedVisibility) {
    RectMaskState(true);
    TextMeshState(true);
  }
  bool first = true;
  for (;;) {
    // The first pass adds no time, so t is 0 and the screen stays put for a frame, unless
    // openTimeBase is 0 or less and it jumps at once.
    if (!first) {
      openCurrentTime += engine::Time::deltaTime();
      const float x = PositionX();
      if (x - openSlideGoal > -1 && x - openSlideGoal < 1) {
        // Within one unit counts as arrived. A closed screen goes to sidePos, so that after
        // leaving at -1080 it comes in from 1080 next time.
        SetX(aimedVisibility ? openSlideGoal : sidePos);
        break;
      }
    }
    first = false;
    const float x = PositionX();
    if (x == openSlideGoal) break;
    const float t = openTimeBase > 0 ? std::clamp(openCurrentTime / openTimeBase, 0.0f, 1.0f) : 1.0f;
    // t applies to the distance left and not to the whole way: from 1000 to 0, t = 0.1 gives 900,
    // then t = 0.2 gives 720. At t = 1 it lands on the goal.
    SetX(x + (openSlideGoal - x) * t);
    co_await engine::NextFrame{};
  }
  isSliding = false;
  // Input again once it is up; a screen that went away takes none, not even presses from code.
  SelfGroup()->interactable = aimedVisibility;
  if (parentCanvas) parentCanvas->SetEnabled(aimedVisibility);
  if (!aimedVisibility) {
    // Switched off only now, since the content has to stay visible while it slides out.
    RectMaskState(false);
    TextMeshState(false);
  }
}

void UI_SubCanvas::CloseEvery() {
  // Closing changes the list, so it is walked in a copy; the copy keeps its room between calls
  // (a level's first touch closes the menus), and a close that closes everything again gets its own.
  static thread_local std::vector<Ref<UI_SubCanvas>> spare;
  std::vector<Ref<UI_SubCanvas>> copy;
  copy.swap(spare);
  copy.assign(currentlyActiveSub->begin(), currentlyActiveSub->end());
  for (const auto& sub : copy)
    if (sub) sub->CloseSub();
  copy.clear();
  // A nested call may have left its own buffer in spare, so the larger of the two is kept.
  if (copy.capacity() > spare.capacity()) copy.swap(spare);
}

UI_SubCanvas* UI_SubCanvas::GetCanvas(const std::string& _canvasName) {
  auto& dict = *globalSubCanvasDict;
  // An entry whose screen is gone counts as not found.
  if (auto it = dict.find(_canvasName); it != dict.end() && it->second) return it->second.get();
  engine::Log::Warning("Error finding canvas " + _canvasName);
  return nullptr;
}

// --- Sub_General ---

void Sub_General::SetupSub() {
  UI_SubCanvas::SetupSub();
  // Looked up once here, so a UI_ShineParent added later is not used.
  shines_ = GetComponent<UI_ShineParent>();
  engine::Log::Info(std::string("GET BUTTONS ") + (shines_ ? shines_->gameObject()->name + " (UI_ShineParent)" : ""));
  hasShineButtons = static_cast<bool>(shines_);
}

void Sub_General::OpenSub() {
  UI_SubCanvas::OpenSub();
  // Resets the screen's own rectangle; the slide moves the parent canvas through ParentRect.
  if (engine::RectTransform* self = SelfRect()) self->anchoredPosition = {0, 0};
  if (hasShineButtons && shines_) {
    engine::Log::Info("HAS SHINE BUTTONS");
    shines_->StartShine();
  }
}

void Sub_General::CloseSub() {
  UI_SubCanvas::CloseSub();
  if (hasShineButtons && shines_) shines_->StopShine();
}
