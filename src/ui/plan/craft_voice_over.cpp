#include "ui/plan/craft_voice_over.h"

#include <algorithm>
#include <array>
#include <map>

#include "ui/plan/craft_clock_texts.h"

namespace orlune {

namespace {

constexpr std::string_view kCraftHoldStateComment = "Craft VoiceOver state of a focus hold";

constexpr std::array<LocalizedString, 9> kCraftSpokenStates = {{
    {"scheduled", "scheduled", "Craft VoiceOver state of a calendar event"},
    {"move from here", "move from here",
     "Craft VoiceOver state: a meeting proposed to move away from this time"},
    {"move here", "move here", "Craft VoiceOver state: a meeting proposed to move to this time"},
    {"proposed hold", "proposed hold", kCraftHoldStateComment},
    {"waiting for meeting move", "waiting for meeting move", kCraftHoldStateComment},
    {"added to calendar", "added to calendar", kCraftHoldStateComment},
    {"could not add", "could not add", kCraftHoldStateComment},
    {"needs reconciliation", "needs reconciliation", kCraftHoldStateComment},
    {"no longer available", "no longer available", kCraftHoldStateComment},
}};

constexpr LocalizedString kCraftAllDayWhen{"all day", "all day", "Craft VoiceOver: when an all-day block is"};
constexpr LocalizedString kCraftAtWhen{"at %@", "at %@",
                                       "Craft VoiceOver: when a block starts. %@: a clock time, e.g. 9 AM."};
constexpr LocalizedString kCraftListJoin{
    "craft.voiceover.list.join", "%@, %@",
    "Craft VoiceOver, joins the day summary's parts and a list's times. 1: everything so far, e.g. \"Monday, "
    "1 "
    "could not add all day\"; 2: the next part, e.g. \"3 added to calendar at 8 AM\"."};
constexpr LocalizedString kCraftListLastPair{"craft.voiceover.list.lastPair", "%@ and %@",
                                             "Craft VoiceOver, the last two times in a list. 1: the "
                                             "second-to-last time, e.g. \"at 10 AM\"; 2: the last, "
                                             "e.g. \"at 1:30 PM\"."};

std::string craftSpokenTime(const CraftCanvasBlockModel& block, const Localizer& localizer) {
  if (block.isAllDay) return localizer.text(kCraftAllDayWhen);
  return localizer.format(kCraftAtWhen, {craftCanvasHourLabel(block.displayStartMinute)});
}

bool craftSpokenPointerOrder(const CraftCanvasBlockModel* a, const CraftCanvasBlockModel* b) {
  return craftSpokenBlockOrder(*a, *b);
}

}  // namespace

std::string craftVoiceOverKind(const CraftCanvasBlockModel& block, const Localizer& localizer) {
  if (block.isAllDay)
    return localizer.text({"all-day event", "all-day event", "Craft block kind for VoiceOver"});
  const std::string kind = craftBlockKindName(block.kind, localizer);
  if (!block.hasVideoLink) return kind;
  return localizer.format({"%@ with video call", "%@ with video call",
                           "Craft VoiceOver: a block's kind, then that it is a video call"},
                          {kind});
}

std::string craftVoiceOverState(CraftCanvasBlockState state, const Localizer& localizer) {
  return localizer.text(kCraftSpokenStates[static_cast<std::size_t>(state)]);
}

std::string craftVoiceOverWhen(const CraftCanvasBlockModel& block, const Localizer& localizer) {
  return craftSpokenTime(block, localizer);
}

std::string craftVoiceOverJoin(const std::vector<std::string>& parts, const Localizer& localizer) {
  if (parts.empty()) return {};
  std::string text = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i)
    text = localizer.format(kCraftListJoin, {std::move(text), parts[i]});
  return text;
}

std::string craftVoiceOverTimeList(const std::vector<std::string>& times, const Localizer& localizer) {
  if (times.empty()) return {};
  if (times.size() == 1) return times.front();
  std::vector<std::string> parts(times.begin(), times.end() - 2);
  parts.push_back(localizer.format(kCraftListLastPair, {times[times.size() - 2], times.back()}));
  return craftVoiceOverJoin(parts, localizer);
}

