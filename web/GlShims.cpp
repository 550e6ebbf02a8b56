// The one desktop OpenGL call the renderers use that OpenGL ES 3.0 spells differently.
#include <GLES3/gl3.h>

extern "C" void glDrawBuffer(GLenum buffer) {
    glDrawBuffers(1, &buffer);
}
