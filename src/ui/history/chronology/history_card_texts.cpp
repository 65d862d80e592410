#include "ui/history/chronology/history_card_texts.h"

#include "base/unicode_text.h"
#include "ui/history/chronology/history_activity_thread_rows.h"
#include "ui/history/day/history_activity_bands.h"
#include "ui/history/day/history_focused_time.h"
#include "ui/history/day/history_stream_sentences.h"

namespace orlune {

namespace {

constexpr LocalizedString kStreamDetails{"%@ stream details", "%@ stream details",
                                         "Spoken name of a stretch card. Placeholder: stream title"};
constexpr LocalizedString kMeetingKicker{"history.meeting.kicker", "Meeting",
                                         "History meeting card label above the meeting's title"};
constexpr LocalizedString kMeetingDuring{
    "history.meeting.during", "During the meeting",
    "History meeting card caption above the work done during the meeting"};
constexpr LocalizedString kMeetingSpoken{
    "history.meeting.accessibility", "Meeting, %@, %@ to %@, %@",
    "History meeting card VoiceOver label. Placeholders: title, start time, end time, summary"};

constexpr LocalizedString kSpokenSpan{
    "history.card.spokenSpan", "%@ to %@",
    "Spoken time span of a stretch card. Placeholders: start and end times"};

constexpr LocalizedString kFocusedTime{
    "Focused Time:", "Focused Time:", "Label before a stretch card's focused time"};

}  // namespace

std::string historyFocusedTimeCaption(const Localizer& localizer) { return localizer.text(kFocusedTime); }

std::string historyCardAccessibilityLabel(std::string_view title, const Localizer& localizer) {
  return localizer.format(kStreamDetails, {std::string(title)});
}

std::string historyCardSpokenDetails(const HistoryCardRow& row, std::string_view startText,
                                     std::string_view endText, const Localizer& localizer) {
  std::vector<std::string> sentences;
  auto add = [&](std::string text) {
    text = trimWhitespaceAndNewlines(text);
    while (!text.empty() && (text.back() == '.' || text.back() == ',')) text.pop_back();
    if (!text.empty()) sentences.push_back(std::move(text));
  };
  add(localizer.format(kSpokenSpan, {std::string(startText), std::string(endText)}));
  if (row.role != HistoryCardRole::tail) {
    add(row.streamSummary);
    std::string story;
    for (const SummarySegment& segment :
         closingSentenceSegments(row.subtitle, row.summary.observationCount, localizer))
      story += segment.text;
    add(std::move(story));
    std::string shares;
    for (const HistoryActivityBand& band :
         historyActivityCardBands(row.activities, row.activityRemainder, {}, localizer)) {
      if (!shares.empty()) shares += ", ";
      shares += band.name + " " + historyActivityBandPercentText(band.percentage, localizer);
    }
    add(std::move(shares));
    const HistoryFocusedTimeEvidence evidence = HistoryFocusedTimeEvidence::build(
        row.summary.durationMs, row.summary.browserContributions, row.summary.appContributions, localizer);
    std::string focused = focusedTimeLabel(row.summary.durationMs, localizer);
    auto names = [](const std::vector<HistoryContribution>& list) {
      std::string joined;
      for (const HistoryContribution& contribution : list) {
        if (!joined.empty()) joined += ", ";
        joined += contribution.name;
      }
      return joined;
    };
    for (const HistoryFocusedTimePart& part : evidence.parts(localizer)) {
      const std::string piece = part.kind == HistoryFocusedTimePart::Kind::words  ? part.text
                                : part.kind == HistoryFocusedTimePart::Kind::apps ? names(evidence.apps)
                                                                                  : names(evidence.websites);
      if (!piece.empty()) focused += " " + piece;
    }
    add(std::move(focused));
  }
  std::string out;
  for (const std::string& sentence : sentences) {
    if (!out.empty()) out += ". ";
    out += sentence;
  }
  return out;
}

std::string historyMeetingKicker(const Localizer& localizer) { return localizer.text(kMeetingKicker); }

std::string historyMeetingDuringCaption(const Localizer& localizer) { return localizer.text(kMeetingDuring); }

std::string historyMeetingAccessibilityLabel(std::string_view title, std::string_view startText,
                                             std::string_view endText, std::string_view summary,
                                             const Localizer& localizer) {
  return localizer.format(kMeetingSpoken, {std::string(title), std::string(startText), std::string(endText),
                                           std::string(summary)});
}

std::string historyContributionInitial(std::string_view name) {
  const std::string trimmed = trimWhitespaceAndNewlines(name);
  if (trimmed.empty()) return "?";
  std::size_t offset = 0;
  decodeUtf8(trimmed, offset);
  return toUppercase(std::string_view(trimmed).substr(0, offset));
}

}  // namespace orlune
