#pragma once

#include "services/http_transport.h"

namespace orlune {

// HttpTransport over libcurl. Each exchange uses its own easy handle: no
// redirects followed, http and https only, no proxy, no content decoding
// (so compressed bodies cannot expand), a deadline for the whole exchange,
// and the body limit enforced while the body arrives. With `connectTo`
// the name is pinned to that address and a connection to any other address
// is refused at socket creation.
class CurlHttpTransport final : public HttpTransport {
 public:
  CurlHttpTransport();
  HttpExchange perform(const HttpRequest& request) override;
};

}  // namespace orlune
