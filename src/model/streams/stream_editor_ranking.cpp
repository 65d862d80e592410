// How merge-target candidates are matched against what the user types.

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "base/character_breaks.h"
#include "base/unicode_text.h"
#include "model/streams/non_empty_trimmed.h"
#include "model/streams/stream_editor.h"

namespace orlune {

namespace {

// A text as its characters (grapheme clusters), each in NFC so that
// canonically equivalent characters compare equal.
using RankCharacters = std::vector<std::string>;

RankCharacters rankCharacters(std::string_view text) {
  const std::string nfc = toNfc(text);
  RankCharacters out;
  icu::BreakIterator* breaks = threadCharacterBreakIterator();
  const icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(nfc.data(), static_cast<std::int32_t>(nfc.size())));
  if (!breaks) {
    for (std::int32_t i = 0; i < unicode.length();) {
      const std::int32_t next = unicode.moveIndex32(i, 1);
      std::string piece;
      unicode.tempSubStringBetween(i, next).toUTF8String(piece);
      out.push_back(std::move(piece));
      i = next;
    }
    return out;
  }
  breaks->setText(unicode);
  std::int32_t start = breaks->first();
  for (std::int32_t end = breaks->next(); end != icu::BreakIterator::DONE;
       start = end, end = breaks->next()) {
    std::string piece;
    unicode.tempSubStringBetween(start, end).toUTF8String(piece);
    out.push_back(std::move(piece));
  }
  return out;
}

// A character belongs to a word when its first code point is a letter or a
// number.
bool isRankWordCharacter(const std::string& character) {
  std::size_t offset = 0;
  const char32_t first = decodeUtf8(character, offset);
  return (U_GET_GC_MASK(static_cast<UChar32>(first)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

std::vector<RankCharacters> rankWords(const RankCharacters& text) {
  std::vector<RankCharacters> words;
  RankCharacters current;
  for (const std::string& character : text) {
    if (isRankWordCharacter(character)) {
      current.push_back(character);
    } else if (!current.empty()) {
      words.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

bool rankStartsWith(const RankCharacters& text, const RankCharacters& prefix) {
  return prefix.size() <= text.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

bool rankContains(const RankCharacters& text, const RankCharacters& needle) {
  return std::search(text.begin(), text.end(), needle.begin(), needle.end()) != text.end();
}

bool rankSubsequence(const RankCharacters& text, const RankCharacters& needle) {
  std::size_t matched = 0;
  for (const std::string& character : text) {
    if (matched < needle.size() && character == needle[matched]) ++matched;
  }
  return matched == needle.size();
}

// The platform's plain localized comparison: the user's locale at the
// collator's default strength.
class LocalizedNameOrder {
 public:
  LocalizedNameOrder() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::getDefault();
    if (std::string_view(locale.getVariant()) == "POSIX") locale = icu::Locale::getRoot();
    collator_.reset(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status)) collator_.reset();
  }
  int compare(std::string_view a, std::string_view b) const {
    if (collator_) {
      UErrorCode status = U_ZERO_ERROR;
      const UCollationResult result =
          collator_->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                                 icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
      if (U_SUCCESS(status)) return static_cast<int>(result);
    }
    return a.compare(b);
  }

 private:
  std::unique_ptr<icu::Collator> collator_;
};

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  const auto ua =
      icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())));
  const auto ub =
      icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())));
  return ua.caseCompare(ub, U_FOLD_CASE_DEFAULT) == 0;
}

}  // namespace

std::optional<StreamEditor::MatchRank> StreamEditor::matchRankFromRawValue(int raw) {
  if (raw < 0 || raw > 5) return std::nullopt;
  return static_cast<MatchRank>(raw);
}

// A name or query folded to lower case, as characters and as words.
struct StreamRankText {
  std::vector<std::string> characters;
  std::vector<std::vector<std::string>> words;
};

