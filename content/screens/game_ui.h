#pragma once
// The game's interface as scene content: the main canvas with its event system, the loading
// curtain, every screen, the screen sets that switch between them, the sounds and the haptic
// service. Built inside the game scene's builder (or a test's BuildHierarchy).
#include <string>

#include "game/state/manager_skin.h"
#include "game/state/savable.h"
#include "game/state/variables.h"
#include "game/ui/holder_audio.h"
#include "game/ui/holder_ui_scene.h"
#include "game/ui/ui_chest_scene.h"
#include "game/ui/ui_end_game.h"
#include "game/ui/ui_in_game.h"
#include "game/ui/ui_loading_screen.h"
#include "game/ui/ui_main_scene.h"
#include "game/ui/ui_shops.h"
#include "game/ui/ui_sub_canvas.h"

namespace heist::screens {

/// Screen names, as the screen sets list them.
namespace names {
constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kInGame = "InGame";
constexpr const char* kEndGame = "EndGame";
constexpr const char* kGameOver = "GameOver";
constexpr const char* kChest = "Chest";
constexpr const char* kCharShop = "CharShop";
constexpr const char* kBagShop = "BagShop";
constexpr const char* kCarShop = "CarShop";
}  // namespace names

/// The screen sets, one per state of the game (data assets of the current world).
struct ScreenSets {
  Holder_UIScene* mainMenu = nullptr;
  Holder_UIScene* inGame = nullptr;
  Holder_UIScene* endGame = nullptr;
  Holder_UIScene* gameOver = nullptr;
  Holder_UIScene* chest = nullptr;
  Holder_UIScene* charShop = nullptr;
  Holder_UIScene* bagShop = nullptr;
  Holder_UIScene* carShop = nullptr;
};
/// Creates (or returns the existing) screen sets of the current world.
ScreenSets MakeScreenSets();

/// The sounds of the game (assets "Sound_<Name>" of the current world).
struct GameSounds {
  Holder_Audio* pickup = nullptr;
  Holder_Audio* goldenPickup = nullptr;
  Holder_Audio* key = nullptr;
  Holder_Audio* car = nullptr;
  Holder_Audio* bust = nullptr;
  Holder_Audio* button = nullptr;
  Holder_Audio* chest = nullptr;
  Holder_Audio* spotted = nullptr;
  Holder_Audio* coins = nullptr;
  Holder_Audio* music = nullptr;
};
/// Synthesises the clips and makes the holders, tied to the sound and music switches.
GameSounds MakeGameSounds(Variable_Bool* _soundOn, Variable_Bool* _musicOn);

struct GameUiConfig {
  Manager_Skin* characters = nullptr;
  Manager_Skin* bags = nullptr;
  Manager_Skin* cars = nullptr;
  /// The saved switches; created (on, named "SoundOn", "MusicOn", "HapticOn") when null.
  Variable_Bool* soundOn = nullptr;
  Variable_Bool* musicOn = nullptr;
  Variable_Bool* hapticOn = nullptr;
  /// When set, the three switches are added to the saved variables.
  Manager_PlayerInfo* playerInfo = nullptr;
  std::string socialMediaUrl = "https://www.velto-games.example/social";
  std::string leaderboardId = "heist.best_money";
};

struct GameUi {
  engine::GameObject* mainCanvas = nullptr;
  engine::GameObject* eventSystem = nullptr;
  UI_LoadingScreen* loading = nullptr;
  UI_MainScene* mainMenu = nullptr;
  GameCenterScript* gameCenter = nullptr;
  UI_InGame* hud = nullptr;
  UI_EndGame* endGame = nullptr;
  UI_GameOver* gameOver = nullptr;
  UI_ChestScene* chest = nullptr;
  UI_CharShop* charShop = nullptr;
  UI_BagShop* bagShop = nullptr;
  UI_CarShop* carShop = nullptr;
  HapticFeedbackService* haptics = nullptr;
  ScreenSets sets;
  GameSounds sounds;
  Variable_Bool* soundOn = nullptr;
  Variable_Bool* musicOn = nullptr;
  Variable_Bool* hapticOn = nullptr;
};

/// Builds everything above. Screens must be created with the scene (they register at its first
/// frame), so call this from the scene's builder.
GameUi BuildGameUi(const GameUiConfig& _config);

// The screens, each under the main canvas (used by BuildGameUi).
UI_LoadingScreen* BuildLoadingScreen(engine::Transform* _mainCanvas);
UI_MainScene* BuildMainMenu(engine::Transform* _mainCanvas, const ScreenSets& _sets, const GameSounds& _sounds,
                            GameUi& _ui);
UI_InGame* BuildHud(engine::Transform* _mainCanvas);
UI_EndGame* BuildEndGame(engine::Transform* _mainCanvas, const GameSounds& _sounds);
UI_GameOver* BuildGameOver(engine::Transform* _mainCanvas, const GameSounds& _sounds);
UI_ChestScene* BuildChest(engine::Transform* _mainCanvas, const GameSounds& _sounds);
UI_Shop_Functions* BuildShop(const std::string& _name, const std::string& _title, engine::Transform* _mainCanvas,
                             Manager_Skin* _catalogue, const ScreenSets& _sets, const GameSounds& _sounds,
                             bool _showBonus);

/// Plays the button sound (null holder: nothing).
void Click(const GameSounds& _sounds);

}  // namespace heist::screens
