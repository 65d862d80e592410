#include "model/today/today_narration_realizer.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "model/today/today_panel_model.h"

namespace orlune::TodayNarrationRealizer {

namespace {

using TodayNarration::Candidate;

constexpr std::size_t kShortestReadableLimit = 200;  // user-perceived characters
constexpr int kVariantCount = 3;

std::vector<Candidate::Kind> kindsOfAttempt(const Attempt& attempt) {
  std::vector<Candidate::Kind> kinds;
  kinds.reserve(attempt.size());
  for (const auto& candidate : attempt) kinds.push_back(candidate.kind);
  return kinds;
}

// The sentences of one attempt at one variant, or none when one of them
// cannot be written.
std::optional<std::vector<Spans>> attemptSentences(const Attempt& attempt, const Names& names,
                                                   const Words& words, int variant) {
  std::vector<Spans> sentences;
  if (attempt.size() >= 2 && attempt[1].kind == Candidate::Kind::splitAround) {
    auto joint = splitAroundSentence(attempt[0], attempt[1], names, words);
    if (!joint) return std::nullopt;
    sentences.push_back(std::move(*joint));
    return sentences;
  }
  for (const auto& candidate : attempt) {
    auto one = sentence(candidate, names, words, variant);
    if (!one) return std::nullopt;
    sentences.push_back(std::move(*one));
  }
  return sentences;
}

}  // namespace

std::vector<Attempt> attempts(const TodayNarration::Result& said,
                              const std::vector<Candidate>& alternatives) {
  std::vector<Attempt> out;
  if (said.kind != TodayNarration::Result::Case::said || !said.lead) return out;
  const Candidate& lead = *said.lead;
  if (said.merged) out.push_back({lead, *said.merged});
  if (said.support) out.push_back({lead, *said.support});
  out.push_back({lead});
  if (const auto* quiet = std::get_if<TodayNarration::QuietStartEvidence>(&lead.evidence);
      quiet && quiet->top) {
    Candidate plain;
    plain.kind = Candidate::Kind::quietStart;
    plain.evidence = TodayNarration::QuietStartEvidence{quiet->activeMs, std::nullopt};
    plain.magnitude = lead.magnitude;
    plain.recent = lead.recent;
    out.push_back({std::move(plain)});
  }
  for (const auto& alternative : alternatives) {
    if (said.support && alternative == *said.support) continue;
    out.push_back({alternative});
  }
  if (said.support && said.support->kind != Candidate::Kind::switchCount &&
      said.support->kind != Candidate::Kind::splitAround &&
      std::find(alternatives.begin(), alternatives.end(), *said.support) == alternatives.end()) {
    out.push_back({*said.support});
  }
  return out;
}

Spans joinSentences(const std::vector<Spans>& sentences) {
  Spans out;
  auto append = [&out](const Span& span) {
    if (span.kind == Span::Case::text && !out.empty() && out.back().kind == Span::Case::text) {
      out.back().text += span.text;
    } else {
      out.push_back(span);
    }
  };
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    if (i > 0) append(Span::literal(" "));
    for (const auto& span : sentences[i]) append(span);
  }
  return out;
}

Realization realize(const TodayPanelModel& model, const Names& names, const Style& style) {
  const Words said = words(model.now, model.narrationEpoch, style);
  const auto& narration = model.narration;
  if (narration.kind == TodayNarration::Result::Case::nothingYet)
    return {{localize(TodayNarrationStrings::nothingYet, {}, style.strings())}, {}, {}};
  if (narration.kind == TodayNarration::Result::Case::fallback)
    return {{fallbackSentence(narration.activeMs, style)}, {}, {}};

  const std::vector<Attempt> list = attempts(narration, model.narrationAlternatives);
  // The first group is the leading run of attempts that start with the lead;
  // every later attempt is a group of its own.
  std::size_t firstGroupEnd = 0;
  while (firstGroupEnd < list.size() && narration.lead && list[firstGroupEnd].front() == *narration.lead)
    ++firstGroupEnd;

  std::vector<Refusal> refusals;
  std::optional<Realization> reserve;
  std::size_t index = 0;
  while (index < list.size()) {
    const std::size_t groupEnd = index < firstGroupEnd ? firstGroupEnd : index + 1;
    for (; index < groupEnd; ++index) {
      const Attempt& attempt = list[index];
      for (int variant = 0; variant < kVariantCount; ++variant) {
        auto sentences = attemptSentences(attempt, names, said, variant);
        if (!sentences) {
          if (variant == 0)
            refusals.push_back({kindsOfAttempt(attempt), {TodayNarrationValidator::Violation::unnamed}});
          continue;
        }
        Spans joined = joinSentences(*sentences);
        auto violations = TodayNarrationValidator::validate(joined, static_cast<int>(sentences->size()),
                                                            attempt, model, style.strings());
        if (!violations.empty()) {
          refusals.push_back({kindsOfAttempt(attempt), std::move(violations)});
          continue;
        }
        if (graphemeCount(TodayNarrationText::plainText(joined)) <= kShortestReadableLimit)
          return {{std::move(joined)}, kindsOfAttempt(attempt), std::move(refusals)};
        if (!reserve) reserve = Realization{{std::move(joined)}, kindsOfAttempt(attempt), refusals};
      }
    }
    if (reserve) return std::move(*reserve);
  }
  return {{fallbackSentence(model.header.activeMs, style)}, {}, std::move(refusals)};
}

}  // namespace orlune::TodayNarrationRealizer
