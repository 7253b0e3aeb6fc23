/*
 * Opens links against a message box built by hand and checks when the reader is told that one did
 * not open. Each test decides how opening goes, by a program name, a script or a recorder, and
 * then compares the returned result with the box's state and texts. A program that cannot start
 * fails in the call itself, while one that starts and then fails is noticed only on later engine
 * frames.
 */
#include "shell/open_url_with_notice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/native/url_opener.h"
#include "platform/widgets/label.h"
#include "shell/message_box_manager.h"
#include "support/temp_folder.h"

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
  // The handler program is set by a static call and so outlives the test. Without this reset, the
  // next test would inherit the fake opener.
  ~OpenUrlWithNoticeTest() override { UrlOpener::SetHandlerProgram("xdg-open"); }
};

TEST_F(OpenUrlWithNoticeTest, AMachineWithoutAnAddressProgramTellsTheReaderWithTheAddress) {
  UrlOpener::SetHandlerProgram("pelko-test-no-such-opener");
  EXPECT_FALSE(OpenUrlWithNotice("https://example.org/libros").ok());
  EXPECT_EQ(box->currentMessageBoxState, CurrentMessageBoxState::Waiting);
  EXPECT_EQ(box->title->GetText(), "Abrir enlace");
  EXPECT_NE(box->alertContent->GetText().find("https://example.org/libros"), std::string::npos);
}

// An opener that starts and then ends with exit code 3, as xdg-open does on a desktop with
// no handler for the address.
TEST_F(OpenUrlWithNoticeTest, AnOpenerThatFindsNoHandlerIsReportedOnceItEnds) {
  testing::TempFolder temp;
  const std::filesystem::path opener = temp.path() / "opener";
  // The temporary stream closes at the end of this statement, so the script is complete and no
  // longer open for writing when it is run.
  std::ofstream(opener) << "#!/bin/sh\nexit 3\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  UrlOpener::SetHandlerProgram(opener.string());
  // Success here means only that the opener started; its exit code is not known yet.
  ASSERT_TRUE(OpenUrlWithNotice("https://example.org/libros").ok());
  // The handler is a real process: frames run until its end has been heard.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline &&
         box->currentMessageBoxState != CurrentMessageBoxState::Waiting) {
    engine.Step(1 / 60.f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(box->currentMessageBoxState, CurrentMessageBoxState::Waiting);
  EXPECT_EQ(box->title->GetText(), "Abrir enlace");
  EXPECT_NE(box->alertContent->GetText().find("https://example.org/libros"), std::string::npos);
}

TEST_F(OpenUrlWithNoticeTest, ARefusedAddressIsRefusedAloudAndAnOpenedOneSaysNothing) {
  UrlOpener::Recorder recorder;
  EXPECT_FALSE(OpenUrlWithNotice("javascript:alert(1)").ok());
  EXPECT_EQ(box->alertContent->GetText(), "Este enlace no se puede abrir.");
  EXPECT_TRUE(recorder.opened.empty());

  // Answers the box raised by the refusal, which moves its state to No. The last check relies on
  // this, since a new box would set Waiting again.
  box->NoButton();
  ASSERT_TRUE(OpenUrlWithNotice("https://example.org").ok());
  EXPECT_EQ(recorder.opened, (std::vector<std::string>{"https://example.org"}));
  EXPECT_EQ(box->currentMessageBoxState, CurrentMessageBoxState::No) << "no box opened";
}

}  // namespace
}  // namespace pelko
