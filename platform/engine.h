#pragma once
// Everything of the engine core in one include.
#include "platform/events.h"
#include "platform/frame_loop.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/world.h"
