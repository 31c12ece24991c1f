/*
 * Creates and deletes GL objects and builds shader programs from source. Each Make function
 * generates one id and hands it to its typed wrapper, and each Delete function releases one id.
 * BuildProgram compiles both stages, links them and reports failure through the error string and
 * an empty Program. All of it needs a current GL context.
 */
#include "platform/render/gl/GlObjects.h"

#include <vector>

namespace herd::gl {

void DeleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
void DeleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void DeleteTexture(GLuint id) { glDeleteTextures(1, &id); }
void DeleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
void DeleteProgram(GLuint id) { glDeleteProgram(id); }

Buffer MakeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return Buffer(id);
}

VertexArray MakeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArray(id);
}

Texture MakeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return Texture(id);
}

Framebuffer MakeFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return Framebuffer(id);
}

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so an empty log still gives a terminated string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    // The header goes in front because GLSL wants #version before any other code; sources passed
    // in must not carry their own.
    std::string full = std::string(kShaderHeader) + source;
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Program BuildProgram(const char* name, const std::string& vertex, const std::string& fragment, std::string& error) {
    std::string problem;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, problem);
    // Skipped when the vertex stage failed, so `problem` keeps that stage's log.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, problem) : 0;
    if (!vs || !fs) {
        // Compile has already deleted a shader that failed, so only a good vertex shader can be
        // left over here.
        if (vs) glDeleteShader(vs);
        error = std::string("RENDER: shader ") + name + " does not compile: " + problem;
        return Program();
    }
    Program program(glCreateProgram());
    glAttachShader(program.Id(), vs);
    glAttachShader(program.Id(), fs);
    glLinkProgram(program.Id());
    // GL only marks an attached shader for deletion and frees it once the program lets go, so this
    // is right even before the link status is read.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program.Id(), GL_LINK_STATUS, &ok);
    if (!ok) {
        // The log is read while `program` still holds the id.
        error = std::string("RENDER: shader ") + name + " does not link: " + InfoLog(program.Id(), true);
        return Program();
    }
    return program;
}

}  // namespace herd::gl
