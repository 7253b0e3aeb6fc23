#include "shell/open_url_with_notice.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/native/url_opener.h"
#include "platform/widgets/label.h"
#include "shell/message_box_manager.h"

namespace pelko {
namespace {

struct OpenUrlWithNoticeTest : ::testing::Test {
  Engine engine;
  MessageBoxManager* box = nullptr;

  OpenUrlWithNoticeTest() {
    GameObject& root = GameObject::Create("MessageBox");
    box = &root.AddComponent<MessageBoxManager>();
    box->messageBox = &GameObject::Create("Panel", &root);
    box->title = &GameObject::Create("Title", &root).AddComponent<Label>();
    box->alertContent = &GameObject::Create("Text", &root).AddComponent<Label>();
    engine.Step(1 / 60.f);
  }
  ~OpenUrlWithNoticeTest() override { UrlOpener::SetHandlerProgram("xdg-open"); }
};

TEST_F(OpenUrlWithNoticeTest, AMachineWithoutAnAddressProgramTellsTheReaderWithTheAddress) {
  UrlOpener::SetHandlerProgram("pelko-test-no-such-opener");
  EXPECT_FALSE(OpenUrlWithNotice("https://example.org/libros").ok());
  EXPECT_EQ(box->currentMessageBoxState, CurrentMessageBoxState::Waiting);
  EXPECT_EQ(box->title->GetText(), "Abrir enlace");
  EXPECT_NE(box->alertContent->GetText().find("https://example.org/libros"), std::string::npos);
}

TEST_F(OpenUrlWithNoticeTest, ARefusedAddressIsRefusedAloudAndAnOpenedOneSaysNothing) {
  UrlOpener::Recorder recorder;
  EXPECT_FALSE(OpenUrlWithNotice("javascript:alert(1)").ok());
  EXPECT_EQ(box->alertContent->GetText(), "Este enlace no se puede abrir.");
  EXPECT_TRUE(recorder.opened.empty());

  box->NoButton();
  ASSERT_TRUE(OpenUrlWithNotice("https://example.org").ok());
  EXPECT_EQ(recorder.opened, (std::vector<std::string>{"https://example.org"}));
  EXPECT_EQ(box->currentMessageBoxState, CurrentMessageBoxState::No) << "no box opened";
}

}  // namespace
}  // namespace pelko
