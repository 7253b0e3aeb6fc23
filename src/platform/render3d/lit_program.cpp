/*
 * Builds the shader program for one combination of lighting and texturing. Both stages come from
 * shared source text whose optional parts are switched by preprocessor defines; the linked program
 * is returned with its uniform locations already looked up. Light is worked out per vertex and
 * interpolated across the triangle.
 */
#include "platform/render3d/lit_program.h"

#include <string>

#include "platform/render3d/gl_program.h"

namespace pelko {

namespace {

// The model-view-projection product comes worked out: per vertex it would cost a whole
// matrix product more.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModelViewProjection;
#ifdef LIT
uniform mat3 uNormalMatrix;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec3 vLight;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
#ifdef LIT
  float facing = max(dot(normalize(uNormalMatrix * aNormal), -uLightDirection), 0.0);
  vLight = uAmbient + uLightColor * facing;
#endif
#ifdef TEXTURED
  // Textures are stored top row first; texture coordinates start at the bottom.
  vUv = vec2(aUv.x, 1.0 - aUv.y);
#endif
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}
)";

// The inputs sit under the same defines as the vertex outputs, so the stages fit only when built
// for the same variant. Light scales the colour but leaves alpha alone.
constexpr const char* kFragment = R"(
#ifdef LIT
in vec3 vLight;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
uniform vec4 uColor;
out vec4 fragment;
void main() {
  vec4 color = uColor;
#ifdef TEXTURED
  color *= texture(uTexture, vUv);
#endif
#ifdef LIT
  color.rgb *= vLight;
#endif
  fragment = color;
}
)";

std::string WithDefines(LitVariant variant, const char* body) {
  // GLSL wants the version line before everything else, so it is put here and the shader bodies
  // carry none.
  std::string source = "#version 330 core\n";
  if (variant.lit) source += "#define LIT\n";
  if (variant.textured) source += "#define TEXTURED\n";
  return source + body;
}

}  // namespace

Result<LitProgram> MakeLitProgram(LitVariant variant) {
  Result<GlProgram> linked =
      LinkProgram(WithDefines(variant, kVertex), WithDefines(variant, kFragment));
  if (!linked) return linked.failure();
  LitProgram made;
  made.program = std::move(*linked);
  const GLuint p = made.program.id();
  // A uniform the variant lacks, such as uTexture without texturing, gets location -1, which
  // glUniform calls silently ignore.
  made.modelViewProjection = glGetUniformLocation(p, "uModelViewProjection");
  made.normalMatrix = glGetUniformLocation(p, "uNormalMatrix");
  made.color = glGetUniformLocation(p, "uColor");
  made.texture = glGetUniformLocation(p, "uTexture");
  made.lightDirection = glGetUniformLocation(p, "uLightDirection");
  made.lightColor = glGetUniformLocation(p, "uLightColor");
  made.ambient = glGetUniformLocation(p, "uAmbient");
  return made;
}

}  // namespace pelko
