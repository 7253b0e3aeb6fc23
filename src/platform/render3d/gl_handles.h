#pragma once
// Owning holders of GL object names: each deletes its object when it goes, once. Make and
// use them with the shared context current (gl_context.h).
//
//   GlBuffer vertices = GlBuffer::Make();
//   glBindBuffer(GL_ARRAY_BUFFER, vertices.id());

#include <utility>

#include "platform/render3d/gl_api.h"

namespace pelko {

template <void (*Delete)(GLuint)>
class GlName {
 public:
  GlName() = default;
  explicit GlName(GLuint id) : id_(id) {}
  ~GlName() { Reset(); }
  GlName(GlName&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  GlName& operator=(GlName&& other) noexcept {
    if (this != &other) {
      Reset();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;

  [[nodiscard]] GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void Reset() {
    if (id_) Delete(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

namespace gl_delete {
inline void Buffer(GLuint id) {
  glDeleteBuffers(1, &id);
}
inline void VertexArray(GLuint id) {
  glDeleteVertexArrays(1, &id);
}
inline void Texture(GLuint id) {
  glDeleteTextures(1, &id);
}
inline void Framebuffer(GLuint id) {
  glDeleteFramebuffers(1, &id);
}
inline void Renderbuffer(GLuint id) {
  glDeleteRenderbuffers(1, &id);
}
inline void Program(GLuint id) {
  glDeleteProgram(id);
}
}  // namespace gl_delete

struct GlBuffer : GlName<gl_delete::Buffer> {
  using GlName::GlName;
  static GlBuffer Make() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return GlBuffer(id);
  }
};
struct GlVertexArray : GlName<gl_delete::VertexArray> {
  using GlName::GlName;
  static GlVertexArray Make() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return GlVertexArray(id);
  }
};
struct GlTexture : GlName<gl_delete::Texture> {
  using GlName::GlName;
  static GlTexture Make() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return GlTexture(id);
  }
};
struct GlFramebuffer : GlName<gl_delete::Framebuffer> {
  using GlName::GlName;
  static GlFramebuffer Make() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return GlFramebuffer(id);
  }
};
struct GlRenderbuffer : GlName<gl_delete::Renderbuffer> {
  using GlName::GlName;
  static GlRenderbuffer Make() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return GlRenderbuffer(id);
  }
};
struct GlProgram : GlName<gl_delete::Program> {
  using GlName::GlName;
};

}  // namespace pelko
