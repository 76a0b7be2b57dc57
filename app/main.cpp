#include "app/cli.h"

int main(int argc, char** argv) { return heist::app::Main(argc, argv); }
