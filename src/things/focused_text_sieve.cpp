#include "things/focused_text_sieve.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

#include "base/unicode_text.h"
#include "things/anchors.h"
#include "things/pattern_characters.h"
#include "things/slug.h"
#include "things/text_characters.h"

namespace orlune {
namespace {

// Bytes read before counting characters: a terminal's scroll-back can be
// huge, and 65,536 characters of ordinary text fit well within this.
constexpr std::size_t kMaxFocusedTextBytes = 4 * 1024 * 1024;

constexpr std::array<std::string_view, 8> kSieveApplications = {
    "com.googlecode.iterm2",
    "com.apple.Terminal",
    // Linux terminals whose accessibility tree exposes the screen text.
    "org.gnome.Terminal",
    "org.gnome.Console",
    "org.gnome.Ptyxis",
    "org.kde.konsole",
    "xfce4-terminal",
    "com.gexperts.Tilix",
};

constexpr std::array<std::string_view, 10> kPasswordManagers = {
    "com.1password.1password", "com.agilebits.onepassword7", "com.agilebits.onepassword",
    "com.bitwarden.desktop",   "com.dashlane.Dashlane",      "org.keepassxc.keepassxc",
    "com.lastpass.LastPass",   "com.keepersecurity.Keeper",  "in.sinew.Enpass-Desktop",
    "me.proton.pass"};

// Letters, marks and numbers: the alphanumeric character set.
bool isAlphanumericCodePoint(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

std::map<std::string, int> countAnchors(std::string_view text, const std::set<std::string>& knownAnchors) {
  std::map<std::string, int> counts;
  if (knownAnchors.empty() || text.empty()) return counts;
  const std::string lower = toNfc(toLowercase(text));
  auto countPiece = [&](std::string_view piece) {
    if (piece.empty()) return;
    const std::string word(piece);
    if (knownAnchors.count(word) != 0) {
      ++counts[word];
      return;
    }
    std::string pieceSlug = slug(word);
    if (pieceSlug != word && knownAnchors.count(pieceSlug) != 0) ++counts[pieceSlug];
  };
  std::size_t pieceStart = 0;
  std::size_t offset = 0;
  while (offset < lower.size()) {
    const std::size_t start = offset;
    const char32_t c = decodeUtf8(lower, offset);
    if (isAlphanumericCodePoint(c)) continue;
    countPiece(std::string_view(lower).substr(pieceStart, start - pieceStart));
    pieceStart = offset;
  }
  countPiece(std::string_view(lower).substr(pieceStart));
  return counts;
}

}  // namespace

bool isSieveApplication(std::string_view bundleID) {
  return std::find(kSieveApplications.begin(), kSieveApplications.end(), bundleID) !=
         kSieveApplications.end();
}

bool isPasswordManager(std::string_view bundleID) {
  return std::find(kPasswordManagers.begin(), kPasswordManagers.end(), bundleID) != kPasswordManagers.end();
}

SieveRead readSieveText(FocusedTextReading& reader, std::int32_t pid, std::string_view bundleID,
                        const std::set<std::string>& knownAnchors) {
  if (!isSieveApplication(bundleID) || isPasswordManager(bundleID)) return SieveRead::empty();
  std::optional<std::string> focused = reader.readFocusedElementText(pid);
  if (!focused || focused->empty()) return SieveRead::empty();
  std::string text = toNfc(graphemePrefix(boundedText(*focused, kMaxFocusedTextBytes), kSieveTextCharacters));
  // The screen text may hold secrets; drop the copy as soon as it is read.
  focused.reset();
  SieveRead read;
  read.anchorCounts = countAnchors(text, knownAnchors);
  read.identifiers = IdentifierGrammars::extract(text);
  return read;
}

std::set<std::string> sieveAnchors(int minimumCount, const SieveRead& read) {
  std::set<std::string> anchors;
  for (const auto& [anchor, count] : read.anchorCounts) {
    if (count >= minimumCount && !anchor.empty()) anchors.insert(anchor);
  }
  for (const ExtractedIdentifier& identifier : read.identifiers) {
    if (identifier.kind != ExtractedIdentifier::Kind::ticketKey) continue;
    const std::string project = ticketProjectSlug(identifier.value);
    if (project.empty()) continue;
    bool typed = false;
    for (AnchorKind kind : {AnchorKind::repo, AnchorKind::tracker, AnchorKind::slack}) {
      typed = typed || anchorValue(project, kind).has_value();
    }
    if (typed || isSignificantAnchor(project)) anchors.insert(project);
  }
  return anchors;
}

}  // namespace orlune
