#pragma once
// The global save string: one text under the prefs key "STO", built from sections.
#include <string>
#include <vector>

#include "game/state/variables.h"
#include "platform/resources.h"

/// Base of a section of the save string.
class Manager_Behaviour : public engine::DataAsset {
 public:
  /// The section's name; compared exactly; no '[' or '>'.
  std::string managerName;

  virtual std::string WriteSaveString() { return ""; }
  virtual void ReadSaveString(const std::string& _saveString) {}
};

/// The section that holds the player's variables, written in list order joined by '|'.
class Manager_PlayerInfo : public Manager_Behaviour {
 public:
  std::vector<Variables_Behaviour*> varToSave;

  std::string WriteSaveString() override;
  /// Offers every piece to every variable; the later of two pieces with one name wins.
  void ReadSaveString(const std::string& _saveString) override;
};

/// The save root.
class Manager_Savable : public engine::DataAsset {
 public:
  static constexpr const char* kSaveKey = "STO";

  bool canSave = true;  // carried; neither saving nor loading consults it
  std::vector<Manager_Behaviour*> listOfSavedManagers;

  /// Builds the string, logs it, stores it and flushes the store; logs "SAVED" once the store
  /// has it on disk.
  void Save();
  /// Reads the stored string, if any, into the sections, then logs "LOADED".
  void Load();

 private:
  std::string CreateGlobalSaveString();
  void InjectIntoManager(const std::string& _toInject);
  void InjectSave(const std::string& _stringInject);
};
