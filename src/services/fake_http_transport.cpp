#include "services/fake_http_transport.h"

#include <algorithm>

namespace orlune {

FakeHttpTransport::Reply FakeHttpTransport::ok(std::string body, HttpHeaders headers) {
  Reply reply;
  reply.body = std::move(body);
  reply.headers = std::move(headers);
  return reply;
}

FakeHttpTransport::Reply FakeHttpTransport::redirect(int status, std::string location) {
  Reply reply;
  reply.status = status;
  reply.headers = {{"Location", std::move(location)}};
  return reply;
}

FakeHttpTransport::Reply FakeHttpTransport::failure(TransportErrorCode code, bool requestSent) {
  Reply reply;
  reply.error = code;
  reply.errorAfterSending = requestSent;
  return reply;
}

void FakeHttpTransport::on(const std::string& url, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[url] = std::move(reply);
}

void FakeHttpTransport::then(const std::string& url, Reply reply) {
  std::lock_guard lock(mutex_);
  queued_[url].push_back(std::move(reply));
}

void FakeHttpTransport::hold(const std::string& url) {
  std::lock_guard lock(mutex_);
  held_.insert(url);
}

void FakeHttpTransport::release(const std::string& url) {
  {
    std::lock_guard lock(mutex_);
    held_.erase(url);
  }
  released_.notify_all();
}

void FakeHttpTransport::unreachable(const IpAddress& address) {
  std::lock_guard lock(mutex_);
  unreachable_.push_back(address);
}

HttpExchange FakeHttpTransport::perform(const HttpRequest& request) {
  Reply reply;
  {
    std::unique_lock lock(mutex_);
    requests_.push_back(request);
    if (request.connectTo &&
        std::find(unreachable_.begin(), unreachable_.end(), *request.connectTo) != unreachable_.end()) {
      throw TransportError(TransportErrorCode::cannotConnect, false, 0);
    }
    if (!released_.wait(lock, request.stop, [&] { return held_.count(request.url) == 0; })) {
      throw TransportError(TransportErrorCode::cancelled, true, 0);
    }
    auto queued = queued_.find(request.url);
    if (queued != queued_.end() && !queued->second.empty()) {
      reply = queued->second.front();
      queued->second.erase(queued->second.begin());
    } else if (auto it = replies_.find(request.url); it != replies_.end()) {
      reply = it->second;
    } else {
      throw TransportError(TransportErrorCode::cannotResolveHost, false, 0);
    }
  }
  if (reply.error) {
    throw TransportError(*reply.error, reply.errorAfterSending,
                         reply.errorAfterSending ? reply.body.size() : 0);
  }
  HttpExchange exchange;
  exchange.response.status = reply.status;
  exchange.response.headers = reply.headers;
  exchange.body = std::move(reply.body);
  if (exchange.body.size() > request.maxBodyBytes) {
    if (request.overflow == BodyOverflow::fail) {
      throw TransportError(TransportErrorCode::bodyTooLarge, true, request.maxBodyBytes);
    }
    exchange.body.resize(request.maxBodyBytes);
    exchange.bodyTruncated = true;
  }
  return exchange;
}

std::vector<HttpRequest> FakeHttpTransport::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

int FakeHttpTransport::requestCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(requests_.size());
}

int FakeHttpTransport::requestCount(const std::string& url) const {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const auto& request : requests_) count += request.url == url ? 1 : 0;
  return count;
}

}  // namespace orlune
