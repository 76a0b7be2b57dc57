#pragma once
// Sounds and vibrations as small data assets that scene events play. Sound effects share a pool of
// at most 16 players, reused least recently used first; the music has a player of its own.
#include <string>
#include <vector>

#include "game/state/variables.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/resources.h"
#include "platform/world.h"

class Holder_Audio : public engine::DataAsset {
 public:
  static constexpr int kMaxSources = 16;
  static constexpr const char* kSourcePrefix = "AudioSource_";

  engine::Ref<engine::AudioClip> _soundToPlay;
  bool _isLooping = false;
  float _volume = 1;
  float _randomPitch = 0;
  float _delay = 0;
  bool isMusic = false;
  Variable_Bool* relatedBool = nullptr;  // the saved switch of this sound, or none

  /// Least recently used first.
  static engine::WorldStatic<std::vector<engine::Ref<engine::AudioSource>>> _listOfSources;
  static engine::WorldStatic<engine::Ref<engine::AudioSource>> _musicSource;

  void PlayClip();
  /// After `_delay` seconds, on the always-active routine host.
  void PlayDelayClip();
  /// Applies the music switch after it was flipped.
  void InvertMusicState();
  engine::AudioSource* CreateNewSource();
  /// Makes the pool's sources up to kMaxSources now (a level's start), so that a sound played
  /// while every source is busy finds one made rather than making it in play.
  static void FillPool();

 private:
  engine::AudioSource* SelectASource();
  engine::AudioSource* InstantiateNewAS();
  engine::Routine DelayClipRoutine();
};

/// The platform's haptic feedback as a scene component: silent while the saved haptic switch is off
/// or while the component is disabled (the main screen follows the switch).
class HapticFeedbackService : public engine::Behaviour {
 public:
  Variable_Bool* hapticBool = nullptr;

  /// The service of the scene, created on first use when there is none.
  static HapticFeedbackService* Current();
  /// Feedback types 0–7: selection, light, medium, heavy, success, warning, failure, none.
  void Trigger(int _type);
  void Awake() override;

 private:
  static engine::WorldStatic<engine::Ref<HapticFeedbackService>> current;
};

class Holder_Haptic : public engine::DataAsset {
 public:
  int32_t typeOfHaptic = 7;
  void PlayHaptic();
};
