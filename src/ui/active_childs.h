#pragma once
// Reveals an object's children one after another each time it is shown: every child is
// hidden, then after `initOn` seconds the first shows, and each next one `enableEvery`
// seconds after the one before, in child order.

#include <boost/describe.hpp>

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

 private:
  RoutineHandle reveal_;
};

}  // namespace pelko
