#include "app/cli.h"
#include "app/graphics.h"

// The program with the window and the offscreen pictures.
int main(int argc, char** argv) { return heist::app::Main(argc, argv, &heist::app::GlGraphics()); }
