#pragma once
// The busy overlay shown while a long operation runs (sign-in, payments, token requests).
// Optional: callers check LoaderBox::Instance before using it.
//
//   if (LoaderBox* loader = LoaderBox::Instance.Get()) loader->OpenLoaderBox("Cargando");
//   ...
//   if (LoaderBox* loader = LoaderBox::Instance.Get()) loader->CloseLoaderBox();

#include <boost/describe.hpp>
#include <string>

#include "shell/manager_singleton.h"

namespace pelko {

class Animator;
class Label;

enum class CurrentLoaderBoxState { Off = 0, Loading = 1, Complete = 2, Fail = 3 };
BOOST_DESCRIBE_ENUM(CurrentLoaderBoxState, Off, Loading, Complete, Fail)

enum class CurrentLoaderBoxType { OnlyAlert = 0 };
BOOST_DESCRIBE_ENUM(CurrentLoaderBoxType, OnlyAlert)

class LoaderBox : public Manager<LoaderBox> {
 public:
  CurrentLoaderBoxState currentLoaderBoxState = CurrentLoaderBoxState::Off;
  CurrentLoaderBoxType currentLoaderBoxType = CurrentLoaderBoxType::OnlyAlert;
  Ref<Animator> contentAnimator;
  Ref<GameObject> loaderBox;
  Ref<Label> title;

  void OpenLoaderBox(const std::string& titleText);
  // Hides the overlay through its "Hide" animation; code never hides the object itself.
  void CloseLoaderBox();

 protected:
  void Start() override;

 public:
  BOOST_DESCRIBE_CLASS(LoaderBox, (),
                       (dontDestroyOnLoad, contentAnimator, loaderBox, title, OpenLoaderBox,
                        CloseLoaderBox),
                       (), ())
};

}  // namespace pelko
