#pragma once
// The consent pop-up: a welcome screen and a data settings screen with three toggles. It holds no
// consent logic; its buttons call the privacy manager and its toggles show the stored consents.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"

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

/// One consent toggle. Each time it becomes visible it shows MustCheckOnEnable, so a change the
/// player did not confirm is gone the next time the screen opens.
class PrivacyToggleBase : public engine::Behaviour {
 public:
  virtual bool MustCheckOnEnable() const = 0;
  virtual void OnToggle(bool isChecked) {}

  /// The state shown.
  bool IsOn() const { return isOn_; }
  /// A change by the player (a click on the widget).
  void SetIsOn(bool value);

  void OnEnable() override;

 private:
  bool isOn_ = false;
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

/// One pop-up button; Click is what the button widget's click calls.
class PrivacyButtonBase : public engine::Behaviour {
 public:
  virtual void OnClick() = 0;
  void Click() { OnClick(); }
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
  void OnClick() override;
  std::string url() const;
};

/// Opens a partner's privacy policy, set in the template.
class Button_PartnerPrivacyPolicyLink : public PrivacyButtonBase {
 public:
  std::string url;
  void OnClick() override;
};

}  // namespace VeltoInternal
