#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// A bounded, tolerant reader of the few things the site services take from a
// web page: the title element, meta tags and their attributes, link tags and
// JSON-LD script blocks. It never builds a document tree; every function is
// one forward pass over at most kMaxHtmlBytes bytes of the text (anything
// after that is ignored), and no input makes it quadratic.
//
// The matching follows these regular expressions exactly (all without regard
// to ASCII letter case), written out by hand so that a hostile page costs
// linear time:
//   title        <title[^>]*>([^<]*)</title>            (first match)
//   meta tag     <meta\b[^>]*>
//   attribute    (name|property|http-equiv|content)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+))
//   link tag     <link\b[^>]*>
//   JSON-LD      <script\b[^>]*application/ld\+json[^>]*>(.*?)</script\s*>   (dot matches line ends)
namespace html_scanner {

inline constexpr std::size_t kMaxHtmlBytes = 512 * 1024;

// The part of the page the scanner reads.
std::string_view bounded(std::string_view html);

// Group 1 of the first title match, as written; nothing when there is none.
std::optional<std::string_view> firstTitle(std::string_view html);

// Calls onTag with the text of every meta tag (from "<meta" to its ">"), in
// document order.
void forEachMetaTag(std::string_view html, const std::function<void(std::string_view tag)>& onTag);

// Calls onAttribute(name as written, value) for every attribute match inside
// one tag's text, in order. The value is the double-quoted, single-quoted or
// bare group, whichever matched.
void forEachMetaAttribute(
    std::string_view tag,
    const std::function<void(std::string_view name, std::string_view value)>& onAttribute);

// Calls onTag with the text of every link tag, in document order.
void forEachLinkTag(std::string_view html, const std::function<void(std::string_view tag)>& onTag);

// Calls onBlock with group 1 of every JSON-LD block, in document order.
void forEachJsonLdBlock(std::string_view html, const std::function<void(std::string_view block)>& onBlock);

// ASCII case-insensitive search of needle (lower-case ASCII) in text from pos.
std::size_t findIgnoringCase(std::string_view text, std::string_view needle, std::size_t pos = 0);

// White space as the patterns' \s reads it (the Unicode White_Space property).
bool isPatternSpace(std::string_view text, std::size_t offset, std::size_t& length);

}  // namespace html_scanner
}  // namespace orlune
