// A tiny HTTP server on 127.0.0.1 for the download tests: each request is answered with the raw
// response its handler gives for the request target, then the connection is closed.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
 public:
  using Handler = std::function<std::string(const std::string& target)>;

  explicit LocalHttpServer(Handler handler);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // 0 when the server could not listen.
  int Port() const { return m_port; }
  std::string Url(const std::string& target) const { return "http://127.0.0.1:" + std::to_string(m_port) + target; }
  // The requests received so far, each with its header lines.
  std::vector<std::string> Requests();

 private:
  void Serve();

  Handler m_handler;
  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  std::mutex m_mutex;
  std::vector<std::string> m_requests;
};

// A whole HTTP/1.1 response with its length and "Connection: close"; `headers` are further
// header lines, each ending in CR LF.
std::string Response(const std::string& status, const std::string& body, const std::string& headers = "");

// The environment of a download test while it lives: the temporary folder for the downloaded
// file, and no proxy, so the local server is reached directly whatever proxy is set. What was
// set before comes back afterwards.
class ScopedDownloadEnvironment {
 public:
  explicit ScopedDownloadEnvironment(const std::string& temporaryFolder);
  ~ScopedDownloadEnvironment();
  ScopedDownloadEnvironment(const ScopedDownloadEnvironment&) = delete;
  ScopedDownloadEnvironment& operator=(const ScopedDownloadEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
