/*
 * Makes the game's sounds from synthesised tones and the sets that say which screen to open.
 * MakeGameSounds builds clips with AudioSynth, stores them through AddClip and wraps each in a
 * Holder_Audio with its volume, pitch spread and on/off variable; MakeScreenSets makes one
 * Holder_UIScene for each screen. Holders and sets are registered in engine::Resources under fixed
 * names and looked up there first, so a repeated call hands out the registered ones again.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "content/screens/game_ui.h"
#include "platform/resources.h"

namespace heist::screens {

namespace {

// The name is copied out first because the order in which a call's arguments are evaluated is not
// fixed: read inside the call, it could come after the clip had been moved away.
engine::AudioClip* AddClip(std::unique_ptr<engine::AudioClip> _clip) {
  const std::string name = _clip->name;
  return engine::Resources::Add("Clip_" + name, std::move(_clip));
}

Holder_Audio* AddHolder(const std::string& _name, engine::AudioClip* _clip, float _volume, float _randomPitch,
                        Variable_Bool* _switch, bool _music = false) {
  const std::string asset = "Sound_" + _name;
  // A holder already registered under this name is returned as it is; the other arguments are then
  // ignored, so a new volume or switch does not reach it.
  if (auto* existing = engine::Resources::Load<Holder_Audio>(asset)) return existing;
  auto holder = std::make_unique<Holder_Audio>();
  holder->_soundToPlay = _clip;
  holder->_volume = _volume;
  holder->_randomPitch = _randomPitch;
  holder->_isLooping = _music;
  holder->isMusic = _music;
  holder->relatedBool = _switch;
  return engine::Resources::Add(asset, std::move(holder));
}

engine::ToneSpec Tone(engine::Waveform _wave, float _from, float _to, float _duration, float _volume) {
  engine::ToneSpec t;
  t.waveform = _wave;
  t.frequency = _from;
  t.endFrequency = _to;
  t.duration = _duration;
  t.volume = _volume;
  // The release grows with the tone: a duration of 0.9 gives 0.36, one of 0.05 gives 0.02.
  t.release = _duration * 0.4f;
  return t;
}

// Clips laid over each other, each from its start time in seconds, as one clip; mixed when its
// samples are first read, like the parts themselves.
std::unique_ptr<engine::AudioClip> Layered(const std::string& _name,
                                           std::vector<std::pair<float, std::unique_ptr<engine::AudioClip>>> _parts) {
  const int rate = engine::AudioSynth::kSampleRate;
  int count = 0;
  // The mix is as long as the part that ends last: one of 0.6 seconds starting at 0.34 reaches
  // 0.94. Start times are cut to whole samples exactly as in the mixing below, so the two lengths
  // agree.
  for (auto& [start, clip] : _parts)
    count = std::max(count, static_cast<int>(start * static_cast<float>(rate)) + clip->sampleCount());
  // A vector of unique_ptr can only be moved, so a lambda holding it could not be copied. The
  // shared_ptr makes that possible and keeps the parts alive as long as the mixing function.
  auto parts = std::make_shared<std::vector<std::pair<float, std::unique_ptr<engine::AudioClip>>>>(std::move(_parts));
  return std::make_unique<engine::AudioClip>(_name, rate, count, [parts, rate] {
    std::vector<float> out;
    for (auto& [start, clip] : *parts) {
      const size_t at = static_cast<size_t>(start * static_cast<float>(rate));
      const std::vector<float>& in = clip->samples();
      // Growing with zeros leaves silence in the gaps between parts; where parts overlap, their
      // samples add up.
      if (out.size() < at + in.size()) out.resize(at + in.size(), 0.0f);
      for (size_t i = 0; i < in.size(); ++i) out[at + i] += in[i];
    }
    // Done once everything is summed: 0.7 + 0.6 gives 1.3 and is cut to 1. Clamping after each
    // part would spoil sums that a later part brings back into range.
    for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
    return out;
  });
}

// The in-game tune: sixteen bars over C, A minor, F and G, a melody of quavers over a bass of
// half notes; about 16 seconds before it comes round again.
std::unique_ptr<engine::AudioClip> Music() {
  using engine::AudioSynth;
  const float C4 = 261.6f, E4 = 329.6f, F4 = 349.2f, G4 = 392.0f, A4 = 440.0f, B4 = 493.9f;
  const float C5 = 523.3f, D5 = 587.3f, E5 = 659.3f, F5 = 698.5f, G5 = 784.0f, A5 = 880.0f;
  // Each chord: its bass and the notes the melody walks through.
  struct Bar {
    float bass;
    std::vector<float> line;
  };
  // Halving a frequency lowers it by an octave, so C4 / 2 is 130.8 and A4 / 4 is 110. Each line
  // needs eight notes to keep pace with the two bass notes of its bar.
  const std::vector<Bar> verse = {
      {C4 / 2, {C5, E5, G5, E5, D5, E5, C5, G4}},
      {A4 / 4, {A4, C5, E5, C5, B4, C5, A4, E4}},
      {F4 / 2, {F4, A4, C5, A4, C5, D5, F5, E5}},
      {G4 / 2, {G4, B4, D5, G5, F5, D5, B4, G4}},
  };
  const std::vector<Bar> chorus = {
      {C4 / 2, {E5, G5, A5, G5, E5, D5, C5, D5}},
      {A4 / 4, {E5, C5, A4, C5, E5, G5, E5, C5}},
      {F4 / 2, {F5, E5, D5, C5, A4, C5, D5, F5}},
      {G4 / 2, {G5, F5, E5, D5, B4, D5, G4, B4}},
  };
  std::vector<float> melody, bass;
  // Even sections take the verse and odd ones the chorus: verse, chorus, verse, chorus, each of
  // four bars.
  for (int section = 0; section < 4; ++section)
    for (const Bar& bar : section % 2 == 0 ? verse : chorus) {
      melody.insert(melody.end(), bar.line.begin(), bar.line.end());
      bass.push_back(bar.bass);
      // A fifth has 3/2 of the root's frequency: 110 gives 165.
      bass.push_back(bar.bass * 1.5f);  // root, then fifth
    }
  std::vector<std::pair<float, std::unique_ptr<engine::AudioClip>>> parts;
  // The melody's step is a quarter of the bass's, 0.25 against 1.0, and a bar has eight notes of
  // one to two of the other, so both voices stay together to the end.
  parts.emplace_back(0.0f, AudioSynth::Chime("MusicMelody", melody, 0.25f, 0.16f));
  parts.emplace_back(0.0f, AudioSynth::Chime("MusicBass", bass, 1.0f, 0.14f));
  return Layered("Music", std::move(parts));
}

}  // namespace

GameSounds MakeGameSounds(Variable_Bool* _soundOn, Variable_Bool* _musicOn) {
  using engine::AudioSynth;
  using engine::Waveform;
  GameSounds s;
  // A bright two-note "bling", pitched a little differently each time.
  s.pickup =
      AddHolder("Pickup", AddClip(AudioSynth::Chime("Pickup", {1318.5f, 1975.5f}, 0.06f, 0.4f)), 0.8f, 0.08f, _soundOn);
  s.goldenPickup =
      AddHolder("GoldenPickup", AddClip(AudioSynth::Chime("GoldenPickup", {1046.5f, 1318.5f, 1568.0f}, 0.07f, 0.4f)),
                0.9f, 0, _soundOn);
  s.key =
      AddHolder("Key", AddClip(AudioSynth::Chime("Key", {1568.0f, 2093.0f, 2637.0f}, 0.09f, 0.35f)), 1, 0, _soundOn);
  // The escape: the engine revs up and away under a happy rising arpeggio.
  {
    std::vector<std::pair<float, std::unique_ptr<engine::AudioClip>>> parts;
    parts.emplace_back(0.0f, AudioSynth::Tone("CarEngine", Tone(Waveform::Saw, 70, 190, 0.9f, 0.22f)));
    // Comes in 0.15 seconds after the engine and plays over it, as the engine's tone lasts 0.9.
    parts.emplace_back(0.15f, AudioSynth::Chime("CarJingle", {523.3f, 659.3f, 784.0f, 1046.5f}, 0.09f, 0.3f));
    s.car = AddHolder("Car", AddClip(Layered("Car", std::move(parts))), 0.8f, 0, _soundOn);
  }
  // Caught: a falling "wah-wah" of two sagging notes over a low thud.
  {
    std::vector<std::pair<float, std::unique_ptr<engine::AudioClip>>> parts;
    parts.emplace_back(0.0f, AudioSynth::Tone("BustA", Tone(Waveform::Square, 392, 370, 0.32f, 0.22f)));
    // Starts 0.02 after the first note's 0.32 seconds are over, at the 370 where that note ended,
    // so the fall carries on after a short break.
    parts.emplace_back(0.34f, AudioSynth::Tone("BustB", Tone(Waveform::Square, 370, 220, 0.6f, 0.22f)));
    parts.emplace_back(0.0f, AudioSynth::Tone("BustThud", Tone(Waveform::Sine, 110, 55, 0.25f, 0.4f)));
    s.bust = AddHolder("Bust", AddClip(Layered("Bust", std::move(parts))), 0.9f, 0, _soundOn);
  }
  // Seen: a sharp rising double stab, the "!" over the policeman's head.
  {
    std::vector<std::pair<float, std::unique_ptr<engine::AudioClip>>> parts;
    parts.emplace_back(0.0f, AudioSynth::Tone("SpottedA", Tone(Waveform::Square, 660, 990, 0.1f, 0.25f)));
    // The first stab lasts 0.1 seconds, so starting at 0.12 leaves a gap that keeps the two apart.
    parts.emplace_back(0.12f, AudioSynth::Tone("SpottedB", Tone(Waveform::Square, 880, 1320, 0.14f, 0.25f)));
    s.spotted = AddHolder("Spotted", AddClip(Layered("Spotted", std::move(parts))), 0.9f, 0, _soundOn);
  }
  // Money counted in: a quick run of high coin clinks.
  s.coins = AddHolder(
      "Coins", AddClip(AudioSynth::Chime("Coins", {2093.0f, 2637.0f, 2349.3f, 3136.0f, 2637.0f, 3520.0f}, 0.05f, 0.3f)),
      0.8f, 0.04f, _soundOn);
  s.button = AddHolder("Button", AddClip(AudioSynth::Tone("Button", Tone(Waveform::Triangle, 660, 620, 0.05f, 0.4f))),
                       0.7f, 0.05f, _soundOn);
  s.chest = AddHolder("Chest", AddClip(AudioSynth::Chime("Chest", {523.3f, 659.3f, 784.0f, 1046.5f}, 0.1f, 0.4f)), 1, 0,
                      _soundOn);
  // The one holder tied to the music switch and the one that loops; the others follow the sound
  // switch and play once.
  s.music = AddHolder("Music", AddClip(Music()), 0.5f, 0, _musicOn, true);
  return s;
}

// Does nothing if the set has no button sound.
void Click(const GameSounds& _sounds) {
  if (_sounds.button) _sounds.button->PlayClip();
}

ScreenSets MakeScreenSets() {
  auto make = [](const std::string& _asset, const std::string& _screen) {
    if (auto* existing = engine::Resources::Load<Holder_UIScene>(_asset)) return existing;
    auto set = std::make_unique<Holder_UIScene>();
    // The set carries its asset name as the scene name; the screen to open goes into the list,
    // here a single one.
    set->sceneName = _asset;
    set->listOfMenuToOpen = {_screen};
    return engine::Resources::Add(_asset, std::move(set));
  };
  ScreenSets s;
  s.mainMenu = make("Scene_MainMenu", names::kMainMenu);
  s.inGame = make("Scene_InGame", names::kInGame);
  s.endGame = make("Scene_EndGame", names::kEndGame);
  s.gameOver = make("Scene_GameOver", names::kGameOver);
  s.chest = make("Scene_Chest", names::kChest);
  s.charShop = make("Scene_CharShop", names::kCharShop);
  s.bagShop = make("Scene_BagShop", names::kBagShop);
  s.carShop = make("Scene_CarShop", names::kCarShop);
  return s;
}

}  // namespace heist::screens
