// heist-font-atlas DIR: bakes the glyph atlas into DIR at build time, beside the programs, so that a
// first launch draws its first frame without baking it (app/render/font.cpp reads it from there).
#include <cstdio>
#include <cstdlib>

#include "app/render/font.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: heist-font-atlas DIR\n");
    return 2;
  }
  ::setenv("HEIST_CACHE_DIR", argv[1], 1);
  heist::render::FontAtlas atlas;
  std::string error;
  // Without the fonts here the game bakes at its first start instead: not a build failure.
  if (!atlas.LoadDefault(error)) std::fprintf(stderr, "heist-font-atlas: no atlas baked: %s\n", error.c_str());
  return 0;
}
