/*
 * Defines the world-wide instance slots of UI_GameOver and UI_MainScene.
 */
#include "game/ui/ui_game_over.h"
#include "game/ui/ui_main_scene.h"

engine::WorldStatic<engine::Ref<UI_GameOver>> UI_GameOver::instance;
engine::WorldStatic<engine::Ref<UI_MainScene>> UI_MainScene::instance;
