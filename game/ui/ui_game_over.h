#pragma once
// The game-over screen lives with the end-of-level screen.
#include "game/ui/ui_end_game.h"
