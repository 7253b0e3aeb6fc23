#pragma once
// What a 3D object looks like: a MeshFilter holds its mesh, a MeshRenderer draws it with
// its materials (sub-mesh i with material i; the last material serves the rest). A
// SkinnedMeshRenderer holds its own mesh and bones and draws the mesh in its bind pose.
//
// A material's picture is baseColor × color × mainTexture, lit by the scene light.
// `color` is the run-time tint (white leaves the base colour as it is): behaviours set it
// for hit flashes and the like. Materials are values: each copy of an object gets its own,
// so tinting one copy leaves the others alone.
//
// Scene files:
//   {"type": "MeshFilter", "fields": {"mesh": "primitives/cube"}},
//   {"type": "MeshRenderer", "fields": {"materials": [
//       {"baseColor": {"r": 1, "g": 0.8, "b": 0.2, "a": 1}, "mainTexture": "images/wood"}]}}

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/media/texture.h"
#include "platform/render3d/mesh.h"

namespace pelko {

struct Material {
  std::string name;
  Color baseColor;
  TexturePtr mainTexture;
  Color color;               // tint, white by default
  bool doubleSided = false;  // false: faces turned away from the camera are not drawn
};
BOOST_DESCRIBE_STRUCT(Material, (), (name, baseColor, mainTexture, color, doubleSided))

class MeshFilter : public Component {
 public:
  MeshPtr mesh;
  BOOST_DESCRIBE_CLASS(MeshFilter, (), (mesh), (), ())
};

class MeshRenderer : public Behaviour {
 public:
  std::vector<Material> materials{Material{}};

  // The mesh drawn: the MeshFilter's on the same object.
  [[nodiscard]] virtual MeshPtr DrawnMesh() const;
  // Renderers that are on (enabled, object active), in the order they came on.
  [[nodiscard]] static const std::vector<MeshRenderer*>& allRenderers();

  BOOST_DESCRIBE_CLASS(MeshRenderer, (), (materials), (), ())

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  MeshPtr sharedMesh;
  std::vector<Ref<Transform>> bones;
  Ref<Transform> rootBone;

  [[nodiscard]] MeshPtr DrawnMesh() const override { return sharedMesh; }

  BOOST_DESCRIBE_CLASS(SkinnedMeshRenderer, (MeshRenderer), (sharedMesh, bones, rootBone), (), ())
};

}  // namespace pelko
