#pragma once
// Shows a model under its object: the model's node tree is built as its child when it
// wakes (scenes set the model before that), or when it starts for one set by code after it
// woke. Once: a copy of an object that already holds the tree keeps the copied tree.
//
//   {"name": "Book", "components": [
//     {"type": "ModelInstance", "fields": {"model": "models/book"}}]}
//   // later: book.Find("book/Cover") is a node of the model

#include "platform/engine/component.h"
#include "platform/render3d/model_asset.h"

namespace pelko {

class ModelInstance : public Behaviour {
 public:
  ModelPtr model;
  // The built tree's root, once built.
  [[nodiscard]] GameObject* modelRoot() const;

  BOOST_DESCRIBE_CLASS(ModelInstance, (), (model), (), ())

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Build();
};

// Marks the root object of a built model tree.
class ModelRoot : public Component {
 public:
  BOOST_DESCRIBE_CLASS(ModelRoot, (), (), (), ())
};

}  // namespace pelko
