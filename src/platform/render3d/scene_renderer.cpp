/*
 * Draws the active cameras into an off-screen framebuffer of the shared GL context and copies the
 * pixels into the caller's memory. Render makes the context current, lets Prepare build the
 * programs and size the buffers, then runs one pass per camera: clear, background, and each
 * visible renderer's sub-meshes. The GL objects live in Gl and are kept from frame to frame. If
 * the context or Prepare fails, failed_ is set and later calls return false at once.
 * RenderToTexture goes through Render and reorders the bytes.
 */
#include "platform/render3d/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/glm_convert.h"
#include "platform/engine/log.h"
#include "platform/render3d/camera.h"
#include "platform/render3d/gl_context.h"
#include "platform/render3d/gl_program.h"
#include "platform/render3d/gpu_cache.h"
#include "platform/render3d/level_of_detail.h"
#include "platform/render3d/light.h"
#include "platform/render3d/lit_program.h"
#include "platform/render3d/mesh_renderer.h"
#include "platform/render3d/view_culling.h"

namespace pelko {

namespace {

// A picture stretched over the view: the camera background.
constexpr const char* kBackgroundVertex = R"(#version 330 core
uniform vec4 uUvRect;  // u0, v0, u1, v1 of the picture shown
out vec2 vUv;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vUv = mix(uUvRect.xy, uUvRect.zw, corner);
  // Rows go out top first: the picture's top row is the first one read back.
  gl_Position = vec4(corner.x * 2.0 - 1.0, corner.y * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kBackgroundFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragment;
void main() { fragment = vec4(texture(uTexture, vUv).rgb, 1.0); }
)";

// Translation times rotation times scale: a point is scaled first, then turned, then moved.
// Another order would let the scale stretch the offset.
glm::mat4 LocalMatrix(const Transform& t) {
  glm::mat4 m = glm::translate(glm::mat4(1), ToGlm(t.localPosition));
  m *= glm::mat4_cast(ToGlm(t.localRotation));
  return glm::scale(m, ToGlm(t.localScale));
}

// Walks up to the root, putting each parent's matrix on the left so that it acts after the child's
// own.
glm::mat4 WorldMatrix(const Transform& t) {
  glm::mat4 m = LocalMatrix(t);
  for (const Transform* up = t.parent(); up; up = up->parent()) m = LocalMatrix(*up) * m;
  return m;
}

// The world is left-handed (z forward); GL looks down -z. The y flip makes row 0 of the
// read-back picture its top row, as the screen framebuffer keeps them.
glm::mat4 ViewProjection(const Camera& camera, float aspect) {
  const Transform& t = camera.transform();
  const glm::mat4 cameraPose =
      glm::translate(glm::mat4(1), ToGlm(t.position())) * glm::mat4_cast(ToGlm(t.rotation()));
  // The pose is built from position and rotation without scale, so a scaled camera object does not
  // stretch the picture. Its inverse gives z-forward camera space, and the z flip turns that into
  // GL's.
  const glm::mat4 view = glm::scale(glm::mat4(1), {1, 1, -1}) * glm::inverse(cameraPose);
  // A near plane of 0 would give every point the same depth, and near equal to far would divide by
  // zero. With both at 0.3, the far plane becomes 0.301.
  const glm::mat4 projection = glm::perspective(
      glm::radians(camera.fieldOfView), aspect, std::max(camera.nearClipPlane, 1e-4f),
      std::max(camera.farClipPlane, camera.nearClipPlane + 1e-3f));
  return glm::scale(glm::mat4(1), {1, -1, 1}) * projection * view;
}

// How big the object's box shows to the camera, for its level of detail.
LodView LodViewOf(const Camera& camera, const glm::mat4& model, const Bounds& box, int height) {
  // The columns are the model's axes after transformation, so the longest one is the largest
  // stretch. A scale of (1, 2, 3) gives 3, and a 2 x 2 x 2 box then gets a radius of 3 * 3.46 / 2,
  // about 5.2.
  const glm::mat3 linear(model);
  const float scale =
      std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
  const glm::vec3 centre = glm::vec3(model * glm::vec4(ToGlm(box.center()), 1));
  const float radius = scale * glm::length(ToGlm(box.size())) / 2;
  const Transform& eye = camera.transform();
  // Distance along the viewing direction, not straight to the eye. Once the radius is taken off,
  // nearestDepth can be zero or negative when the camera is close to the box or inside it.
  const float depth = glm::dot(centre - ToGlm(eye.position()), ToGlm(eye.forward()));
  return {.worldScale = scale,
          .nearestDepth = depth - radius,
          .pixelsPerUnitAtUnitDepth =
              static_cast<float>(height) / (2 * std::tan(glm::radians(camera.fieldOfView) / 2))};
}

// The part of a picture that covers a view of another aspect, centred (v from the top).
glm::vec4 CoverRect(float pictureAspect, float viewAspect) {
  // A wider picture loses its sides: aspect 2 in a view of aspect 1 shows half the width, u from
  // 0.25 to 0.75.
  if (pictureAspect > viewAspect) {
    const float shown = viewAspect / pictureAspect;
    return {(1 - shown) / 2, 0, (1 + shown) / 2, 1};
  }
  // A taller picture loses its top and bottom: aspect 1 in a view of aspect 2 shows v from 0.25 to
  // 0.75. Equal aspects also come here and give the whole picture.
  const float shown = pictureAspect / viewAspect;
  return {0, (1 - shown) / 2, 1, (1 + shown) / 2};
}

glm::vec4 ToVec4(Color c) {
  return {c.r, c.g, c.b, c.a};
}

// The GL switches that vary from draw to draw, set only when they change.
class DrawState {
 public:
  // Brings GL into line with the fields' starting values. Switch and SetMirrored skip calls that
  // match the fields, so a state left by the previous camera's pass would otherwise stay on
  // unnoticed. While this object is in use, these switches must be changed through it alone.
  DrawState() {
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glFrontFace(kFront);
  }
  void SetBlended(bool on) { Switch(GL_BLEND, blended_, on); }
  void SetCulled(bool on) { Switch(GL_CULL_FACE, culled_, on); }
  // A mirroring model matrix turns the faces' winding round.
  void SetMirrored(bool on) {
    if (on == mirrored_) return;
    mirrored_ = on;
    glFrontFace(on ? (kFront == GL_CW ? GL_CCW : GL_CW) : kFront);
  }

