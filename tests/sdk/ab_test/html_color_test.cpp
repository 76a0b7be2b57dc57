// Colours as remote texts: "#RRGGBBAA" out, the HTML forms in, and what does not parse.
#include "sdk/ab_test/html_color.h"

#include <gtest/gtest.h>

using engine::Color;
using VeltoInternal::HtmlColor;

namespace {

// Each channel is limited to 0..1, scaled to 0..255 and rounded: 0.2 gives 51, written "33". The
// text has no leading "#".
TEST(HtmlColorWrite, EightUpperCaseDigitsRoundedAndClamped) {
  struct Case {
    Color color;
    const char* text;
  };
  const Case cases[] = {
      {Color(1, 1, 1, 1), "FFFFFFFF"},
      {Color(0, 0, 0, 0), "00000000"},
      {Color(1, 0, 0, 0.5f), "FF000080"},  // 127.5 rounds up
      {Color(0.2f, 0.4f, 0.6f, 0.8f), "336699CC"},
      {Color(-1, 2, 0.5f, 1), "00FF80FF"},  // out of range: clamped
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlColor::ToHtmlStringRGBA(c.color), c.text) << c.text;
}

TEST(HtmlColorRead, EveryByteReadsBackAsWritten) {
  for (int v = 0; v < 256; ++v) {
    // The channels run differently so that swapped ones show: for v = 40 the bytes are 40, 215, 40
    // and 24. As 7 is odd, v * 7 % 256 also takes every byte value once, so alpha is covered in
    // full.
    const Color written(v / 255.0f, (255 - v) / 255.0f, v / 255.0f, (v * 7 % 256) / 255.0f);
    Color read;
    // The reader needs the "#" that the writer leaves out, so it is added here.
    ASSERT_TRUE(HtmlColor::TryParseHtmlString("#" + HtmlColor::ToHtmlStringRGBA(written), read)) << v;
    EXPECT_EQ(read, written) << v;
  }
}

TEST(HtmlColorRead, AcceptedForms) {
  struct Case {
    const char* text;
    Color expected;
  };
  // Short forms double each digit: in "#F80" the 8 becomes 88, which is 136. Colour names match in
  // any case.
  const Case cases[] = {
      {"#FF000080", Color(1, 0, 0, 128 / 255.0f)},
      {"#ff000080", Color(1, 0, 0, 128 / 255.0f)},
      {"#00FF00", Color(0, 1, 0, 1)},  // no alpha: opaque
      {"#F80", Color(1, 136 / 255.0f, 0, 1)},
      {"#F808", Color(1, 136 / 255.0f, 0, 136 / 255.0f)},
      {"red", Color(1, 0, 0, 1)},
      {"Magenta", Color(1, 0, 1, 1)},
      {"grey", Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1)},
  };
  for (const Case& c : cases) {
    Color read;
    ASSERT_TRUE(HtmlColor::TryParseHtmlString(c.text, read)) << c.text;
    EXPECT_EQ(read, c.expected) << c.text;
  }
}

TEST(HtmlColorRead, MalformedTextIsRefusedAndLeavesTheColourAlone) {
  // Refused are digit counts other than 3, 4, 6 and 8, a missing "#", signs, spaces, and texts
  // that suit other setting types, such as "60".
  const char* cases[] = {"",          "#",         "#12",       "#12345",     "#1234567",   "#FF0000FF00",
                         "FF0000FF",  "#GG0000FF", "#FF0000F ", " #FF0000FF", "#FF0000FF ", "#-F0000FF",
                         "#+F0000FF", "rouge",     "60",        "true",       "#FF 000FF"};
  for (const char* text : cases) {
    Color read(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FALSE(HtmlColor::TryParseHtmlString(text, read)) << '"' << text << '"';
    EXPECT_EQ(read, Color(0.1f, 0.2f, 0.3f, 0.4f)) << text;
  }
}

}  // namespace
