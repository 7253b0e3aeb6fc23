/*
 * Turns two GLSL sources into one linked program. Each stage is compiled on its own, then both are
 * attached and linked; the first step that fails ends the work and returns the driver's log.
 */
#include "platform/render3d/gl_program.h"

#include <string>

namespace pelko {

namespace {

Result<GLuint> Compile(GLenum stage, std::string_view source) {
  const GLuint shader = glCreateShader(stage);
  const GLchar* text = source.data();
  const auto length = static_cast<GLint>(source.size());
  // The length goes along because a string_view need not end in a null character.
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  std::string log(1024, '\0');
  GLsizei written = 0;
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), &written, log.data());
  // Cuts the buffer to what the driver wrote; a log longer than 1023 characters arrives truncated.
  log.resize(static_cast<std::size_t>(written));
  glDeleteShader(shader);
  return Fail(std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log);
}

}  // namespace

Result<GlProgram> LinkProgram(std::string_view vertexSource, std::string_view fragmentSource) {
  Result<GLuint> vertex = Compile(GL_VERTEX_SHADER, vertexSource);
  if (!vertex) return vertex.failure();
  Result<GLuint> fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  if (!fragment) {
    // The compiled stage is a bare GL name with no owner, so this early return must free it.
    glDeleteShader(*vertex);
    return fragment.failure();
  }
  GlProgram program(glCreateProgram());
  glAttachShader(program.id(), *vertex);
  glAttachShader(program.id(), *fragment);
  glLinkProgram(program.id());
  // GL only marks an attached shader for deletion and frees it with the program, so this covers
  // both outcomes of the link.
  glDeleteShader(*vertex);
  glDeleteShader(*fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program.id(), GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return program;
  std::string log(1024, '\0');
  GLsizei written = 0;
  glGetProgramInfoLog(program.id(), static_cast<GLsizei>(log.size()), &written, log.data());
  log.resize(static_cast<std::size_t>(written));
  return Fail("program link: " + log);
}

}  // namespace pelko
