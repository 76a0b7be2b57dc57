#pragma once
// A screen set: the screens of one state of the game.
// Thin first version: the screen framework (screen registry, opening and closing by name) is a
// later piece of work; for now opening a set only records that it was opened.
#include <string>
#include <vector>

#include "platform/resources.h"

class Holder_UIScene : public engine::DataAsset {
 public:
  std::string sceneName;
  std::vector<std::string> listOfMenuToOpen;
  bool closeOther = true;
  std::vector<std::string> specificCloses;

  void OpenScene();

  // Thin-version bookkeeping, read by tests and the headless runner until the framework lands.
  int openCount = 0;
  static Holder_UIScene* LastOpened();
};
