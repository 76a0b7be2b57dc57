#pragma once
// The one place the renderer reaches OpenGL ES 2: the same calls exist in WebGL 1, so the browser
// build compiles this code unchanged. Nothing beyond ES 2 core (and GLSL 100) is used.
#include <GLES2/gl2.h>
