#pragma once
// The OpenGL 3.3 core entry points, called directly: glvnd's libOpenGL exports them and
// dispatches to the current (EGL) context.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
