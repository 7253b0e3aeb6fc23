/*
 * Runs the camera's start as one routine: wait, switch the camera on, wait again, then poll each
 * frame until the tracker runs or the time is up. Success brings the intro objects in, failure
 * shows an alert, and both close the loader if it is in use. OnDisable puts the camera and both
 * object lists back for the next start.
 */
#include "ar/tracker_start_on_show_section.h"

#include "ar/scene_object_lists.h"
#include "platform/anim/animator.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/store/settings.h"
#include "shell/loader_box.h"
#include "shell/message_box_manager.h"

namespace pelko {

void TrackerStartOnShowSection::OnEnable() {
  if (initOnEnable) Init();
}

void TrackerStartOnShowSection::Init() {
  (void)StartRoutine(InitProcess());
}

void TrackerStartOnShowSection::OnDisable() {
  if (TrackerCamera* camera = trackerBehaviour.Get()) camera->SetEnabled(false);
  SetAllActive(ShowAnimationObjects, false);
  SetAllActive(HideAnimationObjects, true);
  // Hiding the section ends the start routine; its loader must not stay up.
  if (loaderOpen_) CloseLoader();
}

void TrackerStartOnShowSection::OpenLoader() {
  if (LoaderBox* loader = LoaderBox::Instance.Get()) {
    loader->OpenLoaderBox(kLoaderTitle);
    loaderOpen_ = true;
  }
}

void TrackerStartOnShowSection::CloseLoader() {
  loaderOpen_ = false;
  if (LoaderBox* loader = LoaderBox::Instance.Get()) loader->CloseLoaderBox();
}

Routine TrackerStartOnShowSection::InitProcess() {
  if (enableLoader) OpenLoader();
  co_await WaitForSeconds(waitForInit);
  if (TrackerCamera* camera = trackerBehaviour.Get()) camera->SetEnabled(true);
  co_await WaitForSeconds(waitForInit);

  const double timeout =
      Settings::Current().GetDouble("ar.tracker_start_timeout", kDefaultStartTimeout);
  // The limit counts from here, after both waits: with the defaults a failed start is reported
  // about 12 seconds after Init.
  const double giveUpAt = Time::time() + timeout;
  auto started = [this] {
    // The Ref is read anew on each poll, as the camera may go away meanwhile; a missing camera
    // counts as not started and so runs into the timeout.
    TrackerCamera* camera = trackerBehaviour.Get();
    return camera && camera->IsTrackerStarted();
  };
  while (!started() && Time::time() < giveUpAt) co_await NextFrame();

  if (!started()) {
    Log::Warning("The AR tracker did not start within {} s", timeout);
    if (enableLoader) CloseLoader();
    if (MessageBoxManager* box = MessageBoxManager::Instance.Get()) {
      box->ShowAlertMessage(kNoCameraTitle, kNoCameraMessage);
    } else {
      Log::Error("Need MessageBoxManager in the Scene");
    }
    co_return;
  }
  SetAllActive(ShowAnimationObjects, true);
  for (const Ref<GameObject>& each : HideAnimationObjects) {
    if (GameObject* object = each.Get()) {
      if (auto* animator = object->GetComponent<Animator>()) animator->SetTrigger("Hide");
    }
  }
  if (enableLoader) CloseLoader();
}

}  // namespace pelko
