/*
 * Runs the site as a child process in a temporary folder of its own and gives the tests the means
 * to talk to it. The constructor writes the settings, spawns the binary and waits for the line on
 * its standard output that names its address; from then on requests go over HTTP, while the log
 * and the database are read from the folder. Stop ends the child and has to come before any check
 * that needs its final files; the destructor calls it and then deletes the folder. The rest signs
 * in, builds and checks JWTs, and parses JSON without throwing on bad text.
 */
#include "site/site_process.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

// POSIX leaves this declaration to the program; Spawn copies the variables from it for the child.
extern char** environ;

namespace pelko::site::testing {

namespace {

// mkdtemp replaces the X's in place, hence the writable string, and creates the folder for the
// owner only. An empty path means that it failed.
std::filesystem::path MakeFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pelko-site-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

// The defaults mean that nothing was started. Whoever receives a running child must wait for its
// pid and close the pipe.
struct Spawned {
  pid_t pid = -1;
  int stdoutPipe = -1;
};

// Port 0 lets the system pick a free port, so several sites can run side by side; the real address
// comes back through the pipe on standard output, while standard error goes to a file that can be
// read after the child is gone.
Spawned Spawn(const std::filesystem::path& folder, const std::filesystem::path& database, bool seed,
              const std::vector<std::pair<std::string, std::string>>& environment) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::vector<std::string> args{PELKO_SITE_BINARY,
                                "--port",
                                "0",
                                "--db",
                                database.string(),
                                "--settings",
                                (folder / "settings.toml").string()};
  if (seed) {
    args.push_back("--seed");
    args.push_back(PELKO_SITE_SEED_DIR);
  }
  // These pointers lead into the strings of args, which must not change or grow before posix_spawn
  // has returned. The null pointer marks the end of the list.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) envText.emplace_back(*e);
  for (const auto& [key, value] : environment) envText.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (auto& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order they are added, so the pipe has to become standard
  // output before its original descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  const std::string log = (folder / "stderr.log").string();
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // As long as the parent holds the write end, the pipe never reports its end, and FirstLine would
  // sit out its 60 seconds after a child that exited at once.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return {};
  }
  return {pid, fds[0]};
}

// The first stdout line, or nothing when the site exits (or stays silent for 60 s).
std::optional<std::string> FirstLine(int fd) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // Short waits of 200 ms bring the loop back to the deadline; a timeout and an interrupted call
    // are both simply tried again.
    if (poll(&p, 1, 200) <= 0) continue;
    char c = 0;
    // Zero bytes mean that the child closed its output, usually by exiting; an unfinished line is
    // dropped.
    if (read(fd, &c, 1) != 1) return std::nullopt;
    if (c == '\n') return line;
    line += c;
  }
  return std::nullopt;
}

// Blocks until the child ends and collects it. The result is its exit code, or -1 when a signal
// killed it, so a crash never looks like a clean exit.
int WaitFor(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Base64UrlEncode(const std::string& bytes) {
  // Three bytes become four characters, and EVP_EncodeBlock adds a zero byte. A 32-byte HMAC needs
  // 4 * 11 + 1 = 45; the call returns 44, and 43 remain without the padding.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  while (!out.empty() && out.back() == '=') out.pop_back();
  for (auto& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  return out;
}

std::string HmacSha256(const std::string& secret, const std::string& input) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int macLength = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(input.data()), input.size(), mac, &macLength);
  return std::string(reinterpret_cast<const char*>(mac), macLength);
}