bool craftSpokenBlockOrder(const CraftCanvasBlockModel& a, const CraftCanvasBlockModel& b) {
  if (a.start != b.start) return a.start < b.start;
  return a.id < b.id;
}

std::string craftVoiceOverEvent(const CraftCanvasBlockModel& block, const Localizer& localizer) {
  std::string phrase =
      localizer.format({"%@, %@, %@ %@", "%@, %@, %@ %@",
                        "Craft VoiceOver, one calendar event. 1: its title; 2: its kind, e.g. \"1:1 "
                        "meeting\"; 3: its state, e.g. "
                        "\"scheduled\"; 4: when, e.g. \"at 9 AM\" or \"all day\"."},
                       {block.title, craftVoiceOverKind(block, localizer),
                        craftVoiceOverState(block.state, localizer), craftSpokenTime(block, localizer)});
  if (const auto planLine = craftPlanLine(block, localizer)) phrase += ", " + *planLine;
  return phrase;
}

std::string craftVoiceOverHoldGroup(CraftCanvasBlockState state,
                                    const std::vector<const CraftCanvasBlockModel*>& blocks,
                                    const Localizer& localizer) {
  std::vector<const CraftCanvasBlockModel*> sorted(blocks);
  std::stable_sort(sorted.begin(), sorted.end(), craftSpokenPointerOrder);
  std::vector<std::string> times;
  times.reserve(sorted.size());
  for (const CraftCanvasBlockModel* block : sorted) times.push_back(craftSpokenTime(*block, localizer));
  return localizer.format({"%lld %@ %@", "%lld %@ %@",
                           "Craft VoiceOver, holds sharing a state. 1: how many; 2: the state, e.g. \"added "
                           "to calendar\"; 3: their "
                           "times, e.g. \"at 9 AM and at 2 PM\"."},
                          {static_cast<std::int64_t>(sorted.size()), craftVoiceOverState(state, localizer),
                           craftVoiceOverTimeList(times, localizer)});
}

std::string craftVoiceOverDaySummary(const CraftCanvasDayModel& day, const Localizer& localizer) {
  const std::vector<CraftCanvasBlockModel>& blocks = day.blocks;
  if (blocks.empty()) {
    return localizer.format({"%@, no scheduled blocks", "%@, no scheduled blocks",
                             "Craft VoiceOver, a day with nothing on it. %@: the weekday name."},
                            {day.weekday});
  }
  std::vector<const CraftCanvasBlockModel*> sorted;
  sorted.reserve(blocks.size());
  for (const CraftCanvasBlockModel& block : blocks) sorted.push_back(&block);
  std::stable_sort(sorted.begin(), sorted.end(), craftSpokenPointerOrder);

  std::vector<std::string> parts{day.weekday};
  for (const CraftCanvasBlockModel* block : sorted) {
    if (block->kind != CraftCanvasBlockKind::orluneHold)
      parts.push_back(craftVoiceOverEvent(*block, localizer));
  }
  std::map<CraftCanvasBlockState, std::vector<const CraftCanvasBlockModel*>> committed;
  for (const CraftCanvasBlockModel* block : sorted) {
    if (block->kind != CraftCanvasBlockKind::orluneHold) continue;
    if (block->state == CraftCanvasBlockState::proposedHold) {
      parts.push_back(localizer.format(
          {"%@ %@ %@", "%@ %@ %@",
           "Craft VoiceOver, one proposed focus hold. 1: its work type, e.g. \"Coding\"; 2: its state, "
           "\"proposed "
           "hold\"; 3: when, e.g. \"at 9 AM\"."},
          {block->title, craftVoiceOverState(block->state, localizer), craftSpokenTime(*block, localizer)}));
    } else {
      committed[block->state].push_back(block);
    }
  }
  std::vector<std::string> groups;
  for (const auto& [state, holds] : committed)
    groups.push_back(craftVoiceOverHoldGroup(state, holds, localizer));
  std::sort(groups.begin(), groups.end());
  parts.insert(parts.end(), std::make_move_iterator(groups.begin()), std::make_move_iterator(groups.end()));
  return craftVoiceOverJoin(parts, localizer);
}

}  // namespace orlune
