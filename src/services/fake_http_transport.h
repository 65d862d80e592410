#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "services/http_transport.h"

namespace orlune {

// A scripted HttpTransport for tests: answers by exact URL, keeps every
// request it was given, applies body limits as a real transport does, and
// can hold a URL's requests until released (to test requests in flight; a
// held request whose stop is requested ends as cancelled), and can make
// addresses unreachable.
class FakeHttpTransport final : public HttpTransport {
 public:
  struct Reply {
    int status = 200;
    HttpHeaders headers;
    std::string body;
    std::optional<TransportErrorCode> error;  // fail instead of answering
    bool errorAfterSending = true;            // for `error`: whether the request left
  };

  static Reply ok(std::string body, HttpHeaders headers = {});
  static Reply redirect(int status, std::string location);
  static Reply failure(TransportErrorCode code, bool requestSent = true);

  // Every request to url gets reply (replacing any earlier one).
  void on(const std::string& url, Reply reply);
  // Queued replies are used first, in order, before the `on` one.
  void then(const std::string& url, Reply reply);

  void hold(const std::string& url);
  void release(const std::string& url);
  // Requests pinned to this address fail to connect, with nothing sent.
  void unreachable(const IpAddress& address);

  HttpExchange perform(const HttpRequest& request) override;

  std::vector<HttpRequest> requests() const;
  int requestCount() const;
  int requestCount(const std::string& url) const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable_any released_;
  std::map<std::string, Reply> replies_;
  std::map<std::string, std::vector<Reply>> queued_;
  std::set<std::string> held_;
  std::vector<IpAddress> unreachable_;
  std::vector<HttpRequest> requests_;
};

}  // namespace orlune
