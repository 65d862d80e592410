#include "profile/narration/you_profile_tools_narrator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "profile/claims/you_profile_record_days.h"
#include "profile/narration/you_profile_marked_text.h"
#include "profile/narration/you_profile_record_line_evidence.h"

namespace orlune {
namespace {

constexpr LocalizedString toolsCopy(std::string_view english, std::string_view comment) {
  return {english, english, comment};
}

constexpr LocalizedString kToolsLoopTwo{
    "you.loop.two", "from %@ to %@ and back",
    "YOU tools: a loop of two tools; placeholders are the tools in loop order."};
constexpr LocalizedString kToolsLoopThree{
    "you.loop.three", "from %@ to %@ to %@ and back",
    "YOU tools: a loop of three tools; placeholders are the tools in loop order."};
constexpr LocalizedString kToolsLoopFour{
    "you.loop.four", "from %@ to %@ to %@ to %@ and back",
    "YOU tools: a loop of four tools; placeholders are the tools in loop order."};

constexpr const char* kToolsLoopClaimComment = "YOU tools claim: placeholder is the loop phrase.";
constexpr LocalizedString kToolsLoopRecurring = toolsCopy("You tend to go %@.", kToolsLoopClaimComment);
constexpr LocalizedString kToolsLoopRecent =
    toolsCopy("In the last two weeks, most of your working sessions went %@.", kToolsLoopClaimComment);
constexpr LocalizedString kToolsLoopEarlier = toolsCopy("you tended to go %@.", kToolsLoopClaimComment);
constexpr LocalizedString kToolsLoopVariant = toolsCopy(
    "In the last two weeks, that was less true: the loop came around in %lld of %lld working sessions.",
    "YOU tools fortnight: placeholders are the sessions with the loop and all working sessions.");
constexpr LocalizedString kToolsMoveTimes =
    toolsCopy("%@ to %@: %lld times", "YOU tools loop drawing: from tool, to tool, how many times.");
constexpr LocalizedString kToolsMoveOnce =
    toolsCopy("%@ to %@: once", "YOU tools loop drawing: from tool, to tool.");
constexpr LocalizedString kToolsDrawingTitle =
    toolsCopy("How many times you moved straight between these tools in those sessions:",
              "YOU tools loop drawing title.");
constexpr LocalizedString kToolsMainToolKind = toolsCopy(
    "%@ (about %@ a week, mostly %@)", "YOU tools: tool name, spoken weekly duration, kind of work.");
constexpr LocalizedString kToolsMainTool =
    toolsCopy("%@ (about %@ a week)", "YOU tools: tool name, spoken weekly duration.");
constexpr LocalizedString kToolsMainToolsOne =
    toolsCopy("Your main tool was %@.", "YOU tools Record line: placeholder is the main tool phrase.");
constexpr LocalizedString kToolsMainToolsTwo = toolsCopy(
    "Your main tools were %@ and %@.", "YOU tools Record line: the main tool phrases, most time first.");
constexpr LocalizedString kToolsMainToolsThree = toolsCopy(
    "Your main tools were %@, %@, and %@.", "YOU tools Record line: the main tool phrases, most time first.");
constexpr LocalizedString kToolsMainToolsSummary = toolsCopy(
    "This adds up the recorded time in each app and site. A tool's app, website, and terminal use count as "
    "one "
    "tool. Personal time is left out.",
    "YOU tools evidence of the main tools line.");
constexpr const char* kToolsLoopLineComment = "YOU tools Record line: placeholder is the loop phrase.";
constexpr LocalizedString kToolsLoopLineMost =
    toolsCopy("You went %@ in most of your working sessions.", kToolsLoopLineComment);
constexpr LocalizedString kToolsLoopLineHalf =
    toolsCopy("You went %@ in about half of your working sessions.", kToolsLoopLineComment);
constexpr LocalizedString kToolsLoopLineThird =
    toolsCopy("You went %@ in about a third of your working sessions.", kToolsLoopLineComment);
constexpr LocalizedString kToolsLoopLineQuarter =
    toolsCopy("You went %@ in about a quarter of your working sessions.", kToolsLoopLineComment);
constexpr LocalizedString kToolsLoopSummary = toolsCopy(
    "Each working session was reduced to the tools you spent at least a minute in, in order. A loop counts "
    "for "
    "a session when it came around at least 3 times.",
    "YOU tools evidence of the loop line.");
constexpr LocalizedString kToolsLoopSummaryTool =
    toolsCopy("You used %@ %@.", "YOU tools evidence: tool name and where it was used.");
constexpr LocalizedString kToolsLoopCompanion = toolsCopy(
    "%@ was part of most of those sessions too.", "YOU tools Record line: placeholder is a tool name.");

// A tool key's name and entry points; a key without a name stands for
// itself.
YouProfileToolMark toolsMarkOfKey(const std::string& key,
                                  const YouProfileToolsNarrator::ToolNames& toolNames) {
  const auto found = toolNames.find(key);
  if (found == toolNames.end()) return {key, {}, std::nullopt};
  return {found->second.name, found->second.entryPoints, std::nullopt};
}

std::vector<std::string> toolsMarkNames(const std::vector<YouProfileToolMark>& marks) {
  std::vector<std::string> names;
  names.reserve(marks.size());
  for (const auto& mark : marks) names.push_back(mark.name);
  return names;
}

std::vector<YouProfileToolMark> toolsAnchored(std::vector<YouProfileToolMark> marks,
                                              const std::optional<std::string>& phrase) {
  if (phrase && !marks.empty()) marks.front().within = *phrase;
  return marks;
}

}  // namespace

std::optional<std::string> YouProfileToolsNarrator::loopPhrase(const std::vector<std::string>& names) const {
  std::vector<FormatArgument> arguments(names.begin(), names.end());
  switch (names.size()) {
    case 2:
      return shared_.format(kToolsLoopTwo, arguments);
    case 3:
      return shared_.format(kToolsLoopThree, arguments);
    case 4:
      return shared_.format(kToolsLoopFour, arguments);
    default:
      return std::nullopt;
  }
}

std::optional<std::string> YouProfileToolsNarrator::loopClaim(const std::vector<YouProfileToolMark>& marks,
                                                              bool recent) const {
  const std::optional<std::string> phrase = loopPhrase(toolsMarkNames(marks));
  if (!phrase) return std::nullopt;
  return shared_.format(recent ? kToolsLoopRecent : kToolsLoopRecurring, {*phrase});
}

std::vector<YouProfileToolMark> YouProfileToolsNarrator::loopClaimMarks(
    const std::vector<YouProfileToolMark>& marks) const {
  return toolsAnchored(marks, loopPhrase(toolsMarkNames(marks)));
}

YouProfileEvidenceCopy YouProfileToolsNarrator::loopClaimEvidence(
    const YouProfileEvidenceCopy& evidence, const YouProfileToolLoopFinding& finding) const {
  return evidence.withLoopMoves(loopMovesCopy(toolsMarkNames(finding.marks), finding.keys, finding.moves));
}

std::optional<std::string> YouProfileToolsNarrator::loopFortnightVariant(
    const YouProfileObservationFinding& finding, const YouProfileWindowMeasurement& measurement) const {
  if (!finding.as<YouProfileToolLoopFinding>()) return std::nullopt;
  const auto* measured = std::get_if<YouProfileWindowMeasurement::ToolLoop>(&measurement.values);
  if (!measured) return std::nullopt;
  return shared_.format(kToolsLoopVariant,
                        {std::int64_t{measured->sessionsWithLoop}, std::int64_t{measured->sessions}});
}

std::optional<std::string> YouProfileToolsNarrator::earlierLoopClaim(
    std::string_view templateKey, const std::map<std::string, std::string>& values) const {
  if (templateKey != "toolLoop") return std::nullopt;
  std::vector<std::string> names;
  for (int position = 0; position < 4; ++position) {
    const auto tool = values.find("tool" + std::to_string(position));
    if (tool != values.end()) names.push_back(tool->second);
  }
  const std::optional<std::string> phrase = loopPhrase(names);
  if (!phrase) return std::nullopt;
  return shared_.format(kToolsLoopEarlier, {*phrase});
}

std::vector<YouProfileToolMark> YouProfileToolsNarrator::earlierLoopMarks(
    std::string_view templateKey, const std::map<std::string, std::string>& values) const {
  if (templateKey != "toolLoop") return {};
  std::vector<YouProfileToolMark> marks;
  for (int position = 0; position < 4; ++position) {
    if (auto mark = youProfileToolMarkFromTemplate(position, values)) marks.push_back(std::move(*mark));
  }
  const std::optional<std::string> phrase = loopPhrase(toolsMarkNames(marks));
  return toolsAnchored(std::move(marks), phrase);
}

std::string YouProfileToolsNarrator::moveText(const std::string& from, const std::string& to,
                                              int count) const {
  if (count == 1) return shared_.format(kToolsMoveOnce, {from, to});
  return shared_.format(kToolsMoveTimes, {from, to, std::int64_t{count}});
}

std::optional<YouProfileLoopMovesCopy> YouProfileToolsNarrator::loopMovesCopy(
    const std::vector<std::string>& names, const std::vector<std::string>& keys,
    const std::vector<YouProfileLoopMoveCount>& moves) const {
  const auto toolCount = static_cast<int>(names.size());
  std::vector<YouProfileLoopMoveCount> kept;
  for (const auto& move : moves) {
    if (move.from >= 0 && move.from < toolCount && move.to >= 0 && move.to < toolCount && move.count > 0) {
      kept.push_back(move);
    }
  }
  std::stable_sort(
      kept.begin(), kept.end(),
      [](const YouProfileLoopMoveCount& a, const YouProfileLoopMoveCount& b) { return a.count > b.count; });
  if (toolCount < 2 || toolCount > 4 || kept.empty()) return std::nullopt;
  YouProfileLoopMovesCopy copy;
  copy.tools = names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    copy.icons.push_back(i < keys.size() ? YouProfileToolIcon::fromKey(keys[i], names[i])
                                         : YouProfileToolIcon{names[i], std::nullopt, std::nullopt});
  }
  for (const auto& move : kept) {
    copy.moves.push_back({move.from, move.to, move.count,
                          moveText(names[static_cast<std::size_t>(move.from)],
                                   names[static_cast<std::size_t>(move.to)], move.count)});
  }
  copy.title = shared_.text(kToolsDrawingTitle);
  return copy;
}