namespace {

using RankText = StreamRankText;

RankText rankText(std::string_view text) {
  RankText out;
  out.characters = rankCharacters(toLowercase(text));
  out.words = rankWords(out.characters);
  return out;
}

std::optional<StreamEditor::MatchRank> matchPrepared(const RankText& name, const RankText& query) {
  using MatchRank = StreamEditor::MatchRank;
  const RankCharacters& needle = query.characters;
  if (needle.empty()) return MatchRank::contains;
  const RankCharacters& text = name.characters;
  if (text == needle) return MatchRank::exact;
  if (rankStartsWith(text, needle)) return MatchRank::prefix;
  for (const auto& word : name.words) {
    if (rankStartsWith(word, needle)) return MatchRank::wordPrefix;
  }
  if (query.words.size() >= 2) {
    for (const auto& queryWord : query.words) {
      if (text == queryWord || rankStartsWith(text, queryWord) ||
          std::find(name.words.begin(), name.words.end(), queryWord) != name.words.end())
        return MatchRank::needleWord;
    }
  }
  if (rankContains(text, needle)) return MatchRank::contains;
  if (rankSubsequence(text, needle)) return MatchRank::subsequence;
  return std::nullopt;
}

}  // namespace

std::optional<StreamEditor::MatchRank> StreamEditor::matchRank(std::string_view name,
                                                               std::string_view query) {
  const RankText needle = rankText(query);
  if (needle.characters.empty()) return MatchRank::contains;
  return matchPrepared(rankText(name), needle);
}

struct StreamEditor::CandidateIndex::Prepared {
  std::vector<Candidate> candidates;
  std::vector<StreamRankText> names;     // by candidate
  std::vector<std::size_t> localeOrder;  // candidate indexes in the locale order of names
  std::vector<std::size_t> placeOf;      // by candidate: its place in localeOrder
};

StreamEditor::CandidateIndex::CandidateIndex() : CandidateIndex(std::vector<Candidate>{}) {}

StreamEditor::CandidateIndex::CandidateIndex(std::vector<Candidate> candidates) {
  auto prepared = std::make_shared<Prepared>();
  prepared->candidates = std::move(candidates);
  const std::size_t count = prepared->candidates.size();
  prepared->names.reserve(count);
  for (const Candidate& candidate : prepared->candidates) prepared->names.push_back(rankText(candidate.name));
  prepared->localeOrder.resize(count);
  for (std::size_t i = 0; i < count; ++i) prepared->localeOrder[i] = i;
  const LocalizedNameOrder order;
  std::stable_sort(prepared->localeOrder.begin(), prepared->localeOrder.end(),
                   [&](std::size_t a, std::size_t b) {
                     return order.compare(prepared->candidates[a].name, prepared->candidates[b].name) < 0;
                   });
  prepared->placeOf.resize(count);
  for (std::size_t place = 0; place < count; ++place) prepared->placeOf[prepared->localeOrder[place]] = place;
  prepared_ = std::move(prepared);
}

const std::vector<StreamEditor::Candidate>& StreamEditor::CandidateIndex::candidates() const {
  return prepared_->candidates;
}

std::vector<StreamEditor::Candidate> StreamEditor::CandidateIndex::rank(std::string_view query) const {
  const Prepared& prepared = *prepared_;
  std::vector<Candidate> out;
  const std::string trimmed = trimWhitespaceAndNewlines(query);
  if (trimmed.empty()) {
    out.reserve(prepared.candidates.size());
    for (const std::size_t index : prepared.localeOrder) out.push_back(prepared.candidates[index]);
    return out;
  }
  const RankText needle = rankText(trimmed);
  // Equal names keep their given order in localeOrder, so (rank, place)
  // orders exactly like a stable sort by rank and then by the locale.
  std::vector<std::pair<int, std::size_t>> ranked;
  for (std::size_t i = 0; i < prepared.candidates.size(); ++i) {
    if (const auto rank = matchPrepared(prepared.names[i], needle))
      ranked.emplace_back(static_cast<int>(*rank), prepared.placeOf[i]);
  }
  std::sort(ranked.begin(), ranked.end());
  out.reserve(ranked.size());
  for (const auto& [rank, place] : ranked) out.push_back(prepared.candidates[prepared.localeOrder[place]]);
  return out;
}

std::vector<StreamEditor::Candidate> StreamEditor::rankCandidates(std::string_view query,
                                                                  const std::vector<Candidate>& candidates) {
  return CandidateIndex(candidates).rank(query);
}

std::optional<StreamEditor::Candidate> StreamEditor::exactCandidate(
    std::string_view query, const std::vector<Candidate>& candidates) {
  const auto trimmed = nonEmptyTrimmed(query);
  if (!trimmed) return std::nullopt;
  for (const Candidate& candidate : candidates) {
    if (equalIgnoringCase(trimWhitespaceAndNewlines(candidate.name), *trimmed)) return candidate;
  }
  return std::nullopt;
}

}  // namespace orlune
