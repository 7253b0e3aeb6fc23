#pragma once
// The programs that draw meshes: diffuse light from one direction plus ambient, worked out
// per vertex, times the material's colour and picture. One program for each mix of lit
// (the mesh has normals) and textured (the material has a picture), each compiled without
// the others' code: a software rasteriser runs both sides of a branch on every pixel, so a
// uniform switch would cost every draw the texture fetch and the lighting.
//
//   Result<LitProgram> program = MakeLitProgram({.lit = true, .textured = true});
//   glUseProgram(program->program.id());
//   glUniformMatrix4fv(program->modelViewProjection, 1, GL_FALSE, ...);
//
// Context current; frame-loop thread only.

#include <array>
#include <cstddef>

#include "platform/engine/result.h"
#include "platform/render3d/gl_handles.h"

namespace pelko {

struct LitVariant {
  bool lit = false;
  bool textured = false;
  [[nodiscard]] std::size_t index() const { return (lit ? 2u : 0u) + (textured ? 1u : 0u); }
  static constexpr std::size_t kCount = 4;
};

struct LitProgram {
  GlProgram program;
  // -1 where the variant has no such uniform (unlit: no light; untextured: no picture).
  GLint modelViewProjection = -1;
  GLint normalMatrix = -1;
  GLint color = -1;
  GLint texture = -1;
  GLint lightDirection = -1;
  GLint lightColor = -1;
  GLint ambient = -1;
};

[[nodiscard]] Result<LitProgram> MakeLitProgram(LitVariant variant);

}  // namespace pelko
