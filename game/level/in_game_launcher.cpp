/*
 * Loads the saved state, if a manager is set, then raises two events a frame apart behind the
 * loading screen.
 */
#include "game/level/in_game_launcher.h"

#include "game/ui/ui_loading_screen.h"

engine::Routine InGame_Launcher::Launch() {
  UI_LoadingScreen::InstantOpenLoading();
  if (managerSavable) managerSavable->Load();
  co_await engine::NextFrame{};
  startRoutinePhase1.Invoke();
  co_await engine::NextFrame{};
  startRoutinePhase3.Invoke();
  co_await engine::NextFrame{};
  UI_LoadingScreen::CloseLoading();
}
