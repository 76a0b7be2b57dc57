#pragma once
// Colours as text, the way remote values carry them: "#" and eight hexadecimal digits RRGGBBAA.
#include <string>

#include "platform/math.h"

namespace VeltoInternal {

class HtmlColor {
 public:
  /// "RRGGBBAA", upper case, each component clamped to 0..1 and scaled to 0..255 (rounded).
  static std::string ToHtmlStringRGBA(const engine::Color& color);

  /// Reads "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hexadecimal digits of either case; alpha
  /// is opaque when absent) or a colour name (red, cyan, blue, darkblue, lightblue, purple,
  /// yellow, lime, fuchsia, white, silver, grey/gray, black, orange, brown, maroon, green, olive,
  /// navy, teal, aqua, magenta; any case). False, leaving `color` alone, for anything else.
  static bool TryParseHtmlString(const std::string& text, engine::Color& color);
};

}  // namespace VeltoInternal
