// tours/social.tour and tours/contact.tour through the built program, against a real
// pelko-site playing the test identity providers (and trusting no unverified token sign-in)
// and a real mail server: Google and Facebook sign-ins with the tour as the browser, then
// the contact form mailing support.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/mailed_code.h"
#include "pelko_program.h"
#include "site/site_process.h"
#include "support/mail_sink.h"
#include "support/temp_folder.h"

namespace pelko {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The provider tables go after the base settings because a TOML table runs until the next header,
// so anything appended later would land in the last one. The two client ids must stay the same as
// those in WriteAppSettings, or site and app would disagree about who is asking. The single test
// user is the identity both sign-ins lead to.
std::string SiteWithProviders() {
  return site::testing::TestSettings(false) +
         "[identity]\ngoogle_client_id = \"google-tour\"\nfacebook_app_id = \"facebook-tour\"\n"
         "[identity.test_user]\nid = \"4207\"\nemail = \"ana.social@pelko.example\"\n"
         "first_name = \"Ana\"\nlast_name = \"Social\"\n";
}

// The app's settings for the site, its providers and the mail server, with folders of its own.
void WriteAppSettings(const fs::path& file, const std::string& site, const testing::MailSink& mail,
                      const fs::path& folders) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the program is started to read it. Values are written into the quotes as they are, so a
  // path or password must hold no quote or backslash. The port alone is unquoted, which makes it a
  // TOML number.
  std::ofstream(file) << "[site]\nbase_url = \"" << site << "\"\n"
                      << "user_token = \"" << site::testing::kTestSiteToken << "\"\n"
                      << "[smtp]\nhost = \"localhost\"\nport = " << mail.port() << "\n"
                      << "user = \"" << mail.user() << "\"\npassword = \"" << mail.password()
                      << "\"\nsender = \"pelko@pelko.example\"\nca_file = \"" << mail.caFile()
                      << "\"\n[support]\nmailbox = \"soporte@pelko.example\"\n"
                      << "[folders]\nconfig = \"" << (folders / "config").string() << "\"\n"
                      << "persistent_data = \"" << (folders / "data").string() << "\"\n"
                      << "temporary = \"" << (folders / "cache").string() << "\"\n"
                      << "[secrets]\nbackend = \"file\"\n"
                      << "[auth.google]\nclient_id = \"google-tour\"\n"
                      << "authorization_url = \"" << site << "/oauth/google/authorize\"\n"
                      << "token_url = \"" << site << "/oauth/google/token\"\n"
                      << "keys_url = \"" << site << "/oauth/google/certs\"\n"
                      << "issuer = \"" << site << "/oauth/google\"\n"
                      << "[auth.facebook]\nclient_id = \"facebook-tour\"\n"
                      << "authorization_url = \"" << site << "/oauth/facebook/dialog\"\n"
                      << "token_url = \"" << site << "/oauth/facebook/access_token\"\n"
                      << "graph_url = \"" << site << "/oauth/facebook\"\n";
}

// The settings travel in a file named by --settings, not in environment variables. The tour is a
// bare file name under tours/, and the caller judges the exit code and output.
testing::PelkoRun PlayTour(const fs::path& settings, const char* tour, const fs::path& out) {
  return testing::RunPelko({"--headless", "--settings", settings.string(), "--scene",
                            PELKO_SOURCE_DIR "/scenes/startup.json", "--tour",
                            std::string(PELKO_SOURCE_DIR "/tours/") + tour, "--out", out.string()});
}

