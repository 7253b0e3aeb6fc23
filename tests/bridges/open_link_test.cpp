/*
 * Checks how a link component turns its fields into web, telephone, chat and mail addresses and
 * when it hands them to the system. With a message box in the scene the link asks first and opens
 * on yes; without one it opens at once. The recorder collects the addresses instead of opening
 * them. Each test creates its objects and then runs one engine step before it uses the link.
 */
#include "bridges/open_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/native/url_opener.h"
#include "platform/store/settings.h"
#include "platform/widgets/button.h"
#include "platform/widgets/label.h"
#include "shell/message_box_manager.h"

namespace pelko {
namespace {

struct OpenLinkTest : ::testing::Test {
  Engine engine;
  UrlOpener::Recorder opener;
  MessageBoxManager* box = nullptr;

  OpenLinkTest() {
    Settings settings(Settings::FixedEnvironment({}));
    settings.Set("links.whatsapp_base_url", "https://chat.example/");
    Settings::SetCurrent(std::move(settings));
  }

  // Kept out of the constructor because the tests without a box depend on its absence.
  void AddMessageBox() {
    GameObject& root = GameObject::Create("MessageBox");
    box = &root.AddComponent<MessageBoxManager>();
    box->messageBox = &GameObject::Create("Panel", &root);
    box->title = &GameObject::Create("Title", &root).AddComponent<Label>();
    box->alertContent = &GameObject::Create("Text", &root).AddComponent<Label>();
  }

  // The link asks by default when a box is there; a test that wants to open directly with a box
  // present would have to switch that off.
  OpenLink& MakeLink() {
    GameObject& object = GameObject::Create("Link");
    object.AddComponent<Button>();
    OpenLink& link = object.AddComponent<OpenLink>();
    link.currentUrl = "https://example.org/page";
    link.phoneCallNumber = "555 1234";
    link.phoneNumber = "+54 9 11 2345";
    link.email = "ayuda@example.org";
    return link;
  }
};

// Holds a pointer to a member function, so the same steps can be run over the four ways of
// opening.
struct KindCase {
  void (OpenLink::*open)();
  std::string address;
};
// The call keeps the blank in its number, while the chat address loses blanks and plus sign: "+54
// 9 11 2345" becomes 549112345.
const std::vector<KindCase> kKinds = {
    {&OpenLink::OpenURL, "https://example.org/page"},
    {&OpenLink::OpenPhoneCall, "tel:555 1234"},
    {&OpenLink::OpenWhatsapp, "https://chat.example/send?phone=549112345"},
    {&OpenLink::OpenEmail, "mailto:ayuda@example.org"},
};

TEST_F(OpenLinkTest, EveryKindOpensAtOnceWithoutAMessageBox) {
  OpenLink& link = MakeLink();
  engine.Step(1 / 60.f);
  for (const KindCase& kind : kKinds) {
    (link.*kind.open)();
    ASSERT_FALSE(opener.opened.empty());
    EXPECT_EQ(opener.opened.back(), kind.address);
  }
  EXPECT_EQ(opener.opened.size(), kKinds.size());
}

TEST_F(OpenLinkTest, EveryKindAsksFirstOpensOnlyOnYesAndAsksAgainAfterNo) {
  AddMessageBox();
  OpenLink& link = MakeLink();
  link.alertBoxPhoneCall = "¿Llamar?";
  engine.Step(1 / 60.f);
  for (const KindCase& kind : kKinds) {
    (link.*kind.open)();
    EXPECT_EQ(box->title->GetText(), "Notificación");
    // Addresses opened for earlier kinds stay in the list, so only the last entry can tell whether
    // this kind opened too soon.
    EXPECT_TRUE(opener.opened.empty() || opener.opened.back() != kind.address);
    box->NoButton();
    (link.*kind.open)();  // the first answer's handler is gone: this asks again
    EXPECT_EQ(box->currentMessageBoxState, CurrentMessageBoxState::Waiting);
    // If the handler from the refused question were still attached, this yes would open the
    // address twice and the count after the loop would exceed four.
    box->YesButton();
    ASSERT_FALSE(opener.opened.empty());
    EXPECT_EQ(opener.opened.back(), kind.address);
  }
  EXPECT_EQ(opener.opened.size(), kKinds.size()) << "each yes opened exactly once";
  link.OpenPhoneCall();
  EXPECT_EQ(box->alertContent->GetText(), "¿Llamar?");
  box->YesButton();
  link.OpenURL();
  EXPECT_EQ(box->alertContent->GetText(),
            "<b>Notificación</b> \n\n Se minimizará la aplicación para visualizar contenido "
            "externo a la App.");
  // The address is read when the answer comes, not when the question is put, so the new one opens.
  link.SetURL("https://example.org/other");  // changed while the question waits
  box->YesButton();
  EXPECT_EQ(opener.opened.back(), "https://example.org/other");
}

TEST_F(OpenLinkTest, LinkDestroyedWhileItsQuestionWaitsIsNotCalledWithTheAnswer) {
  AddMessageBox();
  OpenLink& link = MakeLink();
  engine.Step(1 / 60.f);
  link.OpenURL();
  Destroy(link.gameObject());
  engine.Step(1 / 60.f);
  // A handler left behind would call into a destroyed link, so the callback has to be empty once
  // the frame after the destruction has run.
  EXPECT_TRUE(box->OnTwoOptionsMessageCallback.empty());
  box->YesButton();
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(OpenLinkTest, ButtonIsWiredToTheFirstEnabledKindOnly) {
  OpenLink& link = MakeLink();
  link.useAlertBox = false;
  // Two kinds are switched on but one press opens one address, the web page. The second link has
  // no kind switched on, and its press opens nothing.
  link.useUrl = true;
  link.useEmail = true;
  OpenLink& none = MakeLink();
  none.useAlertBox = false;
  engine.Step(1 / 60.f);
  link.thisButton->Press();
  none.thisButton->Press();
  EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.org/page"}));
}

TEST_F(OpenLinkTest, MissingBoxIsWarnedAboutAndRefusedAddressesAreLogged) {
  Log::Capture log;
  OpenLink& link = MakeLink();
  engine.Step(1 / 60.f);
  EXPECT_TRUE(log.Contains(
      "For Open Links Popup to external source you need the module MessageBoxManager in the "
      "Scene."));
  // Each address is refused without being opened, including the one with no scheme at all.
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "sms:123", "noscheme"}) {
    link.SetURL(refused);
    link.OpenURL();
  }
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_TRUE(log.Contains("Refused to open an address with scheme 'file'"));

  // These settings hold no chat address, so the link logs the missing key and opens nothing.
  Settings::SetCurrent(Settings(Settings::FixedEnvironment({})));
  link.OpenWhatsapp();
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_TRUE(log.Contains("links.whatsapp_base_url is not set"));
}

TEST(OpenLinkNumbers, WhatsappNumberLosesBlanksAndPlusSigns) {
  // Only blanks, tabs among them, and plus signs are removed; the hyphen stays.
  EXPECT_EQ(OpenLink::WhatsappNumberFixer("+54 9 11 2345-67"), "549112345-67");
  EXPECT_EQ(OpenLink::WhatsappNumberFixer(" + 1\t2 "), "12");
  EXPECT_EQ(OpenLink::WhatsappNumberFixer(""), "");
}

}  // namespace
}  // namespace pelko
