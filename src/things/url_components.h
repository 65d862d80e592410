#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// The parts of a URL reference as the strict parser reads them (RFC 3986
// grammar: no spaces, no "|", "{", "}", "<", ">", "\", "^", "`", '"', no bytes
// outside ASCII, every "%" followed by two hexadecimal digits).
//
// Every text field holds the percent-encoded form exactly as the URL carries it.
// An empty `scheme` means the reference has none. `host` is absent when the
// reference has no authority ("//"); it may be present and empty ("file:///x").
// An IP literal host keeps its brackets ("[::1]").
struct UrlComponents {
  struct QueryItem {
    std::string name;
    std::optional<std::string> value;  // absent when the item has no "="
    bool operator==(const QueryItem&) const = default;
  };

  std::string scheme;
  std::optional<std::string> user;
  std::optional<std::string> password;
  std::optional<std::string> host;
  std::optional<int> port;
  std::string percentEncodedPath;
  std::optional<std::string> percentEncodedQuery;
  std::optional<std::string> percentEncodedFragment;

  bool operator==(const UrlComponents&) const = default;

  // The query cut at "&" and each piece at its first "=", still percent-encoded.
  // Empty when there is no query or the query is empty.
  std::vector<QueryItem> percentEncodedQueryItems() const;
  // The same items percent-decoded; a piece that does not decode is kept as is.
  std::vector<QueryItem> queryItems() const;
  // Writes the items back joined with "&" (an empty list removes the query).
  // Names and values must already be encoded for a query.
  void setPercentEncodedQueryItems(const std::vector<QueryItem>& items);

  // The host percent-decoded (brackets of an IP literal kept), or nothing when
  // there is no host or it does not decode.
  std::optional<std::string> decodedHost() const;
  // The path percent-decoded, or nothing when it does not decode.
  std::optional<std::string> decodedPath() const;
};

// Parses a URL reference strictly; nothing for anything outside the grammar,
// a port that is not a decimal number up to 65535, or text longer than
// kMaxUrlLength bytes. Never throws.
std::optional<UrlComponents> parseUrl(std::string_view text);
inline constexpr std::size_t kMaxUrlLength = 65536;

// The URL text of the components, or nothing when they cannot form one (a
// host with a path that does not start with "/", a path starting with "//"
// without a host, a first path segment holding ":" without a scheme, a user
// or port without a host, characters a component may not hold).
std::optional<std::string> composeUrl(const UrlComponents& components);

// A set of ASCII characters left alone by addingPercentEncoding; every other
// byte (all of non-ASCII UTF-8 included) is written as "%XX".
class UrlCharacterSet {
 public:
  constexpr UrlCharacterSet() = default;
  static UrlCharacterSet of(std::string_view characters);

  // The platform's standard sets.
  static UrlCharacterSet urlQueryAllowed();
  static UrlCharacterSet urlFragmentAllowed();
  static UrlCharacterSet urlPathAllowed();
  static UrlCharacterSet urlHostAllowed();
  static UrlCharacterSet urlUserAllowed();
  static UrlCharacterSet urlPasswordAllowed();

  UrlCharacterSet removing(std::string_view characters) const;
  UrlCharacterSet adding(std::string_view characters) const;
  bool contains(unsigned char c) const { return c < 128 && allowed_[c]; }
  bool operator==(const UrlCharacterSet&) const = default;

 private:
  std::array<bool, 128> allowed_{};
};

// Decodes every "%XX"; nothing when a "%" is not followed by two hexadecimal
// digits or the decoded bytes are not valid UTF-8. "+" is left alone.
std::optional<std::string> removingPercentEncoding(std::string_view text);

// Encodes every byte outside `allowed` as "%XX" (upper-case hex digits).
std::string addingPercentEncoding(std::string_view text, const UrlCharacterSet& allowed);

}  // namespace orlune
