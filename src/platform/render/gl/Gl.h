#pragma once

// The GL entry points and the shader dialect. On the desktop they are linked from the
// system's GL library (GLVND dispatches them to whichever context is current, GLX in a
// window or EGL headless); in the browser from emscripten's WebGL2 library, which is
// OpenGL ES 3.0. The renderer keeps to what both have, so only the header and the shaders'
// first lines differ. Included only by the backends' own files.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

namespace herd::gl {

#if defined(__EMSCRIPTEN__)
inline constexpr const char* kShaderHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

}  // namespace herd::gl
