// Natively the font rasteriser comes from Debian's libstb; the browser build compiles it in.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
