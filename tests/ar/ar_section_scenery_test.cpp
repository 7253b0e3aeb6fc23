/*
 * Checks that ARSectionScenery keeps two lists of objects in opposite states, following whether
 * its section is really visible, be it hidden itself or through its parent.
 */
#include "ar/ar_section_scenery.h"

#include <gtest/gtest.h>

namespace pelko {
namespace {

TEST(ARSectionScenery, SceneryShowsOnlyWhileTheSectionDoesWhicheverWayItIsHidden) {
  Engine engine;
  GameObject& backdrop = GameObject::Create("Backdrop");
  GameObject& cameraRig = GameObject::Create("CameraRig");
  cameraRig.SetActive(false);
  GameObject& body = GameObject::Create("Body");
  GameObject& section = GameObject::Create("Section", &body);
  section.SetActive(false);
  auto& scenery = section.AddComponent<ARSectionScenery>();
  scenery.shownWithSection = {&cameraRig};
  scenery.hiddenWithSection = {&backdrop};
  engine.StepFrames(1);
  EXPECT_FALSE(cameraRig.activeSelf());
  EXPECT_TRUE(backdrop.activeSelf());

  section.SetActive(true);
  // No frame is stepped between a switch and its checks, so the lists have to change within
  // SetActive itself.
  EXPECT_TRUE(cameraRig.activeSelf());
  EXPECT_FALSE(backdrop.activeSelf());
  // The whole body going (the start screen after a sign-out) counts as the section going.
  body.SetActive(false);
  EXPECT_FALSE(cameraRig.activeSelf());
  EXPECT_TRUE(backdrop.activeSelf());
  // The section's own flag stayed on while its parent was off, so bringing the parent back is
  // enough.
  body.SetActive(true);
  EXPECT_TRUE(cameraRig.activeSelf());
  section.SetActive(false);
  EXPECT_FALSE(cameraRig.activeSelf());
  EXPECT_TRUE(backdrop.activeSelf());
}

}  // namespace
}  // namespace pelko
