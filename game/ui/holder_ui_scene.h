#pragma once
// A screen set: the screens of one state of the game, opened by name.
#include <string>
#include <vector>

#include "platform/resources.h"

class Holder_UIScene : public engine::DataAsset {
 public:
  std::string sceneName;  // a label only
  std::vector<std::string> listOfMenuToOpen;
  bool closeOther = true;
  std::vector<std::string> specificCloses;

  /// Closes every open screen (with closeOther), then the named ones, then opens the set's screens
  /// in order; an unregistered name is logged and skipped.
  void OpenScene();
  void CloseAllScenes();

  /// How many times this set was opened (diagnostics for the level flow and the headless runner).
  int openCount = 0;
  /// The set opened last in this world, or null.
  static Holder_UIScene* LastOpened();
};
