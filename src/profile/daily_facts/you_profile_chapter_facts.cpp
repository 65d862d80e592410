#include "profile/daily_facts/you_profile_chapter_facts.h"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "profile/daily_facts/you_profile_day_fact_error.h"

namespace orlune {

namespace {

// nlohmann::json keeps object keys in a std::map: byte order, which for the
// ASCII keys here is the sorted order the stored form asks for.
using ChapterJson = nlohmann::json;
using ChapterStoredFacts = YouProfileChapterFacts;

// Thrown inside decoding only; fromJSONText turns it into nullopt.
struct ChapterDecodeFailure {};

// The purpose names of facts stored before personal time was kept by
// category, with the category each now counts under.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kChapterPurposeCategories = {{
    {"Shopping", "Shopping"},
    {"News", "News"},
    {"Games", "Gaming"},
    {"Personal admin", "Finances"},
    {"Health", "Health"},
    {"Travel", "Travel"},
}};

ChapterJson chapterHalfHoursJson(const ChapterStoredFacts::HalfHours& totals) {
  ChapterJson out = ChapterJson::array();
  for (const auto ms : totals) out.push_back(ms);
  return out;
}

ChapterJson chapterMillisecondMapJson(const std::map<std::string, std::int64_t>& values) {
  ChapterJson out = ChapterJson::object();
  for (const auto& [name, ms] : values) out[name] = ms;
  return out;
}

ChapterJson chapterIntegerListJson(const std::vector<std::int64_t>& values) {
  ChapterJson out = ChapterJson::array();
  for (const auto v : values) out.push_back(v);
  return out;
}

const ChapterJson& chapterRequired(const ChapterJson& object, const char* key) {
  if (!object.is_object()) throw ChapterDecodeFailure{};
  const auto it = object.find(key);
  if (it == object.end()) throw ChapterDecodeFailure{};
  return *it;
}

// Missing and null both read as absent.
const ChapterJson* chapterOptional(const ChapterJson& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

std::int64_t chapterInteger(const ChapterJson& value) {
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      throw ChapterDecodeFailure{};
    }
    return static_cast<std::int64_t>(value.get<std::uint64_t>());
  }
  if (!value.is_number_integer()) throw ChapterDecodeFailure{};
  return value.get<std::int64_t>();
}

std::int64_t chapterRequiredInteger(const ChapterJson& object, const char* key) {
  return chapterInteger(chapterRequired(object, key));
}

bool chapterRequiredBoolean(const ChapterJson& object, const char* key) {
  const auto& value = chapterRequired(object, key);
  if (!value.is_boolean()) throw ChapterDecodeFailure{};
  return value.get<bool>();
}

std::string_view chapterRequiredText(const ChapterJson& object, const char* key) {
  const auto& value = chapterRequired(object, key);
  if (!value.is_string()) throw ChapterDecodeFailure{};
  return value.get_ref<const std::string&>();
}

const ChapterJson& chapterRequiredArray(const ChapterJson& object, const char* key) {
  const auto& value = chapterRequired(object, key);
  if (!value.is_array()) throw ChapterDecodeFailure{};
  return value;
}

