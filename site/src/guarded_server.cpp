/*
 * Carries an accepted socket through admission, a wait for its request head, one request on a
 * worker, and then back to waiting or to its end. A connection has one owner at a time: it moves
 * as a unique_ptr between `parked`, `ready` and the thread handling it. `mutex` guards both lists,
 * the counts per address and `stopping`; it is not recursive, so Park and Drop must be called
 * without it. An admitted connection has to end in Drop, which gives its place back to the
 * address.
 */
#include "guarded_server.h"

#include <fcntl.h>
#include <poll.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "connection_stream.h"

namespace pelko::site {

namespace {

using Clock = std::chrono::steady_clock;

// A head longer than this goes to a worker as it is; httplib refuses it there.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;
constexpr std::chrono::milliseconds kWriteTimeout{5'000};

// The accept loop runs each new connection inline: admitting and parking it is quick.
class InlineQueue : public httplib::TaskQueue {
 public:
  // Runs the job on the thread that queued it, so shutdown has no waiting jobs to finish.
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

// CRLF CRLF does not contain two adjacent line feeds, so both forms are searched. Scanning the
// whole buffer also finds a blank line split over two reads.
bool HeadComplete(const std::string& bytes) {
  return bytes.find("\r\n\r\n") != std::string::npos || bytes.find("\n\n") != std::string::npos;
}

void CloseSocket(int fd) {
  shutdown(fd, SHUT_RDWR);
  close(fd);
}

// WordPress's shape for a refusal; the client gets it before the connection closes.
void RefuseBusy(int fd) {
  static const std::string body =
      R"({"code":"pelko_too_many_connections","message":"Too many connections from this )"
      R"(address.","data":{"status":429}})";
  // Sent in one attempt that cannot block, because the accept loop runs this inline; a failed send
  // is ignored as the socket closes anyway.
  const std::string answer =
      "HTTP/1.1 429 Too Many Requests\r\nContent-Type: application/json; charset=UTF-8\r\n"
      "Retry-After: 5\r\nConnection: close\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  (void)!send(fd, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  CloseSocket(fd);
}

// Reads what the socket has now; false when the peer is gone.
bool ReadAvailable(GuardedConnection& connection) {
  char buffer[8192];
  for (;;) {
    const ssize_t n = recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      connection.pending.append(buffer, static_cast<std::size_t>(n));
      // Bounds the loop for a fast sender, since the waiting room reads under the mutex. The last
      // read may overshoot: 65,535 bytes plus 8,192 make 73,727.
      if (connection.pending.size() >= kMaxHeadBytes) return true;
      continue;
    }
    if (n == 0) return false;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  }
}

}  // namespace

GuardedServer::GuardedServer() {
  new_task_queue = [] { return new InlineQueue(); };
}

GuardedServer::~GuardedServer() {
  Shutdown();
}

void GuardedServer::Start(const ConnectionLimits& chosen) {
  limits = chosen;
  // Nonblocking, so that WaitingRoom's drain loop ends once the pipe is empty and Wake cannot
  // stall on a full one.
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    spdlog::error("cannot make the waiting room's wake pipe");
    return;
  }
  waitingRoom = std::thread([this] { WaitingRoom(); });
  for (int i = 0; i < limits.workers; ++i) workers.emplace_back([this] { Worker(); });
}