std::string YouProfileToolsNarrator::mainToolPhrase(const YouProfileMainTool& tool, double weeks) const {
  const std::int64_t weeklyMs =
      weeks > 0 ? static_cast<std::int64_t>(std::llround(static_cast<double>(tool.totalMs) / weeks)) : 0;
  const std::string duration = shared_.spokenDuration(weeklyMs);
  if (tool.largestKind) {
    if (const std::optional<WorkType> kind = workTypeFromRawValue(*tool.largestKind)) {
      if (std::optional<std::string> phrase = shared_.workKindPhrase(*kind)) {
        return shared_.format(kToolsMainToolKind, {tool.tool.name, duration, *phrase});
      }
    }
  }
  return shared_.format(kToolsMainTool, {tool.tool.name, duration});
}

std::optional<std::string> YouProfileToolsNarrator::mainToolsLine(
    const std::vector<YouProfileMainTool>& tools, double weeks) const {
  // Built as strings first: GCC 12 at -O2 misreads a variant pushed straight
  // from a temporary as maybe uninitialised.
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < tools.size() && i < 3; ++i) texts.push_back(mainToolPhrase(tools[i], weeks));
  const std::vector<FormatArgument> phrases(texts.begin(), texts.end());
  switch (phrases.size()) {
    case 1:
      return shared_.format(kToolsMainToolsOne, phrases);
    case 2:
      return shared_.format(kToolsMainToolsTwo, phrases);
    case 3:
      return shared_.format(kToolsMainToolsThree, phrases);
    default:
      return std::nullopt;
  }
}

