#include "model/sites/url_reference.h"

#include <vector>

#include "things/url_components.h"

namespace orlune {

namespace {

std::string removeDotSegments(std::string_view path) {
  std::vector<std::string_view> output;
  const bool absolute = !path.empty() && path.front() == '/';
  std::size_t start = absolute ? 1 : 0;
  bool trailingSlash = false;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    const bool last = end == path.size();
    if (segment == ".") {
      trailingSlash = last;
    } else if (segment == "..") {
      if (!output.empty()) output.pop_back();
      trailingSlash = last;
    } else {
      output.push_back(segment);
      trailingSlash = false;
    }
    start = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (i > 0) out += '/';
    out += output[i];
  }
  if (trailingSlash && !out.empty() && out.back() != '/') out += '/';
  return out;
}

std::string mergePaths(const UrlComponents& base, std::string_view referencePath) {
  if (base.host && base.percentEncodedPath.empty()) return "/" + std::string(referencePath);
  const std::size_t slash = base.percentEncodedPath.rfind('/');
  if (slash == std::string::npos) return std::string(referencePath);
  return base.percentEncodedPath.substr(0, slash + 1) + std::string(referencePath);
}

}  // namespace

std::optional<std::string> resolveUrlReference(std::string_view baseText, std::string_view referenceText) {
  const auto base = parseUrl(baseText);
  const auto reference = parseUrl(referenceText);
  if (!base || !reference || base->scheme.empty()) return std::nullopt;
  UrlComponents target;
  if (!reference->scheme.empty()) {
    target = *reference;
    target.percentEncodedPath = removeDotSegments(reference->percentEncodedPath);
  } else {
    if (reference->host) {
      target = *reference;
      target.percentEncodedPath = removeDotSegments(reference->percentEncodedPath);
    } else {
      if (reference->percentEncodedPath.empty()) {
        target.percentEncodedPath = base->percentEncodedPath;
        target.percentEncodedQuery =
            reference->percentEncodedQuery ? reference->percentEncodedQuery : base->percentEncodedQuery;
      } else {
        const std::string merged = reference->percentEncodedPath.front() == '/'
                                       ? reference->percentEncodedPath
                                       : mergePaths(*base, reference->percentEncodedPath);
        target.percentEncodedPath = removeDotSegments(merged);
        target.percentEncodedQuery = reference->percentEncodedQuery;
      }
      target.user = base->user;
      target.password = base->password;
      target.host = base->host;
      target.port = base->port;
    }
    target.scheme = base->scheme;
  }
  target.percentEncodedFragment = reference->percentEncodedFragment;
  return composeUrl(target);
}

std::optional<std::string> urlWithoutQueryOrFragment(std::string_view url) {
  auto parsed = parseUrl(url);
  if (!parsed) return std::nullopt;
  parsed->percentEncodedQuery.reset();
  parsed->percentEncodedFragment.reset();
  return composeUrl(*parsed);
}

}  // namespace orlune
