// The site stops cleanly on a signal however early it comes: tests stop it the moment it
// has printed its address, before its listen loop may have begun.

#include <gtest/gtest.h>

#include "site/site_process.h"

namespace pelko::site::testing {
namespace {

TEST(SiteStop, ASignalRightAfterTheAddressIsPrintedStillEndsTheSite) {
  SiteOptions unseeded;
  unseeded.seed = false;
  for (int run = 0; run < 50; ++run) {
    SiteProcess site(unseeded);
    ASSERT_TRUE(site.Started()) << site.Log();
    EXPECT_EQ(site.Stop(), 0) << "run " << run << ": " << site.Log();
  }
}

}  // namespace
}  // namespace pelko::site::testing
