#pragma once
// The consent pop-up: a welcome screen and a data settings screen with three toggles. It holds no
// consent logic; its buttons call the privacy manager and its toggles show the stored consents.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace VeltoInternal {

/// Shows exactly one of its screens: index 0 the welcome screen, 1 the data settings screen.
class PrivacySettingsPopUp_ScreenController : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> screens;
  int selectedScreen = 0;

  void SelectWelcomeScreen() { SetSelectedScreen(0); }
  void SelectDataSettingsScreen() { SetSelectedScreen(1); }
  /// Clamps selectedScreen into the list and makes only that screen visible.
  void UpdateActivation();

 private:
  void SetSelectedScreen(int index) {
    selectedScreen = index;
    UpdateActivation();
  }
};

/// The pop-up root, shown and hidden as a whole. It hides itself when created.
class PrivacySettingsPopUp : public engine::Behaviour {
 public:
  engine::Ref<PrivacySettingsPopUp_ScreenController> screenController;

  void Awake() override;
  void OpenOnWelcomeScreen();
  void OpenOnDataSettingsScreen();
  void Close();
  bool IsOpen() const;

 private:
  void OpenOn(int screen);
};

/// One consent toggle, on the object of its toggle widget. Each time it becomes visible the widget
/// shows MustCheckOnEnable, so a change the player did not confirm is gone the next time the
/// screen opens.
class PrivacyToggleBase : public engine::Behaviour {
 public:
  /// The toggle widget on the same object, found when this wakes.
  engine::Ref<engine::Toggle> toggle;

  virtual bool MustCheckOnEnable() const = 0;
  /// Called at each change of the widget.
  virtual void OnToggle(bool isChecked) {}

  /// The widget's current state.
  bool IsOn() const { return toggle && toggle->isOn(); }

  void Awake() override;
  void OnEnable() override;
};

class Toggle_Analytics : public PrivacyToggleBase {
 public:
  bool MustCheckOnEnable() const override;
};
class Toggle_Ads : public PrivacyToggleBase {
 public:
  bool MustCheckOnEnable() const override;
};
class Toggle_Age : public PrivacyToggleBase {
 public:
  bool MustCheckOnEnable() const override;
};

/// One pop-up button, on the object of its button widget; without a widget it never acts.
class PrivacyButtonBase : public engine::Behaviour {
 public:
  /// The button widget on the same object, found when this wakes.
  engine::Ref<engine::Button> button;

  /// Called at each click of the button.
  virtual void OnClick() = 0;

  void Awake() override;
};

class Button_OK_WelcomeScreen : public PrivacyButtonBase {
 public:
  void OnClick() override;
};
class Button_ManageDataSettings_WelcomeScreen : public PrivacyButtonBase {
 public:
  void OnClick() override;
};
class Button_OK_DataSettingsScreen : public PrivacyButtonBase {
 public:
  void OnClick() override;
};
class Button_Back_DataSettingsScreen : public PrivacyButtonBase {
 public:
  void OnClick() override;
};

/// Opens the publisher's privacy policy: the setting PrivacyPolicyLink, read at each click.
class Button_PrivacyPolicyLink : public PrivacyButtonBase {
 public:
  /// Shows the address when set.
  engine::Ref<engine::Text> textComponent;
  void Start() override;
  void OnClick() override;
  std::string url() const;
};

/// Opens a partner's privacy policy, set in the template.
class Button_PartnerPrivacyPolicyLink : public PrivacyButtonBase {
 public:
  std::string url;
  engine::Ref<engine::Text> textComponent;
  void Start() override;
  void OnClick() override;
};

}  // namespace VeltoInternal
