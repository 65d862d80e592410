#include "model/work/url_search_path.h"

#include <curl/curl.h>

#include <memory>

#include "base/unicode_text.h"

namespace orlune {

namespace {

// Longer texts are not URLs a page was visited under.
constexpr std::size_t kUrlSearchPathMaxLength = 65'536;

struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

}  // namespace

std::optional<std::string> urlSearchPath(std::string_view url) {
  if (url.empty() || url.size() > kUrlSearchPathMaxLength) return std::nullopt;
  // curl reads a NUL-terminated text; one with an embedded NUL is no URL.
  if (url.find('\0') != std::string_view::npos) return std::nullopt;
  std::unique_ptr<CURLU, CurlUrlDeleter> handle(curl_url());
  if (!handle) return std::nullopt;
  const std::string text(url);
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS) !=
      CURLUE_OK) {
    return std::nullopt;
  }
  char* path = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_PATH, &path, CURLU_URLDECODE) != CURLUE_OK || path == nullptr) {
    return std::nullopt;
  }
  std::string decoded(path);
  curl_free(path);
  if (decoded.empty() || decoded == "/" || !isValidUtf8(decoded)) return std::nullopt;
  return decoded;
}

}  // namespace orlune
