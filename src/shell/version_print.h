#pragma once
// Appends the app's version to a label when started: "Versión" becomes "Versión 1.4.2".
// Without `versionText` it takes the label on its own object.
//
//   auto& print = footer.AddComponent<VersionPrint>();   // footer also has a Label

#include <boost/describe.hpp>

#include "platform/engine/engine.h"
#include "platform/widgets/label.h"

namespace pelko {

class VersionPrint : public Behaviour {
 public:
  Ref<Label> versionText;

  BOOST_DESCRIBE_CLASS(VersionPrint, (), (versionText), (), ())

 protected:
  void Start() override;
};

}  // namespace pelko