 private:
  // Front faces wind this way on the screen once the view's mirror and the picture's row
  // flip (ViewProjection) have both turned them.
  static constexpr GLenum kFront = GL_CCW;
  static void Switch(GLenum capability, bool& current, bool on) {
    if (on == current) return;
    current = on;
    on ? glEnable(capability) : glDisable(capability);
  }
  bool blended_ = false;
  bool culled_ = false;
  bool mirrored_ = false;
};

}  // namespace

// Owns the GL objects of the renderer, so it has to be destroyed while the shared context is
// current.
struct SceneRenderer::Gl {
  // Indexed by LitVariant::index(); Prepare fills all four lit and textured combinations.
  std::array<LitProgram, LitVariant::kCount> lit;
  GlProgram background;
  GlVertexArray emptyVertexArray;  // the background quad needs no vertex data
  GlFramebuffer framebuffer;
  GlRenderbuffer color;
  GlRenderbuffer depth;
  // Size that color and depth were last allocated for. Render rejects sizes of 0, so the first
  // Prepare always allocates.
  int width = 0;
  int height = 0;
  GpuCache cache;
  GLint backgroundUvRect = -1;
};

// Defined here because the header only declares Gl, and the unique_ptr needs the full type to
// destroy it.
SceneRenderer::SceneRenderer() = default;

// Deleting GL objects acts on whichever context is current, so the shared one is made current
// before gl_ goes. A renderer that never got as far as building gl_ does not ask for a context.
SceneRenderer::~SceneRenderer() {
  if (gl_) {
    if (Result<GlContext*> context = GlContext::Shared(); context) {
      if (GlContext::Scope current = (*context)->Use(); current) gl_.reset();
    }
  }
}

bool SceneRenderer::HasWork() {
  return !Camera::allCameras().empty();
}

// Needs the shared context to be current. The programs and the framebuffer object are made once,
// the colour and depth storage again whenever the size changes. On success the framebuffer is
// bound and the viewport covers it.
Status SceneRenderer::Prepare(int width, int height) {
  if (!gl_) {
    // Built in a local and moved into gl_ only when every program has linked, so gl_ is either
    // null or complete.
    auto gl = std::make_unique<Gl>();
    for (const bool lit : {false, true}) {
      for (const bool textured : {false, true}) {
        const LitVariant variant{.lit = lit, .textured = textured};
        Result<LitProgram> program = MakeLitProgram(variant);
        if (!program) return program.failure();
        gl->lit[variant.index()] = std::move(*program);
      }
    }
    Result<GlProgram> background = LinkProgram(kBackgroundVertex, kBackgroundFragment);
    if (!background) return background.failure();
    gl->background = std::move(*background);
    gl->backgroundUvRect = glGetUniformLocation(gl->background.id(), "uUvRect");
    gl->emptyVertexArray = GlVertexArray::Make();
    gl->framebuffer = GlFramebuffer::Make();
    gl_ = std::move(gl);
  }
  if (gl_->width != width || gl_->height != height) {
    gl_->color = GlRenderbuffer::Make();
    glBindRenderbuffer(GL_RENDERBUFFER, gl_->color.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl_->depth = GlRenderbuffer::Make();
    glBindRenderbuffer(GL_RENDERBUFFER, gl_->depth.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    // The framebuffer still refers to the old renderbuffers, so the new pair has to be attached
    // while it is bound. The new size is recorded only after the completeness check.
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->framebuffer.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              gl_->color.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              gl_->depth.id());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      return Fail("3D framebuffer of " + std::to_string(width) + " x " + std::to_string(height) +
                  " is incomplete");
    }
    gl_->width = width;
    gl_->height = height;
  }
  // Binding and viewport are context state that other GL code may have changed, so they are set
  // even when the size is the same.
  glBindFramebuffer(GL_FRAMEBUFFER, gl_->framebuffer.id());
  glViewport(0, 0, width, height);
  return Ok();
}

// On false the destination is left untouched and the statistics are zero. A GL failure is logged
// once, because failed_ turns away later calls before they reach the log.
bool SceneRenderer::Render(int width, int height, std::uint8_t* destination, std::size_t stride) {
  stats_ = {};
  const std::vector<Camera*> cameras = Camera::allCameras();
  if (cameras.empty() || failed_ || width <= 0 || height <= 0) return false;
  Result<GlContext*> context = GlContext::Shared();
  if (!context) {
    Log::Error("3D drawing is off: {}", context.error());
    failed_ = true;
    return false;
  }
  // Current until this frame's picture is read back; the window's context comes back then.
  const GlContext::Scope current = (*context)->Use();
  // A scope that could not make the context current is turned into a Status, so both kinds of
  // failure share the exit below and Prepare never runs without a context.
  const Status ready = current ? Prepare(width, height) : Status(Fail(current.error()));
  if (!ready) {
    Log::Error("3D drawing is off: {}", ready.error());
    failed_ = true;
    return false;
  }
  Gl& gl = *gl_;
  gl.cache.BeginFrame();
  const float aspect = static_cast<float>(width) / static_cast<float>(height);

  // glClear obeys the colour mask, and the camera loop of the previous frame ended with alpha
  // writes off.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // An opaque black base for cameras whose clear flags leave the colour alone.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glCullFace(GL_BACK);

  // With no light the light colour is zero and the ambient is full white; the direction falls back
  // to a unit vector.
  const Light* light = Light::Current();
  const glm::vec3 lightDirection =
      light ? glm::normalize(ToGlm(light->transform().forward())) : glm::vec3(0, 0, 1);
  const glm::vec3 lightColor =
      light ? glm::vec3(light->color.r, light->color.g, light->color.b) * light->intensity
            : glm::vec3(0);
  const glm::vec3 ambient =
      light ? glm::vec3(light->ambientColor.r, light->ambientColor.g, light->ambientColor.b)
            : glm::vec3(1);

  // All cameras share one framebuffer, so a later one draws over the earlier. SolidColor wipes
  // colour and depth, Depth keeps the colour so far, and any other flag clears nothing.
  for (Camera* camera : cameras) {
    ++stats_.cameras;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (camera->clearFlags == CameraClearFlags::SolidColor) {
      const Color c = camera->backgroundColor;
      glClearColor(c.r, c.g, c.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      if (const TexturePtr& picture = camera->backgroundTexture;
          picture && picture->width() > 0 && picture->height() > 0) {
        // With the depth test off nothing is written to the depth buffer either, so the background
        // cannot hide objects. Blending and culling may still be on from the previous camera's
        // DrawState.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(gl.background.id());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gl.cache.TextureFor(picture));
        const glm::vec4 uv = CoverRect(
            static_cast<float>(picture->width()) / static_cast<float>(picture->height()), aspect);
        glUniform4f(gl.backgroundUvRect, uv.x, uv.y, uv.z, uv.w);
        glBindVertexArray(gl.emptyVertexArray.id());
        // The shader takes its corners from the vertex ids 0 to 3: (0,0), (1,0), (0,1), (1,1).
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      }
    } else if (camera->clearFlags == CameraClearFlags::Depth) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    // The read-back picture is opaque whatever the materials' alpha.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    const glm::mat4 viewProjection = ViewProjection(*camera, aspect);
    // Each program gets this pass's light when it is first used in it.
    std::array<bool, LitVariant::kCount> lightSet{};
    // Program bound in this pass. It starts as null because the background may have bound its own.
    const LitProgram* program = nullptr;
    // Binds the program for a variant unless it is already bound. Uniform values stay with their
    // program, so the light is sent once per program and camera, not once per draw.
    const auto use = [&](LitVariant variant) {
      const LitProgram& wanted = gl.lit[variant.index()];
      if (program == &wanted) return;
      program = &wanted;
      glUseProgram(wanted.program.id());
      if (lightSet[variant.index()]) return;
      lightSet[variant.index()] = true;
      glUniform3fv(wanted.lightDirection, 1, glm::value_ptr(lightDirection));
      glUniform3fv(wanted.lightColor, 1, glm::value_ptr(lightColor));
      glUniform3fv(wanted.ambient, 1, glm::value_ptr(ambient));
      glUniform1i(wanted.texture, 0);
    };
    // Blending and culling change only between draws that need them otherwise: on the
    // software rasteriser every blended or two-sided pixel costs.
    DrawState state;
    for (MeshRenderer* renderer : MeshRenderer::allRenderers()) {
      const int layer = renderer->gameObject().layer;
      // The range check keeps the shift inside the 32-bit mask. Layer 5 tests the bit with value
      // 32.
      if (layer < 0 || layer > 31 || !(camera->cullingMask & (1 << layer))) continue;
      const MeshPtr mesh = renderer->DrawnMesh();
      // An empty material list must stop here: the material lookup below uses size() - 1, which
      // would wrap.
      if (!mesh || mesh->triangles.empty() || renderer->materials.empty()) continue;
      const GpuMesh& gpuMesh = gl.cache.MeshFor(mesh);
      const glm::mat4 model = WorldMatrix(renderer->transform());
      const glm::mat4 modelViewProjection = viewProjection * model;
      if (OutsideView(modelViewProjection, gpuMesh.bounds)) {
        ++stats_.culled;
        continue;
      }
      const std::vector<SubMesh> parts = mesh->DrawnSubMeshes();
      // Level 0 is the full mesh; level n is coarser[n - 1].
      std::size_t level = levelsOfDetail
                              ? LevelOfDetail(gpuMesh.coarserErrors,
                                              LodViewOf(*camera, model, gpuMesh.bounds, height))
                              : 0;
      // Sub-meshes edited without MarkChanged no longer match the levels made from them.
      if (level > 0 && gpuMesh.coarser[level - 1].parts.size() != parts.size()) level = 0;
      const bool lit = !mesh->normals.empty();
      // The inverse transpose keeps normals perpendicular under uneven scale: a model scaled by
      // (2, 1, 1) scales its normals by (0.5, 1, 1).
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
      // One or three negative scale factors mirror the object; two cancel out, as (-1, -1, 1) has
      // determinant 1.
      state.SetMirrored(glm::determinant(glm::mat3(model)) < 0);
      glBindVertexArray(gpuMesh.vertexArray.id());
      const LitProgram* matricesSetFor = nullptr;
      for (std::size_t i = 0; i < parts.size(); ++i) {
        const SubMesh part = level == 0 ? parts[i] : gpuMesh.coarser[level - 1].parts[i];
        // A range in the full mesh is cut at the end of its indices: first 30 and count 12 in a
        // list of 36 ends at 36 and draws two triangles.
        const std::uint32_t end =
            level == 0 ? std::min<std::uint32_t>(part.firstIndex + part.indexCount,
                                                 static_cast<std::uint32_t>(mesh->triangles.size()))
                       : part.firstIndex + part.indexCount;
        // Also catches a part that starts past the end, where the subtraction below would go
        // wrong.
        if (end <= part.firstIndex) continue;
        // Parts beyond the last material share it: three parts with two materials use 0, 1 and 1.
        const Material& material = renderer->materials[std::min(i, renderer->materials.size() - 1)];
        const glm::vec4 color = ToVec4(material.baseColor) * ToVec4(material.color);
        const bool textured = material.mainTexture && material.mainTexture->width() > 0;
        use({.lit = lit, .textured = textured});
        // The object's matrices, once for each program it is drawn with.
        if (program != matricesSetFor) {
          matricesSetFor = program;
          glUniformMatrix4fv(program->modelViewProjection, 1, GL_FALSE,
                             glm::value_ptr(modelViewProjection));
          if (lit) {
            glUniformMatrix3fv(program->normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
          }
        }
        glUniform4fv(program->color, 1, glm::value_ptr(color));
        // Decided by the texture's format, not its pixels, so an RGBA32 picture is blended even if
        // all of it is opaque.
        state.SetBlended(color.a < 1 ||
                         (textured && material.mainTexture->format() == PixelFormat::RGBA32));
        state.SetCulled(!material.doubleSided);
        if (textured) {
          glActiveTexture(GL_TEXTURE0);
          glBindTexture(GL_TEXTURE_2D, gl.cache.TextureFor(material.mainTexture));
        }
        // With an index buffer bound, the last argument is a byte offset: index 30 starts at byte
        // 120.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(end - part.firstIndex), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(part.firstIndex * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
        if (level > 0) ++stats_.coarserDraws;
        stats_.triangles += (end - part.firstIndex) / 3;
      }
    }
  }
  // Index buffer bindings are stored in the bound vertex array, so it is released before other
  // code binds one.
  glBindVertexArray(0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // GL counts the row length in pixels, so a stride of 2048 bytes becomes 512. The stride has to
  // be a multiple of 4.
  glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(stride / 4));
  // This format and type pair yields 0xAARRGGBB words. The call returns once the pixels are in
  // destination, so the context can be released afterwards.
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, destination);
  // The row length is context state and would skew other read-backs if it stayed.
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  return true;
}

TexturePtr SceneRenderer::RenderToTexture(int width, int height) {
  std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width) *
                                 static_cast<std::size_t>(height) * 4);
  if (!Render(width, height, bgra.data(), static_cast<std::size_t>(width) * 4)) return nullptr;
  auto texture = std::make_shared<Texture>(width, height, PixelFormat::RGBA32);
  std::uint8_t* out = texture->pixels().data();
  // Swaps blue and red and forces alpha: bytes 10, 20, 30, x become 30, 20, 10, 255.
  for (std::size_t i = 0; i < bgra.size(); i += 4) {
    out[i] = bgra[i + 2];
    out[i + 1] = bgra[i + 1];
    out[i + 2] = bgra[i];
    out[i + 3] = 255;
  }
  return texture;
}

}  // namespace pelko
