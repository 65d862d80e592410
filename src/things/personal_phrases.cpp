#include "things/personal_phrases.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/ascii_text.h"
#include "base/unicode_text.h"
#include "things/absolute_paths.h"
#include "things/pattern_characters.h"
#include "things/text_characters.h"

namespace orlune {
namespace {

constexpr std::size_t kMaxTextBytes = 64 * 1024;

constexpr std::array<std::string_view, 65> kPersonalPhrases = {
    // Job search.
    "job search", "jobs", "job board", "job openings", "job listings", "job alert", "job alerts",
    "job application", "careers", "resume", "r\xC3\xA9sum\xC3\xA9", "cover letter",
    // Taxes and pay.
    "tax", "taxes", "tax return", "tax refund", "irs", "payroll", "pay stub", "paystub", "payslip", "w-2",
    "1099",
    // Banking and bills.
    "bank", "banking", "online banking", "credit union", "mortgage", "insurance", "bill pay", "pay your bill",
    // School.
    "course", "courses", "coursework", "syllabus", "homework", "assignment", "assignments", "lecture",
    "lectures", "classroom", "student", "students", "school", "university", "college",
    // Health.
    "patient portal", "health", "healthcare", "medical", "doctor", "pharmacy", "prescription",
    "prescriptions", "clinic", "dental",
    // Travel.
    "flight", "flights", "airline", "airlines", "hotel", "hotels", "boarding pass", "vacation rental",
    "vacation rentals"};

using Phrase = std::vector<std::string>;

// First word → the phrases beginning with it, in table order.
const std::unordered_map<std::string, std::vector<Phrase>>& phraseIndex() {
  static const auto index = [] {
    std::unordered_map<std::string, std::vector<Phrase>> built;
    for (std::string_view text : kPersonalPhrases) {
      Phrase words;
      std::size_t start = 0;
      while (start <= text.size()) {
        const std::size_t space = text.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? text.size() : space;
        words.emplace_back(text.substr(start, end - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
      }
      built[words.front()].push_back(std::move(words));
    }
    return built;
  }();
  return index;
}

// The words of an ASCII text: the runs of letters, digits and hyphens,
// lower-cased; the same words the general path finds, without its copies.
std::vector<std::string> asciiPhraseTokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::string current;
  for (const char c : text) {
    if (c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
      current += c;
    } else if (c >= 'A' && c <= 'Z') {
      current += static_cast<char>(c - 'A' + 'a');
    } else if (!current.empty()) {
      tokens.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) tokens.push_back(std::move(current));
  return tokens;
}

std::vector<std::string> phraseTokens(std::string_view rawText) {
  if (rawText.size() <= kMaxTextBytes && isAsciiText(rawText)) return asciiPhraseTokens(rawText);
  const std::string text = toNfc(toLowercase(boundedText(rawText, kMaxTextBytes)));
  std::vector<std::string> tokens;
  std::string current;
  std::size_t start = 0;
  for (std::size_t end : characterEnds(text)) {
    const std::string_view character(text.data() + start, end - start);
    start = end;
    if (character == "-" || isLetterOrNumberCharacter(character)) {
      current += character;
    } else if (!current.empty()) {
      tokens.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) tokens.push_back(std::move(current));
  return tokens;
}

}  // namespace

bool containsPersonalPhrase(std::string_view text) {
  const std::vector<std::string> tokens = phraseTokens(text);
  const auto& index = phraseIndex();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const auto found = index.find(tokens[i]);
    if (found == index.end()) continue;
    for (const Phrase& phrase : found->second) {
      if (tokens.size() - i < phrase.size()) continue;
      bool matches = true;
      for (std::size_t w = 1; w < phrase.size() && matches; ++w) matches = tokens[i + w] == phrase[w];
      if (matches) return true;
    }
  }
  return false;
}

bool pathLooksPersonal(std::string_view path) {
  for (const std::string& folder : folderComponents(path)) {
    if (containsPersonalPhrase(folder)) return true;
  }
  return false;
}

}  // namespace orlune
