#pragma once
// The game's shared variables and its save root, as authored in content/catalogues/variables.json.
#include <string>
#include <vector>

#include "content/level_data.h"
#include "game/state/savable.h"
#include "game/state/variables.h"

/// One authored variable: the role the code knows it by, and its name and initial value.
struct VariableEntry {
  std::string role;
  std::string type;  // "int" or "bool"
  std::string name;
  int initInt = 0;
  bool initBool = false;
  bool saved = false;
};

struct GameStateData {
  std::string sectionName = "Player";
  std::vector<VariableEntry> variables;
};

/// Reads and checks the file: every role the game needs exactly once with its type, names unique
/// and free of the save string's reserved characters (":", "|", ">", "[").
bool ReadGameState(const std::string& path, GameStateData& out, std::vector<ContentFault>& faults);

/// The variables of the current world by role, and the save root with its one section.
struct GameState {
  Variable_Bool* playerCanMove = nullptr;
  Variable_Int* playerLevel = nullptr;
  Variable_Int* playerMoney = nullptr;
  Variable_Int* bagProgress = nullptr;
  Variable_Int* lastKeyLevel = nullptr;
  Variable_Int* keyCount = nullptr;
  Variable_Bool* isMale = nullptr;
  Variable_Bool* haptic = nullptr;
  Variable_Bool* music = nullptr;
  Variable_Bool* sound = nullptr;
  Variable_Bool* enableKeySystem = nullptr;
  Variable_Bool* enableBonusLevel = nullptr;
  Variable_Bool* enableBagSystem = nullptr;
  Manager_PlayerInfo* playerInfo = nullptr;
  Manager_Savable* savable = nullptr;
};

/// Creates the variables in the current world (their initial values copied at load) and a save
/// root whose section holds the saved ones followed by `extraSaved` (the skin variables).
GameState InstallGameState(const GameStateData& data, const std::vector<Variables_Behaviour*>& extraSaved);
