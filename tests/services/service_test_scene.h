#pragma once
// The shell pieces the service managers talk to, for their tests: a message box with its
// title and text labels (answered with Yes()/No()), an optional loader box, and helpers
// that step the engine while real sockets do their work.
//
//   Engine engine;
//   ServiceScene scene;
//   auto& service = scene.Add<ServiceManager>("Service");
//   service.StartService(server.Url("/posts"), true);
//   ASSERT_TRUE(scene.RunUntil([&] { return service.currentServiceState == ...; }));

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/widgets/label.h"
#include "services/service_manager.h"
#include "shell/loader_box.h"
#include "shell/message_box_manager.h"

namespace pelko::testing {

class ServiceScene {
 public:
  explicit ServiceScene(Engine& engine, bool withLoader = true) : engine_(engine) {
    box = &GameObject::Create("MessageBox").AddComponent<MessageBoxManager>();
    box->messageBox = &GameObject::Create("Panel", &box->gameObject());
    box->title = &GameObject::Create("Title", box->messageBox.Get()).AddComponent<Label>();
    box->alertContent = &GameObject::Create("Text", box->messageBox.Get()).AddComponent<Label>();
    box->noButton = &GameObject::Create("No", box->messageBox.Get());
    if (withLoader) {
      loader = &GameObject::Create("Loader").AddComponent<LoaderBox>();
      loader->loaderBox = &GameObject::Create("Overlay", &loader->gameObject());
      loader->title = &GameObject::Create("Title", loader->loaderBox.Get()).AddComponent<Label>();
    }
    engine_.Step(Engine::kDefaultStep);
  }

  template <typename T>
  T& Add(std::string name) {
    T& added = GameObject::Create(std::move(name)).AddComponent<T>();
    engine_.Step(Engine::kDefaultStep);  // its Start
    return added;
  }

  [[nodiscard]] bool BoxOpen() const {
    return box->currentMessageBoxState == CurrentMessageBoxState::Waiting;
  }
  [[nodiscard]] std::string BoxTitle() const { return box->title->GetText(); }
  [[nodiscard]] std::string BoxText() const { return box->alertContent->GetText(); }
  [[nodiscard]] bool BoxAsks() const { return box->noButton->activeSelf(); }

  // Steps frames until `done` holds; between frames the runner's sockets get up to a
  // millisecond, so a real server's answer arrives while the fixed-step clock runs.
  bool RunUntil(ServiceManager& service, const std::function<bool()>& done,
                double maxSeconds = 120) {
    return engine_.RunUntil(
        [&] {
          service.httpClient().Wait(std::chrono::milliseconds(1));
          return done();
        },
        maxSeconds);
  }

  // Holds the clock while a request of the runner travels: steps frames (up to
  // `maxSeconds` of the clock) until one is in flight, then waits in real time (up to
  // `limit`) until its answer has been handled, so the answer lands at the same point of the
  // clock however loaded the machine is. False when no request left or none came back.
  bool AnswerArrives(ServiceManager& service, double maxSeconds = 10,
                     std::chrono::seconds limit = std::chrono::seconds(30)) {
    HttpClient& client = service.httpClient();
    if (!engine_.RunUntil([&] { return client.PendingCount() > 0; }, maxSeconds)) return false;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (client.PendingCount() > 0) {
      if (std::chrono::steady_clock::now() > end) return false;
      client.Wait(std::chrono::milliseconds(5));
      client.Poll();
    }
    return true;
  }

  // Holds the clock while the mail thread talks to the server (a real exchange takes real
  // time); false when it has not finished within `limit`.
  static bool WaitForMail(const ServiceManager& service,
                          std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (service.mailSendPending()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  MessageBoxManager* box = nullptr;
  LoaderBox* loader = nullptr;

 private:
  Engine& engine_;
};

}  // namespace pelko::testing
