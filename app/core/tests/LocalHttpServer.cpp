/*
 * Answers HTTP clients on a loopback socket from one background thread. Listen opens the socket
 * and starts Serve, which takes a client, records its request, passes the target to the handler
 * and closes the socket. Both kinds of handler end up as a streaming one, so Serve has a single
 * path. Each connection refers to the server's stop flag, through which the destructor reaches a
 * handler between sends and pauses. A separate scoped object swaps two environment variables and
 * puts them back.
 */
#include "app/core/tests/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

bool LocalHttpConnection::Send(const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    if (m_stop) return false;
    // The call may take only part of the bytes, hence the loop. Without MSG_NOSIGNAL, writing to a
    // client that has gone could raise SIGPIPE and end the test process.
    const ssize_t n = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
    m_sent += static_cast<size_t>(n);
  }
  return true;
}

bool LocalHttpConnection::Pause(int milliseconds) {
  // Waiting in slices lets a stop be noticed within about 20 ms; a pause of 50 polls for 20, 20
  // and 10.
  for (int waited = 0; waited < milliseconds; waited += 20) {
    if (m_stop) return false;
    pollfd client{m_socket, POLLRDHUP, 0};
    if (::poll(&client, 1, std::min(20, milliseconds - waited)) > 0) return false;  // closed by the client
  }
  return !m_stop;
}

LocalHttpServer::LocalHttpServer(Handler handler)
    : m_handler([whole = std::move(handler)](const std::string& target, LocalHttpConnection& connection) {
        connection.Send(whole(target));
      }) {
  Listen();
}

LocalHttpServer::LocalHttpServer(StreamHandler handler) : m_handler(std::move(handler)) { Listen(); }

void LocalHttpServer::Listen() {
  m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is still zero here, so the system picks a free one and getsockname reads it back. On
  // failure no thread starts and m_port stays 0.
  if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_listen, 8) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return;
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  m_stop = true;
  // Join before closing, as the thread still polls this descriptor.
  if (m_thread.joinable()) m_thread.join();
  if (m_listen >= 0) ::close(m_listen);
}

std::vector<std::string> LocalHttpServer::Requests() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

void LocalHttpServer::Serve() {
  while (!m_stop) {
    pollfd waiting{m_listen, POLLIN, 0};
    if (::poll(&waiting, 1, 20) <= 0) continue;
    const int client = ::accept(m_listen, nullptr, nullptr);
    if (client < 0) continue;
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Recorded before the handler runs, so a test that has its response also finds the request.
      m_requests.push_back(request);
    }
    // For "GET /a HTTP/1.1" start is 4 and the next blank is at 6, giving "/a". Without any blank,
    // npos + 1 wraps to 0 and the whole text is the target.
    const size_t start = request.find(' ') + 1;
    LocalHttpConnection connection(client, m_stop);
    m_handler(request.substr(start, request.find(' ', start) - start), connection);
    ::close(client);
  }
}

std::string Response(const std::string& status, const std::string& body, const std::string& headers) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
         headers + "\r\n" + body;
}

ScopedDownloadEnvironment::ScopedDownloadEnvironment(const std::string& temporaryFolder) {
  for (const char* name : {"TMPDIR", "no_proxy"}) {
    const char* value = std::getenv(name);
    // An unset variable is kept as nullopt, apart from an empty one, so that it is unset again
    // later.
    m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  setenv("TMPDIR", temporaryFolder.c_str(), 1);
  setenv("no_proxy", "*", 1);
}

ScopedDownloadEnvironment::~ScopedDownloadEnvironment() {
  for (const auto& [name, value] : m_saved) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
}