void GuardedServer::Shutdown() {
  {
    std::lock_guard lock(mutex);
    // The destructor calls Shutdown again after an explicit call; the second one ends here.
    if (stopping) return;
    stopping = true;
  }
  Wake();
  work.notify_all();
  // Joined without the lock, which the threads need in order to leave. A worker in the middle of a
  // request finishes it first.
  if (waitingRoom.joinable()) waitingRoom.join();
  for (auto& worker : workers) worker.join();
  workers.clear();
  std::vector<Connection> left;
  {
    std::lock_guard lock(mutex);
    for (auto& c : parked) left.push_back(std::move(c));
    for (auto& c : ready) left.push_back(std::move(c));
    parked.clear();
    ready.clear();
  }
  for (auto& c : left) Drop(std::move(c));
  for (int& fd : wakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void GuardedServer::Wake() {
  if (wakePipe[1] >= 0) (void)!::write(wakePipe[1], "w", 1);
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  auto connection = std::make_unique<GuardedConnection>();
  connection->fd = sock;
  // A failure here comes before the address is counted, so the socket is closed directly; Drop
  // would lower a count that was never raised.
  if (!SocketAddress(sock, true, connection->address, connection->port) ||
      fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK) != 0) {
    CloseSocket(sock);
    return false;
  }
  bool admitted = false;
  {
    std::lock_guard lock(mutex);
    int& held = perAddress[connection->address];
    // Test and increment share one lock, so simultaneous arrivals cannot pass the limit. With a
    // limit of 3, counts 0 to 2 admit and 3 refuses.
    admitted = !stopping && held < limits.connectionsPerAddress;
    if (admitted) ++held;
  }
  if (!admitted) {
    spdlog::warn("refused a connection from {}: too many at once", connection->address);
    RefuseBusy(sock);
    return false;
  }
  connection->deadline = Clock::now() + limits.headerTimeout;
  Park(std::move(connection));
  return true;
}

void GuardedServer::Park(Connection connection) {
  {
    std::lock_guard lock(mutex);
    if (!stopping) {
      // Bytes of a following request may already sit in `pending`, where poll cannot see them, so
      // a complete head goes straight to the workers.
      if (HeadComplete(connection->pending)) {
        ready.push_back(std::move(connection));
        work.notify_one();
      } else {
        parked.push_back(std::move(connection));
      }
    }
  }
  // Still set only when the server is stopping; otherwise the move above emptied it.
  if (connection) return Drop(std::move(connection));
  // A poll already running does not include this socket and could sleep up to 60 seconds without
  // the wake.
  Wake();
}

void GuardedServer::WaitingRoom() {
  std::vector<pollfd> polled;
  for (;;) {
    polled.clear();
    polled.push_back({wakePipe[0], POLLIN, 0});
    auto nextDeadline = Clock::now() + std::chrono::seconds(60);
    {
      std::lock_guard lock(mutex);
      if (stopping) return;
      for (const auto& c : parked) {
        polled.push_back({c->fd, POLLIN, 0});
        nextDeadline = std::min(nextDeadline, c->deadline);
      }
    }
    // The cast cuts fractions off, so one millisecond is added below: 0.4 ms left becomes 0, then
    // 1, instead of a busy loop.
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(nextDeadline - Clock::now());
    if (poll(polled.data(), polled.size(),
             static_cast<int>(std::max<long long>(wait.count(), 0)) + 1) < 0 &&
        errno != EINTR)
      spdlog::warn("waiting room poll failed: {}", errno);
    if (polled[0].revents & POLLIN) {
      char drain[64];
      while (::read(wakePipe[0], drain, sizeof drain) > 0) {
      }
    }

    std::vector<Connection> dropped;
    {
      std::lock_guard lock(mutex);
      const auto now = Clock::now();
      // Sockets parked after the poll began are not in `polled`; they wait for the next turn.
      for (std::size_t i = 1; i < polled.size(); ++i) {
        // Looked up by descriptor because Park may have grown `parked` and erasing shifts its
        // positions. Only this thread removes entries while it runs, so the descriptor still means
        // the same connection.
        auto it = std::find_if(parked.begin(), parked.end(),
                               [&](const Connection& c) { return c->fd == polled[i].fd; });
        if (it == parked.end()) continue;
        GuardedConnection& c = **it;
        bool alive = true;
        if (polled[i].revents != 0) {
          alive = ReadAvailable(c);
          if (alive && c.betweenRequests && !c.pending.empty()) {
            c.betweenRequests = false;  // the next request began: it gets a head's time
            c.deadline = now + limits.headerTimeout;
          }
        }
        // Tested before the deadline, so a head completed by this read is served even if its time
        // has just run out.
        if (alive && (HeadComplete(c.pending) || c.pending.size() >= kMaxHeadBytes)) {
          ready.push_back(std::move(*it));
          work.notify_one();
        } else if (!alive || now >= c.deadline) {
          dropped.push_back(std::move(*it));
        } else {
          continue;
        }
        parked.erase(it);
      }
    }
    for (auto& c : dropped) Drop(std::move(c));
  }
}

void GuardedServer::Worker() {
  for (;;) {
    Connection connection;
    {
      std::unique_lock lock(mutex);
      work.wait(lock, [this] { return stopping || !ready.empty(); });
      if (stopping) return;
      connection = std::move(ready.front());
      ready.pop_front();
    }
    Serve(*connection);
    if (connection->fd < 0) {
      Drop(std::move(connection));
    } else {
      // Leftover bytes mean the next request has begun, so it gets a head's time rather than the
      // idle time.
      connection->betweenRequests = connection->pending.empty();
      connection->deadline = Clock::now() + (connection->betweenRequests ? limits.keepAliveTimeout
                                                                         : limits.headerTimeout);
      Park(std::move(connection));
    }
  }
}

// Serves one request; leaves fd at -1 (closed) when the connection is over.
void GuardedServer::Serve(GuardedConnection& connection) {
  connection.deadline = Clock::now() + limits.requestTimeout;
  ConnectionStream stream(connection, kWriteTimeout);
  const bool lastRequest = ++connection.served >= limits.keepAliveMaxRequests;
  bool closed = false;
  const bool served = process_request(stream, lastRequest, closed, nullptr);
  if (!served || closed || lastRequest) {
    CloseSocket(connection.fd);
    // Tells Worker to drop the connection, and keeps Drop from closing a descriptor number that
    // may already belong to another socket.
    connection.fd = -1;
  }
}

void GuardedServer::Drop(Connection connection) {
  if (connection->fd >= 0) CloseSocket(connection->fd);
  std::lock_guard lock(mutex);
  auto held = perAddress.find(connection->address);
  // Erasing at zero keeps the map to addresses that hold connections.
  if (held != perAddress.end() && --held->second <= 0) perAddress.erase(held);
}

}  // namespace pelko::site