ChapterStoredFacts::HalfHours chapterHalfHours(const ChapterJson& object, const char* key) {
  const auto& list = chapterRequiredArray(object, key);
  ChapterStoredFacts::HalfHours out{};
  if (list.size() != out.size()) throw ChapterDecodeFailure{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = chapterInteger(list[i]);
  return out;
}

std::vector<std::int64_t> chapterIntegerList(const ChapterJson& object, const char* key) {
  std::vector<std::int64_t> out;
  for (const auto& v : chapterRequiredArray(object, key)) out.push_back(chapterInteger(v));
  return out;
}

std::map<std::string, std::int64_t> chapterMillisecondMap(const ChapterJson& value) {
  if (!value.is_object()) throw ChapterDecodeFailure{};
  std::map<std::string, std::int64_t> out;
  for (const auto& [name, ms] : value.items()) out[name] = chapterInteger(ms);
  return out;
}

template <class E, class Parse>
E chapterEnumeration(const ChapterJson& object, const char* key, Parse parse) {
  if (const auto parsed = parse(chapterRequiredText(object, key))) return *parsed;
  throw ChapterDecodeFailure{};
}

ChapterStoredFacts decodeChapterFacts(const ChapterJson& root) {
  if (!root.is_object()) throw ChapterDecodeFailure{};
  ChapterStoredFacts facts;
  if (const auto* v = chapterOptional(root, "firstActivityMinute"))
    facts.firstActivityMinute = chapterInteger(*v);
  if (const auto* v = chapterOptional(root, "lastActivityMinute"))
    facts.lastActivityMinute = chapterInteger(*v);
  facts.activeMs = chapterRequiredInteger(root, "activeMs");
  facts.longStretchesMs = chapterIntegerList(root, "longStretchesMs");
  const auto& kinds = chapterRequired(root, "kinds");
  if (!kinds.is_object()) throw ChapterDecodeFailure{};
  for (const auto& [name, kind] : kinds.items()) {
    facts.kinds[name] = {chapterRequiredInteger(kind, "focusMs"), chapterRequiredInteger(kind, "otherMs")};
  }
  facts.workingSessionsMs = chapterIntegerList(root, "workingSessionsMs");
  const auto& meetings = chapterRequired(root, "recordedMeetings");
  facts.recordedMeetings = {chapterRequiredInteger(meetings, "count"),
                            chapterRequiredInteger(meetings, "durationMs"),
                            chapterHalfHours(meetings, "millisecondsByHalfHour")};
  if (const auto* list = chapterOptional(root, "calendarMeetings")) {
    if (!list->is_array()) throw ChapterDecodeFailure{};
    std::vector<ChapterStoredFacts::CalendarMeetingKind> kindsOut;
    for (const auto& k : *list) {
      ChapterStoredFacts::CalendarMeetingKind kind;
      kind.size = chapterEnumeration<YouProfileMeetingSize>(k, "size", youProfileMeetingSizeFromRawValue);
      kind.recurring = chapterRequiredBoolean(k, "recurring");
      kind.organizer =
          chapterEnumeration<ChapterStoredFacts::Organizer>(k, "organizer", chapterOrganizerFromRawValue);
      kind.video = chapterRequiredBoolean(k, "video");
      kind.count = chapterRequiredInteger(k, "count");
      kind.durationMs = chapterRequiredInteger(k, "durationMs");
      kindsOut.push_back(kind);
    }
    facts.calendarMeetings = std::move(kindsOut);
  }
  for (const auto& b : chapterRequiredArray(root, "plannedBlocks")) {
    facts.plannedBlocks.push_back(
        {chapterRequiredInteger(b, "startMinute"), chapterRequiredInteger(b, "plannedMs"),
         chapterRequiredInteger(b, "onPlanMs"), chapterRequiredInteger(b, "meetingRanOverMs"),
         chapterRequiredInteger(b, "otherMeetingMs"), chapterRequiredInteger(b, "messagingMs"),
         chapterRequiredInteger(b, "personalMs"), chapterRequiredInteger(b, "otherWorkMs"),
         chapterRequiredInteger(b, "nothingRecordedMs")});
  }
  const auto& classes = chapterRequired(root, "workClassByHalfHour");
  facts.workClassByHalfHour = {chapterHalfHours(classes, "work"), chapterHalfHours(classes, "personal"),
                               chapterHalfHours(classes, "unclassified")};
  if (const auto* v = chapterOptional(root, "personalByCategory"))
    facts.personalByCategory = chapterMillisecondMap(*v);
  if (const auto* v = chapterOptional(root, "personalByPurpose"))
    facts.personalByPurpose = chapterMillisecondMap(*v);
  for (const auto& item : chapterRequiredArray(root, "workItems")) {
    facts.workItems.push_back(
        {chapterEnumeration<ChapterStoredFacts::WorkItemKind>(item, "kind", chapterWorkItemKindFromRawValue),
         std::string(chapterRequiredText(item, "key")), chapterRequiredInteger(item, "durationMs")});
  }
  return facts;
}

}  // namespace

std::string_view chapterOrganizerRawValue(YouProfileChapterFacts::Organizer organizer) {
  switch (organizer) {
    case YouProfileChapterFacts::Organizer::you:
      return "you";
    case YouProfileChapterFacts::Organizer::others:
      return "others";
    case YouProfileChapterFacts::Organizer::unknown:
      return "unknown";
  }
  return "unknown";
}

std::optional<YouProfileChapterFacts::Organizer> chapterOrganizerFromRawValue(std::string_view raw) {
  if (raw == "you") return YouProfileChapterFacts::Organizer::you;
  if (raw == "others") return YouProfileChapterFacts::Organizer::others;
  if (raw == "unknown") return YouProfileChapterFacts::Organizer::unknown;
  return std::nullopt;
}

std::string_view chapterWorkItemKindRawValue(YouProfileChapterFacts::WorkItemKind kind) {
  return kind == YouProfileChapterFacts::WorkItemKind::issue ? "issue" : "pull_request";
}

std::optional<YouProfileChapterFacts::WorkItemKind> chapterWorkItemKindFromRawValue(std::string_view raw) {
  if (raw == "issue") return YouProfileChapterFacts::WorkItemKind::issue;
  if (raw == "pull_request") return YouProfileChapterFacts::WorkItemKind::pullRequest;
  return std::nullopt;
}

