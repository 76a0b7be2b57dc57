#pragma once
// The browser's side of the platform: prefs in local storage, web GET through fetch, sound through
// Web Audio, links in a new tab and the vibration call. Built only for the browser (Emscripten).
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/haptics.h"
#include "platform/prefs.h"

namespace engine::browser {

/// Prefs kept in the page's local storage under `key`, all entries as one JSON text, so that a
/// commit is written whole or not at all. Storage that cannot be read (disabled, or a value that is
/// not ours) logs an error and starts empty; a commit the browser refuses (quota, private mode)
/// returns false and the writes stay pending.
std::unique_ptr<PrefsBackend> MakeLocalStoragePrefsBackend(const std::string& key);

/// Sound through Web Audio: each frame's mixed samples are scheduled right after the previous
/// ones, at most a quarter of a second ahead. The browser starts sound only after a user gesture;
/// the page resumes it on the first touch, click or key.
std::unique_ptr<AudioBackend> MakeWebAudioBackend();

/// Opens an address in a new tab (no opener).
void OpenInNewTab(const std::string& url);

/// navigator.vibrate where the browser has it; nothing elsewhere.
bool CanVibrate();
void Vibrate(HapticType type);

}  // namespace engine::browser
