// A tiny HTTP server on 127.0.0.1 for the download tests: each request is answered with the raw
// response its handler gives for the request target, or written piece by piece by a streaming
// handler, then the connection is closed. One connection is served at a time.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The connection a streaming handler writes its response to.
class LocalHttpConnection {
 public:
  LocalHttpConnection(int socket, const std::atomic<bool>& stop) : m_socket(socket), m_stop(stop) {}
  // Sends the bytes; false once the client has gone or the server stops: the handler then returns.
  bool Send(const std::string& bytes);
  // Sends nothing for `milliseconds`; false as soon as the client has gone or the server stops.
  bool Pause(int milliseconds);
  // The bytes sent so far.
  size_t Sent() const { return m_sent; }

 private:
  int m_socket;
  const std::atomic<bool>& m_stop;
  size_t m_sent = 0;
};

class LocalHttpServer {
 public:
  using Handler = std::function<std::string(const std::string& target)>;
  using StreamHandler = std::function<void(const std::string& target, LocalHttpConnection& connection)>;

  explicit LocalHttpServer(Handler handler);
  explicit LocalHttpServer(StreamHandler handler);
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

  void Listen();

  StreamHandler m_handler;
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
