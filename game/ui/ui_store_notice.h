#pragma once
// The player's sign that progress is not reaching the disk (a full disk, a store that cannot be
// written): a line on screen while saves fail. While it shows it asks the store to save again
// every few seconds, so the progress kept in memory is saved as soon as the store can take it.
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/object.h"

class UI_StoreNotice : public engine::Behaviour {
 public:
  /// The line shown while saves fail (hidden otherwise).
  engine::Ref<engine::GameObject> line;
  float retrySeconds = 5;

  void Start() override;
  void Update() override;

 private:
  void Show(bool failing);
  float nextTry_ = 0;
};
