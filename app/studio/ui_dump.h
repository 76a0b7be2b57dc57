#pragma once
// `--ui-dump FILE`: what the interface shows, frame by frame, as JSON Lines, so that a test (or a
// reviewer) can check layouts without reading pixels.
#include <set>
#include <string>

#include "app/runner.h"

namespace heist::app {

/// The frames to dump: every frame when empty.
using FrameSet = std::set<int>;

/// Parses "all" or a comma-separated list of frame numbers and ranges ("1,30,60-90"); false with
/// `error` saying what is wrong.
bool ParseFrameSet(const std::string& text, FrameSet& out, std::string& error);

/// Adds to `hooks` the writing of `path`: one line per dumped frame,
///   {"frame":N,"time":S,"screen":[w,h],"safe":[x,y,w,h],"thief":[x,y,w,h]|null,"widgets":[...]}
/// where each widget is {"name","screen","sliding","kind","text","size","rect","ink","clip","color",
/// "opacity"}: kind is image, button, text, model, label, overlay, overlay-text or overlay-button;
/// rectangles are screen pixels [x, y, width, height], y up from the bottom-left corner; `ink` is
/// where a text's glyphs land and `size` their pixels; `color` is red, green, blue from 0 to 1;
/// `clip` the mask that cuts it, if any. Widgets drawn fully transparent or clipped away entirely
/// are left out. False with `error` when the file cannot be written or the fonts cannot be read.
bool AddUiDump(RunHooks& hooks, const std::string& path, const FrameSet& frames, std::string& error);

}  // namespace heist::app