std::vector<YouProfileToolMark> YouProfileToolsNarrator::mainToolsMarks(
    const std::vector<YouProfileMainTool>& tools, double weeks) const {
  std::vector<YouProfileToolMark> marks;
  for (std::size_t i = 0; i < tools.size() && i < 3; ++i) {
    marks.push_back({tools[i].tool.name, tools[i].tool.entryPoints, std::nullopt});
  }
  if (!marks.empty()) marks.front().within = mainToolPhrase(tools.front(), weeks);
  return marks;
}

std::optional<std::string> YouProfileToolsNarrator::recordLoopPhrase(
    const std::vector<std::string>& turnedKeys, const ToolNames& toolNames) const {
  std::vector<std::string> names;
  for (const auto& key : turnedKeys) names.push_back(toolsMarkOfKey(key, toolNames).name);
  return loopPhrase(names);
}

std::optional<std::string> YouProfileToolsNarrator::loopLine(const std::vector<std::string>& turnedKeys,
                                                             int sessionsWithLoop, int sessions,
                                                             const ToolNames& toolNames) const {
  const std::optional<std::string> phrase = recordLoopPhrase(turnedKeys, toolNames);
  if (!phrase) return std::nullopt;
  switch (youProfileShareBandOf(sessionsWithLoop, sessions)) {
    case YouProfileShareBand::all:
    case YouProfileShareBand::most:
      return shared_.format(kToolsLoopLineMost, {*phrase});
    case YouProfileShareBand::half:
      return shared_.format(kToolsLoopLineHalf, {*phrase});
    case YouProfileShareBand::third:
      return shared_.format(kToolsLoopLineThird, {*phrase});
    case YouProfileShareBand::quarter:
      return shared_.format(kToolsLoopLineQuarter, {*phrase});
    case YouProfileShareBand::underQuarter:
    case YouProfileShareBand::little:
      break;
  }
  return std::nullopt;
}

