// Checks the content the page packs, as a start of the game would, and leaves the mark of a pass
// in a folder the page packs beside it, so that a phone's start skips the houses' checks. Built by
// the browser build from the same sources as the page and run under node at build time.
//
// usage: node heist_content_mark.js CONTENT_DIR MARK_DIR
#include <cstdio>
#include <iostream>

#include "content/level_validator.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: heist_content_mark CONTENT_DIR MARK_DIR\n");
    return 1;
  }
  // Content with faults gets no mark: the page then checks at start and shows what is wrong.
  if (RunValidateLevels(argv[1], std::cout, std::cerr, argv[2]) != 0)
    std::fprintf(stderr, "heist: the content has faults: the page carries no check mark\n");
  return 0;
}
