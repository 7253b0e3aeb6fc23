#pragma once
// Owning holders of GL object names: each deletes its object when it goes, once. Make and
// use them with the shared context current (gl_context.h).
//
//   GlBuffer vertices = GlBuffer::Make();
//   glBindBuffer(GL_ARRAY_BUFFER, vertices.id());

#include <type_traits>
#include <utility>

#include "platform/render3d/gl_api.h"

namespace pelko {

// `Delete` frees one name; `Generate`, where the object kind has one, makes one (Make()).
template <void (*Delete)(GLuint), auto Generate = nullptr>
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

  static GlName Make() requires(!std::is_null_pointer_v<decltype(Generate)>) {
    GLuint id = 0;
    Generate(1, &id);
    return GlName(id);
  }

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
// GL frees names in arrays; a holder frees one.
template <void (*DeleteMany)(GLsizei, const GLuint*)>
void One(GLuint id) {
  DeleteMany(1, &id);
}
}  // namespace gl_delete

using GlBuffer = GlName<gl_delete::One<glDeleteBuffers>, glGenBuffers>;
using GlVertexArray = GlName<gl_delete::One<glDeleteVertexArrays>, glGenVertexArrays>;
using GlTexture = GlName<gl_delete::One<glDeleteTextures>, glGenTextures>;
using GlFramebuffer = GlName<gl_delete::One<glDeleteFramebuffers>, glGenFramebuffers>;
using GlRenderbuffer = GlName<gl_delete::One<glDeleteRenderbuffers>, glGenRenderbuffers>;
using GlProgram = GlName<glDeleteProgram>;

}  // namespace pelko
