#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "services/gate_url.h"

namespace orlune::testing {

namespace {

constexpr int kMaxConnections = 256;

bool sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 202:
      return "Accepted";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

}  // namespace

std::string LoopbackHttpServer::Request::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (asciiLowercase(key) == asciiLowercase(name)) return value;
  }
  return "";
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::runtime_error("socket");
  int yes = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0) {
    ::close(listener_);
    throw std::runtime_error("bind");
  }
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::run() {
  for (int served = 0; served < kMaxConnections && !stopping_;) {
    pollfd entry{listener_, POLLIN, 0};
    if (::poll(&entry, 1, 20) <= 0) continue;
    int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    ++served;
    serve(client);
    ::close(client);
  }
}

void LoopbackHttpServer::serve(int client) {
  std::string received;
  char buffer[4096];
  std::size_t headEnd = std::string::npos;
  auto readMore = [&]() -> bool {
    pollfd entry{client, POLLIN, 0};
    if (::poll(&entry, 1, 2000) <= 0) return false;
    ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    received.append(buffer, static_cast<std::size_t>(n));
    return true;
  };
  while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
    if (!readMore() || received.size() > (1 << 20)) return;
  }
  Request request;
  std::string head = received.substr(0, headEnd);
  std::size_t lineEnd = head.find("\r\n");
  std::string requestLine = head.substr(0, lineEnd);
  auto firstSpace = requestLine.find(' ');
  auto secondSpace = requestLine.find(' ', firstSpace + 1);
  request.method = requestLine.substr(0, firstSpace);
  request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  std::size_t position = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (position < head.size()) {
    auto next = head.find("\r\n", position);
    if (next == std::string::npos) next = head.size();
    std::string line = head.substr(position, next - position);
    auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(value.begin());
      request.headers.emplace_back(line.substr(0, colon), value);
    }
    position = next + 2;
  }
  std::size_t contentLength = 0;
  if (auto value = request.header("Content-Length"); !value.empty())
    contentLength = std::strtoul(value.c_str(), nullptr, 10);
  request.body = received.substr(headEnd + 4);
  while (request.body.size() < contentLength) {
    std::size_t before = received.size();
    if (!readMore()) break;
    request.body += received.substr(before);
  }
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }

  Reply reply = handler_(request);
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
  for (const auto& [key, value] : reply.headers) out += key + ": " + value + "\r\n";
  if (reply.sendContentLength && reply.extraBytes == 0) {
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  }
  out += "Connection: close\r\n\r\n";
  if (!sendAll(client, out)) return;
  if (reply.dripBytes > 0) {
    for (std::size_t i = 0; i < reply.body.size() && !stopping_; i += reply.dripBytes) {
      if (!sendAll(client, std::string_view(reply.body).substr(i, reply.dripBytes))) return;
      std::this_thread::sleep_for(reply.dripDelay);
    }
  } else if (!sendAll(client, reply.body)) {
    return;
  }
  const std::string chunk(65536, 'x');
  for (std::size_t sent = 0; sent < reply.extraBytes && !stopping_; sent += chunk.size()) {
    if (!sendAll(client, chunk)) return;
  }
}

}  // namespace orlune::testing
