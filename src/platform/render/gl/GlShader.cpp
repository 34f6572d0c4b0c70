/*
 * Turns GLSL source into a linked GL program, and keeps failures out of the object that holds it.
 * Both stages are compiled, linked and then dropped, and the new program replaces the held one
 * only once linking has succeeded. Building, lookups and destruction all need the GL context to be
 * current.
 */
#include "platform/render/gl/GlShader.h"

#include "platform/core/Log.h"

#include <epoxy/gl.h>

#include <string>

namespace rk {
namespace {

GLuint Compile(const char* pName, GLenum pStage, const char* pSource) {
    const GLuint shader = glCreateShader(pStage);
    glShaderSource(shader, 1, &pSource, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing NUL; at least one byte is kept so that an empty log
    // still gives a valid string.
    std::string message(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, message.data());
    Log::Errorf("render: the {} shader '{}' does not compile: {}",
                pStage == GL_VERTEX_SHADER ? "vertex" : "fragment", pName, message.c_str());
    glDeleteShader(shader);
    return 0;
}

} // namespace

GlShader::~GlShader() {
    if (mProgram != 0) glDeleteProgram(mProgram);
}

bool GlShader::Build(const char* pName, const char* pVertex, const char* pFragment) {
    const GLuint vertex = Compile(pName, GL_VERTEX_SHADER, pVertex);
    // The fragment stage is skipped after a vertex failure, so one failed build logs one message.
    const GLuint fragment = vertex != 0 ? Compile(pName, GL_FRAGMENT_SHADER, pFragment) : 0;
    if (fragment == 0) {
        if (vertex != 0) glDeleteShader(vertex);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked here; GL frees it when the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string message(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, message.data());
        Log::Errorf("render: the shader '{}' does not link: {}", pName, message.c_str());
        glDeleteProgram(program);
        return false;
    }
    // A failed rebuild returns before this point, leaving the earlier program usable.
    if (mProgram != 0) glDeleteProgram(mProgram);
    mProgram = program;
    return true;
}

int GlShader::Uniform(const char* pName) const {
    return mProgram != 0 ? glGetUniformLocation(mProgram, pName) : -1;
}

} // namespace rk
