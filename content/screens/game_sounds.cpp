#include <memory>

#include "content/screens/game_ui.h"
#include "platform/resources.h"

namespace heist::screens {

namespace {

engine::AudioClip* AddClip(std::unique_ptr<engine::AudioClip> _clip) {
  const std::string name = _clip->name;
  return engine::Resources::Add("Clip_" + name, std::move(_clip));
}

Holder_Audio* AddHolder(const std::string& _name, engine::AudioClip* _clip, float _volume, float _randomPitch,
                        Variable_Bool* _switch, bool _music = false) {
  const std::string asset = "Sound_" + _name;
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
  t.release = _duration * 0.4f;
  return t;
}

}  // namespace

GameSounds MakeGameSounds(Variable_Bool* _soundOn, Variable_Bool* _musicOn) {
  using engine::AudioSynth;
  using engine::Waveform;
  GameSounds s;
  s.pickup = AddHolder("Pickup", AddClip(AudioSynth::Tone("Pickup", Tone(Waveform::Sine, 880, 1320, 0.09f, 0.45f))),
                       0.8f, 0.08f, _soundOn);
  s.goldenPickup =
      AddHolder("GoldenPickup", AddClip(AudioSynth::Chime("GoldenPickup", {1046.5f, 1318.5f, 1568.0f}, 0.07f, 0.4f)),
                0.9f, 0, _soundOn);
  s.key =
      AddHolder("Key", AddClip(AudioSynth::Chime("Key", {1568.0f, 2093.0f, 2637.0f}, 0.09f, 0.35f)), 1, 0, _soundOn);
  s.car =
      AddHolder("Car", AddClip(AudioSynth::Tone("Car", Tone(Waveform::Saw, 70, 170, 0.8f, 0.3f))), 0.8f, 0, _soundOn);
  s.bust = AddHolder("Bust", AddClip(AudioSynth::Tone("Bust", Tone(Waveform::Square, 440, 110, 0.55f, 0.3f))), 0.9f, 0,
                     _soundOn);
  s.button = AddHolder("Button", AddClip(AudioSynth::Tone("Button", Tone(Waveform::Triangle, 660, 620, 0.05f, 0.4f))),
                       0.7f, 0.05f, _soundOn);
  s.chest = AddHolder("Chest", AddClip(AudioSynth::Chime("Chest", {523.3f, 659.3f, 784.0f, 1046.5f}, 0.1f, 0.4f)), 1, 0,
                      _soundOn);
  // A light four-bar loop in C major; each note rings out so the loop joins without a click.
  const std::vector<float> tune = {523.3f, 659.3f, 784.0f, 659.3f,  587.3f, 698.5f, 880.0f, 698.5f,
                                   523.3f, 659.3f, 784.0f, 1046.5f, 987.8f, 784.0f, 587.3f, 523.3f};
  s.music = AddHolder("Music", AddClip(AudioSynth::Chime("Music", tune, 0.25f, 0.18f)), 0.5f, 0, _musicOn, true);
  return s;
}

void Click(const GameSounds& _sounds) {
  if (_sounds.button) _sounds.button->PlayClip();
}

ScreenSets MakeScreenSets() {
  auto make = [](const std::string& _asset, const std::string& _screen) {
    if (auto* existing = engine::Resources::Load<Holder_UIScene>(_asset)) return existing;
    auto set = std::make_unique<Holder_UIScene>();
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
