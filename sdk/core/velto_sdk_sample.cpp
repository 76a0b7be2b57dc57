/*
 * Drives the SDK facade from scene objects. Each button script inherits a click binding made in
 * Awake and turns a click into a facade call or a scene reload, while the labels and the camera
 * colour show state that comes back by polling or by cohort callbacks. Answers that touch scene
 * objects reach them through engine references, which are tested before use because the object may
 * be gone by then.
 */
#include "sdk/core/velto_sdk_sample.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "sdk/ab_test/cohort.h"

namespace VeltoSDKSample {

using Velto::VeltoSDK;

namespace {
const char* TrueFalse(bool value) { return value ? "True" : "False"; }
}  // namespace

int32_t RandomScore() { return engine::Random::Range(1, 101); }

void ButtonBase::Awake() {
  if (!button) button = gameObject()->GetComponent<engine::Button>();
  // Bound to this component, so the call is skipped once it is destroyed.
  if (button) button->onClick.AddListener(this, [this] { OnClick(); });
}

void ButtonBase::OnDestroy() {}

// Takes the number only if it fills the text apart from spaces: " 42 " gives 42, while "12a" stops
// at the a and gives a random score.
int32_t Button_NotifyGameEnd::ReadScore(const std::string& _text) {
  // A whole 32-bit integer, optionally signed and padded by spaces, as a text field would hold it.
  const char* begin = _text.c_str();
  while (*begin == ' ') ++begin;
  if (*begin == '\0') return RandomScore();
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  while (*end == ' ') ++end;
  // The 32-bit bounds matter because long long is wider: 3000000000 parses without error yet does
  // not fit int32_t.
  if (end == begin || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return RandomScore();
  return static_cast<int32_t>(value);
}

void Button_NotifyGameEnd::PutRandomScore() {
  if (nextScoreInputField) nextScoreInputField->SetText(std::to_string(RandomScore()));
}

void Button_NotifyGameEnd::Start() { PutRandomScore(); }

void Button_NotifyGameEnd::OnClick() {
  const int32_t score = nextScoreInputField ? ReadScore(nextScoreInputField->text()) : RandomScore();
  VeltoSDK::NotifyGameEnd(score, true, -1);
  PutRandomScore();
}

void Button_NotifyRewardedOpportunity::Start() {
  if (showRewardedButton) showRewardedButton->interactable = false;
}

void Button_NotifyRewardedOpportunity::OnClick() {
  // The answer may come after this component (or the other button) is gone.
  engine::Ref<engine::Button> target = showRewardedButton;
  VeltoSDK::NotifyRewardedOpportunity([target](bool canBeCalled) {
    engine::Log::Info(std::string("Button_NotifyRewardedOpportunity : OnRewardedCanBeCalled : canBeCalled = ") +
                      TrueFalse(canBeCalled));
    if (engine::Button* b = target.get()) b->interactable = canBeCalled;
  });
}

void Button_Reload::OnClick() { engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName()); }

void Button_ShowRewarded::OnClick() {
  VeltoSDK::ShowRewarded([](bool success) {
    engine::Log::Info(std::string("Button_ShowRewarded : OnRewardedEnd : success = ") + TrueFalse(success));
  });
}

void Button_ShowMediationTestSuite::Start() {
  // The getter returns a constant false, so the button's object goes at Start whatever the data
  // file stores.
  if (!VeltoInternal::SettingsOrDefaults().UseMediationTestSuite()) engine::Destroy(gameObject());
}

void Button_ShowPrivacySettings::Start() {
  // Hidden before subscribing, since the listener may be called at once with a stored choice;
  // hiding afterwards would undo the activation.
  gameObject()->SetActive(false);
  engine::Ref<Button_ShowPrivacySettings> self(this);
  listenerId_ = VeltoSDK::AddSelectToManagePrivacyListener([self](bool managePrivacy) {
    if (Button_ShowPrivacySettings* b = self.get()) b->OnSelectToManagePrivacy(managePrivacy);
  });
}

void Button_ShowPrivacySettings::OnSelectToManagePrivacy(bool _managePrivacy) {
  if (_managePrivacy)
    gameObject()->SetActive(true);
  else
    engine::Destroy(gameObject());
}

void Button_ShowPrivacySettings::OnDestroy() {
  // The id stays 0 if Start never ran, and then there is nothing to remove.
  if (listenerId_ != 0) VeltoSDK::RemoveSelectToManagePrivacyListener(listenerId_);
  listenerId_ = 0;
  ButtonBase::OnDestroy();
}

void Button_BestScore::Update() {
  if (textComponent) textComponent->text = prefix + std::to_string(VeltoSDK::BestScore());
}

void VariantIDLabel::OnAwake() {
  if (!text) text = gameObject()->GetComponent<engine::Text>();
}

void VariantIDLabel::OnCohortSet(const Velto::Cohort& _cohort) {
  if (text) text->text = "AB Test Variant ID = " + std::to_string(_cohort.variantID);
}

void CohortBackgroundColor::OnAwake() {
  if (!cameraComponent) cameraComponent = gameObject()->GetComponent<engine::Camera>();
}

void CohortBackgroundColor::OnCohortSet(const Velto::Cohort& _cohort) {
  if (cameraComponent) cameraComponent->backgroundColor = _cohort.GetColor("Background");
}

void Rotate::Update() {
  const float length = glm::length(rotateAxis);
  if (length <= 0) return;  // no axis to turn about
  const float angle = glm::radians(rotateSpeed * engine::Time::deltaTime());
  engine::Transform* t = transform();
  // angleAxis needs a unit axis, hence the division by the length. At 90 degrees per second a 0.02
  // s frame turns 1.8 degrees, and multiplying on the right turns about the object's own axes.
  t->SetLocalRotation(t->localRotation() * glm::angleAxis(angle, rotateAxis / length));
}

}  // namespace VeltoSDKSample
