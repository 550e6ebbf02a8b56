/*
 * Resolves the OpenGL functions listed in Gl.h at run time and turns shader source into linked
 * programs. Load has to succeed with a context current before BuildProgram is called, because
 * Compile and BuildProgram call through the pointers it fills. BuildProgram runs Compile once per
 * stage, then links, and each failure path deletes the objects made so far and returns 0.
 */
#include "app/gl/Gl.h"

#include <SDL2/SDL_video.h>

namespace gl {

bool Load(std::string& missing) {
    missing.clear();
#define DESKTOP_GL_LOAD(type, name)                                   \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) missing += (missing.empty() ? "gl" : ", gl") + std::string(#name);
    DESKTOP_GL_FUNCTIONS(DESKTOP_GL_LOAD)
#undef DESKTOP_GL_LOAD
    return missing.empty();
}

static GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint s = CreateShader(type);
#ifdef __EMSCRIPTEN__
    // WebGL2 speaks OpenGL ES 3.0 shaders: the same code under another version line.
    std::string es = source;
    // The 18 characters replaced are exactly this version line with its newline. Source that
    // begins in another way is passed on unchanged.
    if (es.starts_with("#version 330 core\n"))
        es.replace(0, 18,
                   "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
                   "sampler2DShadow;\n");
    // `es` is declared at function scope, so this pointer stays valid until ShaderSource has
    // copied the text.
    source = es.c_str();
#endif
    ShaderSource(s, 1, &source, nullptr);
    CompileShader(s);
    GLint ok = 0;
    GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        GetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        DeleteShader(s);
        return 0;
    }
    return s;
}

GLuint BuildProgram(const char* vertex, const char* fragment, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vertex, error);
    // A failed vertex stage ends here, so `error` keeps its log and the fragment stage is not
    // tried.
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!f) {
        DeleteShader(v);
        return 0;
    }
    GLuint p = CreateProgram();
    AttachShader(p, v);
    AttachShader(p, f);
    LinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it once the program goes, so no shader
    // handles need keeping.
    DeleteShader(v);
    DeleteShader(f);
    GLint ok = 0;
    GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        GetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader program does not link: ") + log;
        DeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace gl
