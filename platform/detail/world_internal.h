#pragma once
// Constants and helpers shared by the files that implement World. Engine-internal: game, SDK,
// content and app code never include this header.
#include <cstdint>

#include "platform/component.h"

namespace engine::detail {

inline constexpr float kFixedStep = 0.02f;
inline constexpr float kMaxDelta = 1.0f / 3.0f;

/// Index into World::perFrame_ of a per-frame call flag.
inline int FlagIndex(uint32_t flag) { return flag == kUpdate ? 0 : flag == kLateUpdate ? 1 : 2; }

}  // namespace engine::detail
