/*
 * Shows the consent pop-up and connects its widgets to VeltoPrivacyManager. Opening selects a
 * screen through the screen controller and then activates the root. Toggles read the stored
 * consents when enabled and store nothing themselves; consent buttons forward each click to the
 * manager, which decides what to save and which screen comes next. The link buttons bypass the
 * manager and open an address.
 */
#include "sdk/privacy/privacy_settings_pop_up.h"

#include <algorithm>

#include "platform/device.h"
#include "sdk/core/velto_sdk.h"
#include "sdk/privacy/velto_privacy_manager.h"

namespace VeltoInternal {

void PrivacySettingsPopUp_ScreenController::UpdateActivation() {
  const int count = static_cast<int>(screens.size());
  // With two screens, 5 becomes 1 and -1 becomes 0. An empty list is handled apart because
  // std::clamp is undefined when its upper bound, here -1, is below its lower bound.
  selectedScreen = count == 0 ? 0 : std::clamp(selectedScreen, 0, count - 1);
  // Hide first, so the screen shown is the last to change and its toggles see the final state.
  for (int i = 0; i < count; ++i)
    if (i != selectedScreen && screens[i]) screens[i]->SetActive(false);
  if (count > 0 && screens[selectedScreen]) screens[selectedScreen]->SetActive(true);
}

void PrivacySettingsPopUp::Awake() { gameObject()->SetActive(false); }

void PrivacySettingsPopUp::OpenOn(int screen) {
  // The screen is chosen before the root is activated, so a hidden pop-up does not appear on the
  // screen it showed last.
  if (screenController) {
    screenController->selectedScreen = screen;
    screenController->UpdateActivation();
  }
  gameObject()->SetActive(true);
}

void PrivacySettingsPopUp::OpenOnWelcomeScreen() { OpenOn(0); }
void PrivacySettingsPopUp::OpenOnDataSettingsScreen() { OpenOn(1); }
void PrivacySettingsPopUp::Close() { gameObject()->SetActive(false); }
bool PrivacySettingsPopUp::IsOpen() const { return gameObject()->activeSelf(); }

void PrivacyToggleBase::Awake() {
  toggle = GetComponent<engine::Toggle>();
  // Bound with this as target: once this is destroyed the call is skipped.
  if (toggle) toggle->onValueChanged.AddListener(this, [this](bool isChecked) { OnToggle(isChecked); });
}

void PrivacyToggleBase::OnEnable() {
  if (toggle) toggle->SetIsOn(MustCheckOnEnable());
}

void PrivacyButtonBase::Awake() {
  button = GetComponent<engine::Button>();
  if (button) button->onClick.AddListener(this, [this] { OnClick(); });
}

// The three toggles show the stored consent and not the effective permission: a forced opt-in in
// the settings allows tracking or ads without ticking anything here.
bool Toggle_Analytics::MustCheckOnEnable() const { return VeltoPrivacyManager::AnalyticsEnabled(); }
bool Toggle_Ads::MustCheckOnEnable() const { return VeltoPrivacyManager::AdsEnabled(); }
bool Toggle_Age::MustCheckOnEnable() const { return VeltoPrivacyManager::AgeEnabled(); }

namespace {
// Looked up at each click instead of being kept, so a button holds no pointer to a destroyed
// manager. On null the error is logged and the click does nothing more.
VeltoPrivacyManager* Manager() {
  VeltoPrivacyManager* m = VeltoPrivacyManager::Instance();
  if (!m) VeltoSDKLog::LogError("PrivacyButtonBase : OnClick : no VeltoPrivacyManager");
  return m;
}
}  // namespace

void Button_OK_WelcomeScreen::OnClick() {
  if (auto* m = Manager()) m->OnClick_OK_WelcomeScreen();
}
void Button_ManageDataSettings_WelcomeScreen::OnClick() {
  if (auto* m = Manager()) m->OnClick_ManageDataSettings_WelcomeScreen();
}
void Button_OK_DataSettingsScreen::OnClick() {
  if (auto* m = Manager()) m->OnClick_OK_DataSettingsScreen();
}
void Button_Back_DataSettingsScreen::OnClick() {
  if (auto* m = Manager()) m->OnClick_Back_DataSettingsScreen();
}

std::string Button_PrivacyPolicyLink::url() const { return SettingsOrDefaults().PrivacyPolicyLink(); }
// The label is filled once, while OnClick reads the setting again.
void Button_PrivacyPolicyLink::Start() {
  if (textComponent) textComponent->text = url();
}
void Button_PrivacyPolicyLink::OnClick() { engine::Device::OpenURL(url()); }

void Button_PartnerPrivacyPolicyLink::Start() {
  if (textComponent) textComponent->text = url;
}
void Button_PartnerPrivacyPolicyLink::OnClick() { engine::Device::OpenURL(url); }

}  // namespace VeltoInternal
