#include "app/cli.h"

// The headless program: no window, no GL; it hands runs that need them to heist-gl.
int main(int argc, char** argv) { return heist::app::Main(argc, argv, nullptr); }
