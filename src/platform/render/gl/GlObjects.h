#pragma once

#include <string>
#include <utility>

#include "platform/render/gl/Gl.h"

namespace herd::gl {

// Owns one GL object name and deletes it with its deleter; movable, not copyable.
// Every GL object must die while its context is still current.
template <void (*Delete)(GLuint)>
class Owned {
public:
    Owned() = default;
    explicit Owned(GLuint id) : id_(id) {}
    ~Owned() { Reset(); }
    Owned(Owned&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            Reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    GLuint Id() const { return id_; }
    void Reset() {
        if (id_) Delete(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

void DeleteBuffer(GLuint id);
void DeleteVertexArray(GLuint id);
void DeleteTexture(GLuint id);
void DeleteFramebuffer(GLuint id);
void DeleteProgram(GLuint id);

using Buffer = Owned<DeleteBuffer>;
using VertexArray = Owned<DeleteVertexArray>;
using Texture = Owned<DeleteTexture>;
using Framebuffer = Owned<DeleteFramebuffer>;
using Program = Owned<DeleteProgram>;

Buffer MakeBuffer();
VertexArray MakeVertexArray();
Texture MakeTexture();
Framebuffer MakeFramebuffer();

// Compiles and links a program from vertex and fragment sources written for the
// GLES 3.0 subset (the version line is added here). Empty with `error` on failure.
Program BuildProgram(const char* name, const std::string& vertex, const std::string& fragment, std::string& error);

}  // namespace herd::gl
