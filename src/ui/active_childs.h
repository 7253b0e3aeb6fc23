#pragma once
// Reveals an object's children one after another each time it is shown: every shown child
// is hidden, then after `initOn` seconds the first shows, and each next one `enableEvery`
// seconds after the one before, in child order. A child that was hidden before stays hidden;
// hiding the object mid-reveal shows the children still waiting.

#include <boost/describe.hpp>
#include <vector>

#include "platform/engine/engine.h"

namespace pelko {

class ActiveChilds : public Behaviour {
 public:
  float initOn = 1.5f;
  float enableEvery = 0.25f;

  Routine Init();

  BOOST_DESCRIBE_CLASS(ActiveChilds, (), (initOn, enableEvery), (), ())

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  RoutineHandle reveal_;
  std::vector<Ref<GameObject>> waiting_;
};

}  // namespace pelko
