#pragma once
// The GL 3.3 core entry points: Debian's libGL exports them all, so no loader is needed.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
