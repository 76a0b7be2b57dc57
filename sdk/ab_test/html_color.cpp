/*
 * Converts colours to hexadecimal text and back. Both directions go through whole bytes from 0 to
 * 255, so a component survives the round trip only to the nearest 1/255. Parsing tells names from
 * digits by the leading #, and writes the result only once the whole text has proved valid.
 */
#include "sdk/ab_test/html_color.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace VeltoInternal {
namespace {

// Returns -1 for any other character, which the parser takes as a reason to reject the text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int Byte(float component) {
  // NaN is replaced first, because clamp would let it through and lround has no defined result for
  // it. As an example of the scaling, 0.5 gives 127.5, which rounds to 128.
  const float c = std::isnan(component) ? 0.0f : std::clamp(component, 0.0f, 1.0f);
  return static_cast<int>(std::lround(c * 255.0f));
}

engine::Color FromBytes(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

struct NamedColor {
  const char* name;
  uint32_t rgba;
};

// Each value is packed as RRGGBBAA. Names must be lower case, since the input is lowered before it
// is compared.
constexpr NamedColor kNamed[] = {
    {"red", 0xff0000ff},       {"cyan", 0x00ffffff},   {"blue", 0x0000ffff},    {"darkblue", 0x0000a0ff},
    {"lightblue", 0xadd8e6ff}, {"purple", 0x800080ff}, {"yellow", 0xffff00ff},  {"lime", 0x00ff00ff},
    {"fuchsia", 0xff00ffff},   {"white", 0xffffffff},  {"silver", 0xc0c0c0ff},  {"grey", 0x808080ff},
    {"gray", 0x808080ff},      {"black", 0x000000ff},  {"orange", 0xffa500ff},  {"brown", 0xa52a2aff},
    {"maroon", 0x800000ff},    {"green", 0x008000ff},  {"olive", 0x808000ff},   {"navy", 0x000080ff},
    {"teal", 0x008080ff},      {"aqua", 0x00ffffff},   {"magenta", 0xff00ffff},
};

}  // namespace

std::string HtmlColor::ToHtmlStringRGBA(const engine::Color& color) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (float component : {color.r, color.g, color.b, color.a}) {
    const int v = Byte(component);
    // High half first: 200 is 12 * 16 + 8 and gives C8.
    out += kDigits[v >> 4];
    out += kDigits[v & 15];
  }
  return out;
}

bool HtmlColor::TryParseHtmlString(const std::string& text, engine::Color& color) {
  if (text.empty()) return false;
  if (text[0] != '#') {
    std::string lower = text;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedColor& named : kNamed)
      if (lower == named.name) {
        color = FromBytes(named.rgba >> 24, (named.rgba >> 16) & 0xff, (named.rgba >> 8) & 0xff, named.rgba & 0xff);
        return true;
      }
    return false;
  }
  const size_t n = text.size() - 1;
  if (n != 3 && n != 4 && n != 6 && n != 8) return false;
  int digits[8] = {};
  for (size_t i = 0; i < n; ++i)
    if ((digits[i] = HexDigit(text[i + 1])) < 0) return false;
  // Alpha starts at 255 and keeps that value when only three components are given, as with 3 or 6
  // digits.
  uint32_t c[4] = {0, 0, 0, 255};
  if (n <= 4) {
    // One digit a component, repeated: "#F80" is "#FF8800".
    for (size_t i = 0; i < n; ++i) c[i] = static_cast<uint32_t>(digits[i] * 17);
  } else {
    for (size_t i = 0; i < n / 2; ++i) c[i] = static_cast<uint32_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
  }
  color = FromBytes(c[0], c[1], c[2], c[3]);
  return true;
}

}  // namespace VeltoInternal