TEST(SocialTour, GoogleAndFacebookSignInsThroughTheTestProvidersThenLogOut) {
  // The site starts first because its address goes into the app's settings, and the mail sink has
  // to exist before its port, user and certificate file can be written there. All of them live
  // until the end of the test, so they outlast the run.
  site::testing::SiteProcess site(
      {.settings = SiteWithProviders(), .seed = true, .environment = {}});
  ASSERT_TRUE(site.Started()) << site.Log();
  testing::MailSink mail;
  testing::TempFolder temp;
  const fs::path settings = temp.path() / "pelko.toml";
  WriteAppSettings(settings, site.Url(), mail, temp.path());
  testing::PelkoRun run = PlayTour(settings, "social.tour", temp.path() / "captures");
  // Either side can be the cause of a failed sign-in, so the message carries both the app's output
  // and the site's log.
  ASSERT_EQ(run.exitCode, 0) << run.output << site.Log();
  // The tour browsed to the providers; the site made one account for the verified e-mail.
  EXPECT_THAT(run.output, HasSubstr("/oauth/google/authorize?"));
  EXPECT_THAT(run.output, HasSubstr("/oauth/facebook/dialog?"));
  // A provider hands its authorization code back in the query of the redirect address. Logging
  // that address whole would leave the code in the output.
  EXPECT_THAT(run.output, Not(HasSubstr("code=")));
  EXPECT_THAT(site.Log(), HasSubstr("token-provider sign-in created user"));
  for (const char* name : {"social_02_google_main_menu.png", "social_04_facebook_account.png"}) {
    // file_size throws when the picture is missing, which also fails the test. The lower bound
    // turns away an empty or truncated capture.
    EXPECT_GT(fs::file_size(temp.path() / "captures" / name), 10'000u) << name;
  }
}

TEST(SocialTour, TheSiteRefusesAProviderSignInItCannotVerify) {
  site::testing::SiteProcess site(
      {.settings = SiteWithProviders(), .seed = true, .environment = {}});
  ASSERT_TRUE(site.Started()) << site.Log();
  // No app runs here: the request goes straight to the site, so the refusal has to come from the
  // site itself.
  httplib::Client client = site.Client();
  for (const char* flag : {"useGoogleAuth", "useFacebookAuth"}) {
    SCOPED_TRACE(flag);
    // The body is built anew on each pass with all flags at 0, so that exactly one provider is
    // claimed at a time. Built outside the loop, it would still carry the Google flag on the
    // Facebook pass.
    boost::json::object body{{"email", "lectora@pelko.example"},
                             {"userName", "G-1"},
                             {"firstName", "Mala"},
                             {"lastName", ""},
                             {"avatarImage", ""},
                             {"tokenId", "made-up"},
                             {"useGoogleAuth", 0},
                             {"useFacebookAuth", 0},
                             {"useQuorvelSignInAuth", 0}};
    body[flag] = 1;
    auto answer =
        site::testing::PostJson(client, "/wp-json/PelkoRestApi/v1/SignInUsingTokenProvider", body);
    // An empty answer means that the request never completed, so this has to hold before status
    // and body are read.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 403);
    EXPECT_THAT(answer->body, HasSubstr("pelko_invalid_provider_token"));
    // The status alone would not show that the refusal carries no session, so the body is searched
    // for a token too.
    EXPECT_THAT(answer->body, Not(HasSubstr("accesstoken")));
  }
}

TEST(ContactTour, TheFormMailsSupportWithTheReadersTextEscaped) {
  site::testing::SiteProcess site;
  ASSERT_TRUE(site.Started()) << site.Log();
  testing::MailSink mail;
  testing::TempFolder temp;
  const fs::path settings = temp.path() / "pelko.toml";
  WriteAppSettings(settings, site.Url(), mail, temp.path());
  testing::PelkoRun run = PlayTour(settings, "contact.tour", temp.path() / "captures");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // This must stop the test on a wrong count, since both messages are read by index below.
  ASSERT_EQ(mail.Messages().size(), 2u);
  // Quoted-printable writes each byte outside ASCII as =XX, so ¿ travels as =C2=BF, and it may
  // break long lines. The texts below would not be found in the raw message.
  const std::string first = DecodeQuotedPrintable(mail.Messages()[0]);
  EXPECT_THAT(first, HasSubstr("X-Envelope-To: soporte@pelko.example"));
  EXPECT_THAT(first, HasSubstr("Subject: Pelko Virtual: Contact Us"));
  // The angle brackets and ampersand have to arrive as entities, so that a mail reader shows <el
  // dragón> as words and does not take it for a tag.
  EXPECT_THAT(first, HasSubstr("¿Sale otro libro? Me encantó &lt;el dragón&gt; &amp; su isla."));
  EXPECT_THAT(DecodeQuotedPrintable(mail.Messages()[1]),
              HasSubstr("Gracias por los libros de realidad aumentada."));
}

}  // namespace
}  // namespace pelko
