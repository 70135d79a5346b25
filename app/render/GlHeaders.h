#pragma once
// The GL entry points and the shading language the renderer writes its shaders in. The build picks the
// platform: the desktop has GL 3.3 core (Debian's libGL exports every entry point, so no loader is needed),
// the browser has WebGL 2, whose shaders are GLSL ES 3.00 and must say how precise a float is. Every shader
// of app/render is written without a version line and compiled after glslHeader().
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace pw {

// The first lines of every shader of this build (version, and the default precision where one is needed).
inline const char* glslHeader() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    return "#version 330 core\n";
#endif
}

// The version line alone, as Dear ImGui's GL backend takes it.
inline const char* glslVersionLine() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es";
#else
    return "#version 330 core";
#endif
}

}  // namespace pw
