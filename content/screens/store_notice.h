#pragma once
// The notice that progress cannot be saved right now (see UI_StoreNotice), over every screen.
#include "platform/ui/ui.h"

class UI_StoreNotice;

namespace heist::screens {

/// Builds the notice under the main canvas, hidden until saves fail.
UI_StoreNotice* BuildStoreNotice(engine::Transform* _mainCanvas);

}  // namespace heist::screens
