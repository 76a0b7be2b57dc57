/*
 * Checks each frame whether saves fail, retries them at an interval and shows or hides the notice.
 */
#include "game/ui/ui_store_notice.h"

#include "platform/frame_loop.h"
#include "platform/prefs.h"

void UI_StoreNotice::Start() {
  nextTry_ = engine::Time::unscaledTime() + retrySeconds;
  Show(engine::Prefs::savesFailing());
}

void UI_StoreNotice::Update() {
  bool failing = engine::Prefs::savesFailing();
  // Real time: a paused game (time scale 0) still gets its progress saved.
  if (failing && engine::Time::unscaledTime() >= nextTry_) {
    // Moved on before the attempt, so a failed save waits retrySeconds again instead of repeating
    // each frame.
    nextTry_ = engine::Time::unscaledTime() + retrySeconds;
    failing = !engine::Prefs::Save();
  }
  Show(failing);
}

void UI_StoreNotice::Show(bool failing) {
  if (line && line->activeSelf() != failing) line->SetActive(failing);
}
