#pragma once
// The site's HTTP server: httplib's request handling behind a front door of our own, so that
// slow or greedy clients cannot lock the others out.
//
// - A connection waits in a waiting room (one poll thread, no worker) until its request head
//   has fully arrived; a head that takes longer than `headerTimeout` drops the connection.
//   Trickling a header line every few seconds therefore costs the site a socket, not a thread.
// - Only complete heads reach the worker pool. A request's body and the answer must be over
//   within `requestTimeout` of that moment.
// - Each client address may hold at most `connectionsPerAddress` connections; more are
//   answered 429 and closed at once.
// - Kept-alive connections go back to the waiting room between requests.
//
//   GuardedServer http;
//   http.Post("/x", handler);
//   http.Start(limits);            // before listening
//   http.listen_after_bind();      // until stop()
//   http.Shutdown();               // drops parked connections, joins the workers

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "site_limits.h"

namespace pelko::site {

// One accepted client socket and what has been read from it but not parsed yet.
struct GuardedConnection {
  int fd = -1;
  std::string address;
  int port = 0;
  std::string pending;
  std::chrono::steady_clock::time_point deadline;
  bool betweenRequests = false;  // kept alive, no byte of the next request yet
  std::size_t served = 0;
};

class GuardedServer : public httplib::Server {
 public:
  GuardedServer();
  ~GuardedServer() override;

  void Start(const ConnectionLimits& limits);
  void Shutdown();

 private:
  using Connection = std::unique_ptr<GuardedConnection>;

  bool process_and_close_socket(socket_t sock) override;
  void Park(Connection connection);
  void WaitingRoom();
  void Worker();
  void Serve(GuardedConnection& connection);
  void Drop(Connection connection);
  void Wake();

  ConnectionLimits limits;
  int wakePipe[2] = {-1, -1};
  std::mutex mutex;
  std::condition_variable work;
  bool stopping = false;
  std::vector<Connection> parked;  // guarded by mutex
  std::deque<Connection> ready;    // heads complete, waiting for a worker
  std::map<std::string, int> perAddress;
  std::thread waitingRoom;
  std::vector<std::thread> workers;
};

}  // namespace pelko::site