std::vector<YouProfileToolMark> YouProfileToolsNarrator::loopMarks(const std::vector<std::string>& turnedKeys,
                                                                   const ToolNames& toolNames) const {
  std::vector<YouProfileToolMark> marks;
  for (const auto& key : turnedKeys) marks.push_back(toolsMarkOfKey(key, toolNames));
  const std::optional<std::string> phrase = recordLoopPhrase(turnedKeys, toolNames);
  return toolsAnchored(std::move(marks), phrase);
}

std::string YouProfileToolsNarrator::loopEvidenceSummary(const std::vector<std::string>& keys,
                                                         const ToolNames& toolNames) const {
  std::string summary = shared_.text(kToolsLoopSummary);
  for (const auto& key : keys) {
    const auto found = toolNames.find(key);
    if (found == toolNames.end() || found->second.entryPoints.empty()) continue;
    summary += ' ';
    summary += shared_.format(
        kToolsLoopSummaryTool,
        {found->second.name, entryPointsPhrase(found->second.entryPoints, shared_.localizer())});
  }
  return summary;
}

std::optional<std::string> YouProfileToolsNarrator::loopCompanionLine(
    const std::vector<std::string>& companionKeys, const ToolNames& toolNames) const {
  if (companionKeys.empty()) return std::nullopt;
  const auto found = toolNames.find(companionKeys.front());
  if (found == toolNames.end()) return std::nullopt;
  return shared_.format(kToolsLoopCompanion, {found->second.name});
}

std::vector<YouProfileRecordLine> YouProfileToolsNarrator::recordLines(
    const YouProfileSourceSnapshot& snapshot, const Calendar& calendar) const {
  std::vector<YouProfileRecordLine> lines;
  const std::vector<std::string> activeDays = YouProfileRecordDays::active(snapshot.record).keys();
  std::set<ISOWeekday> scheduled;
  for (const auto& [weekday, range] : snapshot.semanticState.schedule.schedule.ranges)
    scheduled.insert(weekday);
  const double weeks = YouProfileRecordHistory::weekEquivalents(activeDays, scheduled, calendar);
  if (!(weeks > 0)) return lines;
  const Localizer& localizer = shared_.localizer();
  const YouProfileToolsSource& tools = snapshot.tools;

  if (std::optional<std::string> text = mainToolsLine(tools.mainTools, weeks)) {
    if (auto evidence = youProfileRecordLineEvidence(activeDays, snapshot.retention,
                                                     shared_.text(kToolsMainToolsSummary), localizer)) {
      lines.push_back({"record.tools.mainTools", std::move(*text), std::move(evidence),
                       mainToolsMarks(tools.mainTools, weeks)});
    }
  }

  const std::optional<YouProfileToolLoopMeasures::Recurring> loop = measures_.recurring(tools.loopDays);
  if (!loop) return lines;
  const std::vector<std::string> turned = measures_.startingAtMainTool(loop->keys, tools.toolNames);
  std::optional<std::string> loopText =
      loopLine(turned, loop->sessionsWithLoop, loop->sessions, tools.toolNames);
  if (!loopText) return lines;
  std::vector<std::string> countedDays;
  for (const auto& day : tools.loopDays) {
    if (day.sessionCount >= 1) countedDays.push_back(day.day);
  }
  const std::string summary = loopEvidenceSummary(loop->keys, tools.toolNames);
  if (auto evidence = youProfileRecordLineEvidence(countedDays, snapshot.retention, summary, localizer)) {
    std::vector<std::string> turnedNames;
    for (const auto& key : turned) turnedNames.push_back(toolsMarkOfKey(key, tools.toolNames).name);
    auto drawing =
        loopMovesCopy(turnedNames, turned, measures_.moveCounts(loop->keys, tools.loopDays, tools.toolNames));
    lines.push_back({"record.tools.loop", std::move(*loopText), evidence->withLoopMoves(std::move(drawing)),
                     loopMarks(turned, tools.toolNames)});
  }

  std::optional<std::string> companionText = loopCompanionLine(loop->companions, tools.toolNames);
  if (!companionText) return lines;
  if (auto evidence = youProfileRecordLineEvidence(countedDays, snapshot.retention, summary, localizer)) {
    std::vector<YouProfileToolMark> marks;
    const auto found = tools.toolNames.find(loop->companions.front());
    if (found != tools.toolNames.end())
      marks.push_back({found->second.name, found->second.entryPoints, std::nullopt});
    lines.push_back(
        {"record.tools.loopCompanion", std::move(*companionText), std::move(evidence), std::move(marks)});
  }
  return lines;
}

}  // namespace orlune
