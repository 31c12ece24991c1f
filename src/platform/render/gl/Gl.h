#pragma once

// The GL entry points, linked from the system's GL library (GLVND dispatches them
// to whichever context is current, GLX in a window or EGL headless). Included only
// by the backend's own files.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
