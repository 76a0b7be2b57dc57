/*
 * Plays sound assets on engine audio sources and sends haptic assets to the device. A play request
 * must pass the asset's switch, then gets either a new source, kept as the world's music source,
 * or one from the shared pool, and is set up before it starts. The pool is ordered by use, so
 * taking a source also moves it to the back. Haptics go through one service per world, which
 * checks a switch of its own.
 */
#include "game/ui/holder_audio.h"

#include <algorithm>

#include "game/actors/camera_script.h"
#include "game/state/storage.h"
#include "platform/game_object.h"
#include "platform/haptics.h"
#include "platform/random.h"

using engine::AudioSource;
using engine::Ref;

engine::WorldStatic<std::vector<Ref<AudioSource>>> Holder_Audio::_listOfSources;
engine::WorldStatic<Ref<AudioSource>> Holder_Audio::_musicSource;
engine::WorldStatic<Ref<HapticFeedbackService>> HapticFeedbackService::current;

namespace {
// New sources are created under this transform. The camera rig stands in when no object is named
// "Main Camera"; with neither, the parent passed on is null.
engine::Transform* Listener() {
  if (engine::GameObject* camera = engine::GameObject::Find("Main Camera")) return camera->transform();
  if (CameraScript* rig = engine::Instance<CameraScript>()) return rig->transform();
  return nullptr;
}
}  // namespace

void Holder_Audio::PlayClip() {
  if (relatedBool && !relatedBool->runtimeValue) return;
  AudioSource* source = nullptr;
  if (isMusic) {
    source = InstantiateNewAS();
    *_musicSource = source;
  } else {
    source = SelectASource();
  }
  if (!source) return;
  source->loop = _isLooping;
  source->volume = _volume;
  if (_randomPitch > 0) source->pitch = 1 + engine::Random::Range(-_randomPitch, _randomPitch);
  source->clip = _soundToPlay;
  source->Play();
}

engine::AudioSource* Holder_Audio::SelectASource() {
  auto& pool = *_listOfSources;
  // Sources destroyed since the last call must go first, because the search below dereferences
  // each entry.
  std::erase_if(pool, [](const Ref<AudioSource>& s) { return !s; });
  auto it = std::find_if(pool.begin(), pool.end(), [](const Ref<AudioSource>& s) { return !s->isPlaying(); });
  Ref<AudioSource> chosen;
  if (it != pool.end()) {
    chosen = *it;
    pool.erase(it);
  } else if (static_cast<int>(pool.size()) < kMaxSources) {
    // PlayClip comes here only when isMusic is false, so CreateNewSource did append and the pop
    // removes that same source.
    chosen = CreateNewSource();
    pool.pop_back();  // CreateNewSource appended it; it goes to the end below
  } else {
    // All 16 are busy: the front one was started longest ago, and its sound gives way to the new
    // one.
    chosen = pool.front();
    pool.erase(pool.begin());
  }
  pool.push_back(chosen);
  return chosen.get();
}

engine::AudioSource* Holder_Audio::CreateNewSource() {
  AudioSource* source = InstantiateNewAS();
  if (!isMusic) _listOfSources->emplace_back(source);
  return source;
}

void Holder_Audio::FillPool() {
  auto& pool = *_listOfSources;
  std::erase_if(pool, [](const Ref<AudioSource>& s) { return !s; });
  pool.reserve(kMaxSources);
  // Idle sources made now sit at the end, after those used before, as lazily made ones would.
  while (static_cast<int>(pool.size()) < kMaxSources) {
    // Numbers continue from the pool's size: with 3 sources alive, the new names run from
    // AudioSource_3 to AudioSource_15.
    engine::GameObject* go = engine::GameObject::Create(kSourcePrefix + std::to_string(pool.size()), Listener());
    pool.emplace_back(go->AddComponent<AudioSource>());
  }
}

engine::AudioSource* Holder_Audio::InstantiateNewAS() {
  std::string name = kSourcePrefix + std::to_string(_listOfSources->size());
  if (isMusic) name += "_music";
  engine::GameObject* go = engine::GameObject::Create(name, Listener());
  return go->AddComponent<AudioSource>();
}

void Holder_Audio::PlayDelayClip() { InGame_CoroutineHolder::Current()->StartRoutine(DelayClipRoutine()); }

engine::Routine Holder_Audio::DelayClipRoutine() {
  // The asset lives as long as the world, so the routine may use it.
  co_await engine::WaitSeconds{_delay};
  // The switch is tested here, after the wait, so turning it off during the delay still silences
  // the sound.
  PlayClip();
}

void Holder_Audio::InvertMusicState() {
  const bool on = !relatedBool || relatedBool->runtimeValue;
  // With no music source there is nothing to stop, and switching on has to go through PlayClip to
  // make one. Later flips reuse that source with its clip and settings.
  if (!*_musicSource) {
    if (on) PlayClip();
    return;
  }
  if (on)
    (*_musicSource)->Play();
  else
    (*_musicSource)->Stop();
}

// --- Haptics ---

void HapticFeedbackService::Awake() {
  if (!*current) *current = this;
}

HapticFeedbackService* HapticFeedbackService::Current() {
  // Awake is what sets current, so the return below relies on it having run inside AddComponent.
  if (!*current) engine::GameObject::Create("HapticFeedbackService")->AddComponent<HapticFeedbackService>();
  return current->get();
}

void HapticFeedbackService::Trigger(int _type) {
  if (hapticBool && !hapticBool->runtimeValue) return;
  if (!isActiveAndEnabled()) return;
  engine::Haptics::Trigger(_type);
}

void Holder_Haptic::PlayHaptic() { HapticFeedbackService::Current()->Trigger(typeOfHaptic); }
