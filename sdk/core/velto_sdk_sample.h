#pragma once
// The sample scene's scripts: one button per facade operation, and a few labels, so the SDK can be
// exercised by hand without the game.
#include <cstdint>
#include <string>

#include "platform/camera.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "sdk/ab_test/cohort_behaviour.h"
#include "sdk/core/velto_sdk.h"

namespace VeltoSDKSample {

/// A uniformly drawn score from 1 to 100 inclusive.
int32_t RandomScore();

/// A script driven by the button widget on its object.
class ButtonBase : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> button;

  /// Finds the widget and binds OnClick to it; the binding dies with this component.
  void Awake() override;
  void OnDestroy() override;
  virtual void OnClick() = 0;
};

class Button_ShowBanner : public ButtonBase {
 public:
  void OnClick() override { Velto::VeltoSDK::ShowBanner(); }
};

class Button_HideBanner : public ButtonBase {
 public:
  void OnClick() override { Velto::VeltoSDK::HideBanner(); }
};

class Button_NotifyGameStart : public ButtonBase {
 public:
  void OnClick() override { Velto::VeltoSDK::NotifyGameStart(-1); }
};

class Button_NotifyGameEnd : public ButtonBase {
 public:
  engine::Ref<engine::InputField> nextScoreInputField;

  void Start() override;
  void OnClick() override;
  /// The field's text as a 32-bit integer, or a random score when it does not read as one.
  static int32_t ReadScore(const std::string& _text);

 private:
  void PutRandomScore();
};

class Button_NotifyInterstitialOpportunity : public ButtonBase {
 public:
  void OnClick() override { Velto::VeltoSDK::NotifyInterstitialOpportunity(); }
};

class Button_NotifyRewardedOpportunity : public ButtonBase {
 public:
  engine::Ref<engine::Button> showRewardedButton;

  void Start() override;
  void OnClick() override;
};

class Button_Reload : public ButtonBase {
 public:
  void OnClick() override;
};

class Button_ShowRewarded : public ButtonBase {
 public:
  void OnClick() override;
};

class Button_ShowMediationTestSuite : public ButtonBase {
 public:
  void Start() override;
  void OnClick() override { Velto::VeltoSDK::ShowMediationTestSuite(); }
};

class Button_ShowPrivacySettings : public ButtonBase {
 public:
  void Start() override;
  void OnDestroy() override;
  void OnClick() override { Velto::VeltoSDK::ShowPrivacySettings(); }

 private:
  void OnSelectToManagePrivacy(bool _managePrivacy);
  Velto::VeltoSDK::ListenerId listenerId_ = 0;
};

class Button_BestScore : public engine::Behaviour {
 public:
  std::string prefix = "Best Score = ";
  engine::Ref<engine::Text> textComponent;

  void Update() override;
};

class VariantIDLabel : public Velto::CohortBehaviour {
 public:
  engine::Ref<engine::Text> text;

  void OnAwake() override;
  void OnCohortSet(const Velto::Cohort& _cohort) override;
};

class CohortBackgroundColor : public Velto::CohortBehaviour {
 public:
  engine::Ref<engine::Camera> cameraComponent;

  void OnAwake() override;
  void OnCohortSet(const Velto::Cohort& _cohort) override;
};

class Rotate : public engine::Behaviour {
 public:
  float rotateSpeed = 90;
  engine::Vector3 rotateAxis{0.5f, 1, 0.25f};

  void Update() override;
};

}  // namespace VeltoSDKSample
