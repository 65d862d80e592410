#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orlune::testing {

// A small HTTP/1.1 server on 127.0.0.1 for transport tests. One thread
// accepts and answers connections one at a time; every connection is closed
// after its answer. The accept loop polls and stops when the server goes
// away, or after a bounded number of connections.
class LoopbackHttpServer {
 public:
  struct Request {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string header(const std::string& name) const;
  };
  struct Reply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool sendContentLength = true;
    // Sends the body in pieces of dripBytes with dripDelay between them.
    std::size_t dripBytes = 0;
    std::chrono::milliseconds dripDelay{0};
    // After the body, keeps sending this many more bytes (no Content-Length).
    std::size_t extraBytes = 0;
  };
  using Handler = std::function<Reply(const Request&)>;

  explicit LoopbackHttpServer(Handler handler);
  ~LoopbackHttpServer();

  int port() const { return port_; }
  std::string url(const std::string& path = "/") const;
  std::vector<Request> requests() const;

 private:
  void run();
  void serve(int client);

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace orlune::testing
