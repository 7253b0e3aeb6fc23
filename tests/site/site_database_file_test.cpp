// The reference site's database file holds password hashes and e-mail addresses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "site/site_process.h"

namespace pelko::site::testing {
namespace {

TEST(SiteDatabaseFile, TheDatabaseAndItsWalAndShmFilesAreOwnerOnlyUnderAnOpenUmask) {
  const mode_t previous = umask(022);
  SiteProcess site;  // the site inherits the umask; the seed and the demo reader write at once
  umask(previous);
  ASSERT_TRUE(site.Started()) << site.Log();
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const std::string file = site.DatabaseFile().string() + suffix;
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
    EXPECT_EQ(info.st_mode & 077, 0u) << file << " is readable by others";
  }
}

}  // namespace
}  // namespace pelko::site::testing