std::string Base64UrlDecode(std::string text) {
  for (auto& c : text) c = c == '-' ? '+' : c == '_' ? '/' : c;
  while (text.size() % 4) text += '=';
  std::string out(text.size(), '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
  if (n < 0) return {};
  // EVP_DecodeBlock counts padding as data: a 43-character signature is padded to 44 and gives 33
  // bytes, of which one is cut here to leave 32.
  std::size_t padding = text.size() - text.find_last_not_of('=') - 1;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

}  // namespace

// The demo reader's name and password must stay the same as those DemoReaderToken sends. There is
// no [limits] table here, because TestSettingsWith appends one and TOML forbids defining a table
// twice.
std::string TestSettings(bool trustTokenProviders, const char* paymentsMode) {
  std::ostringstream s;
  s << "[auth]\n"
    << "jwt_secret = \"" << kTestJwtSecret << "\"\n"
    << "site_token = \"" << kTestSiteToken << "\"\n"
    << "trust_token_providers = " << (trustTokenProviders ? "true" : "false") << "\n"
    << "password_hash = \"minimum\"\n"
    << "[payments]\n"
    << "mode = \"" << paymentsMode << "\"\n"
    << "cards = [\"" << kPayingCard << "\"]\n"
    << "declined_cards = [\"" << kDecliningCard << "\"]\n"
    << "editor_test_token = \"" << kTestEditorToken << "\"\n"
    << "[server]\ndevelopment = true\n"
    << "[demo_reader]\n"
    << "username = \"lectora\"\nemail = \"lectora@pelko.example\"\n"
    << "password = \"Lectura-2024\"\nfirst_name = \"Lucía\"\nlast_name = \"Lectora\"\n";
  return s.str();
}

std::string TestSettingsWith(const std::string& serverLines, const std::string& limitsLines) {
  std::string settings = TestSettings();
  // The lines go directly under the header, whose length with the line break is 9, so they belong
  // to [server]. They must end in a line break themselves, or the development setting would run on
  // from the last one.
  settings.replace(settings.find("[server]\n"), 9, "[server]\n" + serverLines);
  if (!limitsLines.empty()) settings += "[limits]\n" + limitsLines;
  return settings;
}

SiteProcess::SiteProcess(SiteOptions options) : SiteProcess(std::move(options), {}) {}

SiteProcess::SiteProcess(SiteOptions options, std::filesystem::path database)
    : folder(MakeFolder()), database(std::move(database)) {
  if (folder.empty()) return;
  // The parameter hides the member of the same name and has already been moved from, so the body
  // must write this->database.
  if (this->database.empty()) this->database = folder / "site.db";
  // The temporary stream is closed at the end of this statement, so the settings are complete on
  // disk before the child reads them.
  std::ofstream(folder / "settings.toml") << options.settings.value_or(TestSettings());
  Spawned child = Spawn(folder, this->database, options.seed, options.environment);
  pid = child.pid;
  stdoutPipe = child.stdoutPipe;
  if (pid < 0) return;
  const std::string prefix = "listening on ";
  auto line = FirstLine(stdoutPipe);
  // The address is whatever follows the prefix. If the site exits, stays silent or prints
  // something else, url remains empty.
  if (line && line->rfind(prefix, 0) == 0) url = line->substr(prefix.size());
}

// The child must be gone before its folder is deleted. Only that folder is removed, so a database
// passed in from elsewhere survives for another run, and the error code keeps the destructor from
// throwing.
SiteProcess::~SiteProcess() {
  Stop();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

int SiteProcess::Stop() {
  if (pid < 0) return -1;
  kill(pid, SIGTERM);
  int status = WaitFor(pid);
  // Forgetting the pid makes a second call return -1 and keeps it from signalling an unrelated
  // process that was given the same number.
  pid = -1;
  if (stdoutPipe >= 0) close(stdoutPipe);
  stdoutPipe = -1;
  return status;
}

httplib::Client SiteProcess::Client() const {
  httplib::Client client(url);
  client.set_connection_timeout(10);
  client.set_read_timeout(60);
  client.set_write_timeout(60);
  return client;
}

std::string SiteProcess::EverythingWritten() const {
  std::string everything = Log();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // The settings file holds the card numbers and secrets by design, so a search for them would
    // otherwise always succeed.
    if (!entry.is_regular_file() || entry.path().filename() == "settings.toml") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    everything.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return everything;
}

std::string SiteProcess::Log() const {
  return ReadFile(folder / "stderr.log");
}

std::pair<int, std::string> RunSiteExpectingRefusal(
    const std::string& settings, std::vector<std::pair<std::string, std::string>> env) {
  auto folder = MakeFolder();
  std::ofstream(folder / "settings.toml") << settings;
  Spawned child = Spawn(folder, folder / "site.db", false, env);
  int status = -1;
  if (child.pid > 0) {
    // Any line on standard output means that the site did not refuse, so it is told to stop;
    // otherwise the wait below would not end.
    if (FirstLine(child.stdoutPipe)) kill(child.pid, SIGTERM);  // it started after all
    status = WaitFor(child.pid);
    close(child.stdoutPipe);
  }
  std::string log = ReadFile(folder / "stderr.log");
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return {status, log};
}

httplib::Result PostJson(httplib::Client& client, const std::string& path,
                         const boost::json::value& body, const httplib::Headers& headers) {
  return client.Post(path.c_str(), headers, boost::json::serialize(body), "application/json");
}

boost::json::value ParseJson(const std::string& text) {
  boost::system::error_code ec;
  auto value = boost::json::parse(text, ec);
  // Bad text becomes a JSON null, so callers check the type of the result and need no exception
  // handling.
  return ec ? boost::json::value() : value;
}

std::optional<std::string> VerifiedJwtUserId(const std::string& token, const std::string& secret) {
  auto firstDot = token.find('.');
  // Without a first dot, npos + 1 wraps to 0 and this search finds nothing either; both cases are
  // handled together below.
  auto secondDot = token.find('.', firstDot + 1);
  if (firstDot == std::string::npos || secondDot == std::string::npos) return std::nullopt;
  const std::string signingInput = token.substr(0, secondDot);
  // The signature covers the encoded text exactly as received, so it is checked before anything is
  // decoded; serializing the JSON again could give other bytes.
  if (Base64UrlDecode(token.substr(secondDot + 1)) != HmacSha256(secret, signingInput))
    return std::nullopt;
  auto header = ParseJson(Base64UrlDecode(token.substr(0, firstDot)));
  auto payload = ParseJson(Base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1)));
  if (!header.is_object() || header.as_object().if_contains("alg") == nullptr ||
      header.at("alg") != "HS256" || !payload.is_object())
    return std::nullopt;
  const auto* id = payload.as_object().if_contains("data");
  if (!id || !id->is_object()) return std::nullopt;
  return std::string(id->at("user").at("id").as_string());
}

// Returns an empty string when the request, the status or the shape of the answer is wrong, so a
// failed sign-in shows up as a refused request in the calling test.
std::string DemoReaderToken(httplib::Client& client) {
  auto answer = PostJson(client, "/wp-json/jwt-auth/v1/token",
                         {{"username", "lectora"}, {"password", "Lectura-2024"}});
  if (!answer || answer->status != 200) return {};
  auto body = ParseJson(answer->body);
  const auto* token = body.is_object() ? body.as_object().if_contains("token") : nullptr;
  return token && token->is_string() ? std::string(token->get_string()) : std::string();
}

httplib::Headers BearerHeader(const std::string& token) {
  return {{"Authorization", "Bearer " + token}};
}

// The counterpart of VerifiedJwtUserId. The caller chooses payload and secret, so a test can also
// make an expired or wrongly signed token.
std::string SignTestJwt(const boost::json::object& payload, const std::string& secret) {
  const std::string signingInput = Base64UrlEncode(R"({"typ":"JWT","alg":"HS256"})") + "." +
                                   Base64UrlEncode(boost::json::serialize(payload));
  return signingInput + "." + Base64UrlEncode(HmacSha256(secret, signingInput));
}

}  // namespace pelko::site::testing
