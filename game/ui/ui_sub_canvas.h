#pragma once
// A screen: a panel with its own canvas inside the main canvas, opened and closed at once or by a
// horizontal slide. Screens register by name; screen sets (Holder_UIScene) open them by name.
#include <map>
#include <string>
#include <vector>

#include "game/state/game_events.h"
#include "platform/animation.h"
#include "platform/component.h"
#include "platform/ui/ui.h"
#include "platform/world.h"

class UI_ShineParent;

enum class ClassicOpen { None = 0, LeftRight = 1, RightLeft = 2 };

class UI_SubCanvas : public engine::Behaviour {
 public:
  static constexpr const char* mainCanvasName = "Manager_UI_Canvas";
  static constexpr const char* loadingScreenName = "LoadingScreen";

  /// Open screens in order of opening (no duplicate check).
  static engine::WorldStatic<std::vector<engine::Ref<UI_SubCanvas>>> currentlyActiveSub;
  static engine::WorldStatic<std::map<std::string, engine::Ref<UI_SubCanvas>>> globalSubCanvasDict;

  // Set with the scene.
  engine::Ref<engine::Canvas> parentCanvas;
  GameEvent_Base openEvent;
  std::string canvasName;
  ClassicOpen typeOfOpen = ClassicOpen::None;
  bool inversedClose = false;
  float openTimeBase = 1;

  // Fetched on first use.
  engine::Ref<engine::RectTransform> selfRectTransform, parentRectTransform;
  engine::Ref<engine::CanvasGroup> selfCanvasGroup;
  // Collected once, at registration, among the panel's active descendants.
  std::vector<engine::Ref<engine::Component>> selfRectMasks;
  std::vector<engine::Ref<engine::Animator>> selfAnimators;
  std::vector<engine::Ref<engine::Text>> selfTMPros;

  // Slide state.
  bool isSliding = false;
  float openSlideGoal = 0;
  float sidePos = 0;
  bool aimedVisibility = true;
  float openCurrentTime = 0;

  /// Clears the registry: every screen is created with the scene, before any registers.
  void Awake() override;
  /// Registers, sizes the canvas to the main canvas, places a sliding screen aside, closes.
  void Start() override;

  virtual void SetupSub();
  virtual void OpenSub();
  virtual void CloseSub();
  virtual void ClearVar() {}

  static void CloseEvery();
  /// The registered screen, or null with the log line "Error finding canvas <name>".
  static UI_SubCanvas* GetCanvas(const std::string& _canvasName);
  void AddToDict();
  void ResizeToCurrentScreenSize();
  static engine::RectTransform* MainRectTransform();
  static engine::Animator* LoadingScreen();

  engine::RectTransform* SelfRect();
  engine::RectTransform* ParentRect();
  engine::CanvasGroup* SelfGroup();
  /// The canvas's horizontal position.
  float PositionX() { return ParentRect() ? ParentRect()->anchoredPosition.x : 0; }
  bool IsOpen() const { return parentCanvas && parentCanvas->enabled(); }

 private:
  void CloseAtStart();
  void RequestSlide(bool _open);
  engine::Routine SlideRoutine();
  void RectMaskState(bool _state);
  void AnimatorsState(bool _state);
  void TextMeshState(bool _state);
  void GetSelfRectMask();
  void GetSelfAnimators();
  void GetSelfTMPros();
  void SetX(float _x);

  engine::RoutineHandle slide_;
  static engine::WorldStatic<engine::Ref<engine::RectTransform>> mainRectTransform;
  static engine::WorldStatic<engine::Ref<engine::Animator>> loadingScreen;
};

/// The standard screen: also starts and stops the shining buttons of its panel.
class Sub_General : public UI_SubCanvas {
 public:
  bool hasShineButtons = false;

  void SetupSub() override;
  void OpenSub() override;
  void CloseSub() override;

 private:
  engine::Ref<UI_ShineParent> shines_;
};