std::string_view toolEntryPointRawValue(YouProfileTool::EntryPoint entry) {
  switch (entry) {
    case YouProfileTool::EntryPoint::desktop:
      return "desktop";
    case YouProfileTool::EntryPoint::web:
      return "web";
    case YouProfileTool::EntryPoint::terminal:
      return "terminal";
  }
  return "desktop";
}

std::optional<YouProfileTool::EntryPoint> toolEntryPointFromRawValue(std::string_view raw) {
  if (raw == "desktop") return YouProfileTool::EntryPoint::desktop;
  if (raw == "web") return YouProfileTool::EntryPoint::web;
  if (raw == "terminal") return YouProfileTool::EntryPoint::terminal;
  return std::nullopt;
}

std::map<std::string, std::int64_t> YouProfileChapterFacts::personalTimeByCategory() const {
  if (personalByCategory) return *personalByCategory;
  std::map<std::string, std::int64_t> out;
  if (!personalByPurpose) return out;
  for (const auto& [purpose, ms] : *personalByPurpose) {
    for (const auto& [name, category] : kChapterPurposeCategories) {
      if (name == purpose) {
        out[std::string(category)] += ms;
        break;
      }
    }
  }
  return out;
}

std::string YouProfileChapterFacts::jsonText() const {
  ChapterJson root = ChapterJson::object();
  if (firstActivityMinute) root["firstActivityMinute"] = *firstActivityMinute;
  if (lastActivityMinute) root["lastActivityMinute"] = *lastActivityMinute;
  root["activeMs"] = activeMs;
  root["longStretchesMs"] = chapterIntegerListJson(longStretchesMs);
  ChapterJson kindsJson = ChapterJson::object();
  for (const auto& [name, kind] : kinds)
    kindsJson[name] = {{"focusMs", kind.focusMs}, {"otherMs", kind.otherMs}};
  root["kinds"] = std::move(kindsJson);
  root["workingSessionsMs"] = chapterIntegerListJson(workingSessionsMs);
  root["recordedMeetings"] = {
      {"count", recordedMeetings.count},
      {"durationMs", recordedMeetings.durationMs},
      {"millisecondsByHalfHour", chapterHalfHoursJson(recordedMeetings.millisecondsByHalfHour)}};
  if (calendarMeetings) {
    ChapterJson list = ChapterJson::array();
    for (const auto& k : *calendarMeetings) {
      list.push_back({{"size", youProfileMeetingSizeRawValue(k.size)},
                      {"recurring", k.recurring},
                      {"organizer", chapterOrganizerRawValue(k.organizer)},
                      {"video", k.video},
                      {"count", k.count},
                      {"durationMs", k.durationMs}});
    }
    root["calendarMeetings"] = std::move(list);
  }
  ChapterJson blocks = ChapterJson::array();
  for (const auto& b : plannedBlocks) {
    blocks.push_back({{"startMinute", b.startMinute},
                      {"plannedMs", b.plannedMs},
                      {"onPlanMs", b.onPlanMs},
                      {"meetingRanOverMs", b.meetingRanOverMs},
                      {"otherMeetingMs", b.otherMeetingMs},
                      {"messagingMs", b.messagingMs},
                      {"personalMs", b.personalMs},
                      {"otherWorkMs", b.otherWorkMs},
                      {"nothingRecordedMs", b.nothingRecordedMs}});
  }
  root["plannedBlocks"] = std::move(blocks);
  root["workClassByHalfHour"] = {{"work", chapterHalfHoursJson(workClassByHalfHour.work)},
                                 {"personal", chapterHalfHoursJson(workClassByHalfHour.personal)},
                                 {"unclassified", chapterHalfHoursJson(workClassByHalfHour.unclassified)}};
  if (personalByCategory) root["personalByCategory"] = chapterMillisecondMapJson(*personalByCategory);
  if (personalByPurpose) root["personalByPurpose"] = chapterMillisecondMapJson(*personalByPurpose);
  ChapterJson items = ChapterJson::array();
  for (const auto& item : workItems) {
    items.push_back({{"kind", chapterWorkItemKindRawValue(item.kind)},
                     {"key", item.key},
                     {"durationMs", item.durationMs}});
  }
  root["workItems"] = std::move(items);
  try {
    return root.dump();  // strict: text that is not UTF-8 throws
  } catch (const ChapterJson::type_error&) {
    throw YouProfileDayFactFailure(YouProfileDayFactError::encodingFailed);
  }
}

std::optional<YouProfileChapterFacts> YouProfileChapterFacts::fromJSONText(std::string_view text) {
  const ChapterJson root = ChapterJson::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) return std::nullopt;
  try {
    return decodeChapterFacts(root);
  } catch (const ChapterDecodeFailure&) {
    return std::nullopt;
  }
}

}  // namespace orlune
