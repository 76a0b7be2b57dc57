#pragma once
// The gallery: pictures of every authored house at the moments that matter (the menu, play at
// three moments, hiding in the box, spotted, the escape mid drive-off, a bust with the police car,
// the end overview) at each screen size asked for, plus a contact sheet of all of them; and every
// screen of the interface as --screen opens it (screen_NAME.png, with a sheet of its own). It plays
// each house headless in its own world, stages each moment through the game's own input and
// rules, and checks every play picture for bare flat colour.
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace heist::studio {

struct GalleryOptions {
  std::string outDir;
  std::vector<std::pair<int, int>> sizes;  // width, height; empty: 1080x1920
  std::vector<std::string> levels;         // file stems or names; empty: every house
};

/// One picture the gallery took.
struct GalleryShot {
  std::string level, moment, file;
  int width = 0, height = 0;
  double flatShare = 0;     // share of the picture in its most common exact colour
  unsigned flatColour = 0;  // that colour, 0xRRGGBB
  bool play = false;        // a play frame, held to the flat-colour limit
  std::string problem;      // why the moment could not be staged, empty when it was
};

/// Play pictures may show at most this share of one flat colour.
inline constexpr double kMaxFlatShare = 0.10;

/// Takes every picture; false with `error` when the run itself fails (no GL, bad folder).
bool TakeGallery(const GalleryOptions& options, std::vector<GalleryShot>& shots, std::string& error);

/// `heist gallery --out DIR [--size WxH]... [--level NAME]...`: 0 when every picture was taken and
/// every play picture is within the flat-colour limit, 1 when not (each fault listed), 2 on a bad
/// command line.
int RunGallery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace heist::studio
