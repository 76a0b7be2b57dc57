/*
 * Forwards the screens' SDK and device calls to the installed backend, testing each function
 * separately so that a partly filled backend works. An SDK call without its function drops the
 * callback unanswered, so callers must not depend on a reply.
 */
#include "game/ui/ui_sdk.h"

#include "platform/log.h"
#include "platform/world.h"

namespace {
engine::WorldStatic<UI_Sdk::Backend> backend;
engine::WorldStatic<UI_Device::Backend> device;
}

// Replaces the whole set: functions left empty are not carried over.
void UI_Sdk::SetBackend(Backend _backend) { *backend = std::move(_backend); }

void UI_Sdk::NotifyGameEnd(int _score, bool _success, int _level) {
  if (backend->notifyGameEnd) backend->notifyGameEnd(_score, _success, _level);
}

void UI_Sdk::NotifyRewardedOpportunity(Answer _onRewardedCanBeCalled) {
  if (backend->notifyRewardedOpportunity) backend->notifyRewardedOpportunity(std::move(_onRewardedCanBeCalled));
}

void UI_Sdk::ShowRewarded(Answer _onRewardedEnd) {
  if (backend->showRewarded) backend->showRewarded(std::move(_onRewardedEnd));
}

void UI_Device::SetBackend(Backend _backend) { *device = std::move(_backend); }

void UI_Device::OpenURL(const std::string& _url) {
  if (device->openURL)
    device->openURL(_url);
  else
    engine::Log::Info("Open URL " + _url);
}

bool UI_Device::HasNetwork() { return device->hasNetwork ? device->hasNetwork() : true; }
