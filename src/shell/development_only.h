#pragma once
// Keeps its object for development builds only: unless the setting app.development is
// true, the object hides itself when created, so test panels and their buttons never reach
// a reader.
//
//   scene: {"name": "ToDeveloper", "components": [..., {"type": "DevelopmentOnly"}]}

#include <boost/describe.hpp>

#include "platform/engine/component.h"

namespace pelko {

class DevelopmentOnly : public Behaviour {
 public:
  BOOST_DESCRIBE_CLASS(DevelopmentOnly, (), (), (), ())

 protected:
  void Awake() override;
};

}  // namespace pelko
