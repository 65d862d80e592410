#include "ui/history/chronology/history_activity_thread.h"

#include <limits>

namespace orlune {

namespace {

constexpr std::int64_t kUndatedTime = std::numeric_limits<std::int64_t>::min();

}  // namespace

std::string_view rawValue(HistoryActivityThreadEndpoint::Kind kind) {
  switch (kind) {
    case HistoryActivityThreadEndpoint::Kind::start:
      return "start";
    case HistoryActivityThreadEndpoint::Kind::end:
      return "end";
    case HistoryActivityThreadEndpoint::Kind::live:
      return "live";
  }
  return {};
}

std::optional<HistoryActivityThreadEndpoint::Kind> historyEndpointKindFromRaw(std::string_view raw) {
  using K = HistoryActivityThreadEndpoint::Kind;
  for (K kind : {K::start, K::end, K::live}) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}

std::string HistoryActivityThreadEndpoint::id() const {
  if (kind == Kind::live) return "endpoint:live";
  std::string out = "endpoint:";
  out += rawValue(kind);
  out += ':';
  out += std::to_string(timestamp);
  return out;
}

std::string_view rawValue(HistoryActivityThreadAnnotation::Kind kind) {
  switch (kind) {
    case HistoryActivityThreadAnnotation::Kind::summary:
      return "summary";
    case HistoryActivityThreadAnnotation::Kind::noConnectedItems:
      return "no-connected-items";
    case HistoryActivityThreadAnnotation::Kind::coverageUnavailable:
      return "coverage-unavailable";
    case HistoryActivityThreadAnnotation::Kind::notSaved:
      return "not-saved";
  }
  return {};
}

std::optional<HistoryActivityThreadAnnotation::Kind> historyAnnotationKindFromRaw(std::string_view raw) {
  using K = HistoryActivityThreadAnnotation::Kind;
  for (K kind : {K::summary, K::noConnectedItems, K::coverageUnavailable, K::notSaved}) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}

std::string HistoryActivityThreadAnnotation::id() const {
  std::string out = "annotation:";
  out += rawValue(kind);
  out += ':';
  out += start ? std::to_string(*start) : std::string("day");
  out += ':';
  out += source;
  return out;
}

std::string HistoryActivityThreadItem::id() const {
  if (const auto* endpoint = asEndpoint()) return endpoint->id();
  if (const auto* stretch = asStream()) {
    return "stream:" + std::to_string(stretch->streamID) + ":" + std::to_string(stretch->start);
  }
  if (const auto* meeting = asMeeting()) return meeting->id();
  return asAnnotation()->id();
}

HistoryActivityThreadItem::SortKey HistoryActivityThreadItem::sortKey() const {
  if (const auto* endpoint = asEndpoint()) {
    switch (endpoint->kind) {
      case HistoryActivityThreadEndpoint::Kind::start:
        return {endpoint->timestamp, -1, id()};
      case HistoryActivityThreadEndpoint::Kind::end:
        return {endpoint->timestamp, 3, id()};
      case HistoryActivityThreadEndpoint::Kind::live:
        return {endpoint->timestamp, 4, id()};
    }
  }
  if (const auto* stretch = asStream()) return {stretch->start, 1, id()};
  if (const auto* meeting = asMeeting()) return {meeting->start, 1, id()};
  const auto* annotation = asAnnotation();
  return {annotation->start.value_or(kUndatedTime), 2, id()};
}

bool HistoryActivityThreadItem::operator==(const HistoryActivityThreadItem& other) const {
  if (value_.index() != other.value_.index()) return false;
  if (const auto* a = asStream()) return a == other.asStream() || *a == *other.asStream();
  if (const auto* a = asMeeting()) return a == other.asMeeting() || *a == *other.asMeeting();
  if (const auto* a = asEndpoint()) return *a == *other.asEndpoint();
  return *asAnnotation() == *other.asAnnotation();
}

bool HistoryActivityThread::isFinishedWithoutConnectedItems() const {
  if (mode != Mode::noConnected || items.empty()) return false;
  const auto* last = items.back().asEndpoint();
  return last != nullptr && last->kind == HistoryActivityThreadEndpoint::Kind::end;
}

std::string historyBlockThreadIdentity(const Block& block) {
  if (block.id != 0) return "stored:" + std::to_string(block.id);
  return "live:" + std::to_string(block.start) + ":" + block.bundleID;
}

std::string historyStretchThreadKey(const StreamStretch& stretch) {
  return std::to_string(stretch.streamID) + ":" + std::to_string(stretch.start);
}

std::optional<HistoryUnobservedSummaryKind> historyUnobservedSummaryKindFromRaw(std::int64_t raw) {
  if (raw < 0 || raw > 6) return std::nullopt;
  return static_cast<HistoryUnobservedSummaryKind>(raw);
}

HistoryUnobservedSummaryKind historyUnobservedSummaryKind(std::optional<UnobservedCause> cause) {
  if (!cause) return HistoryUnobservedSummaryKind::unknown;
  switch (*cause) {
    case UnobservedCause::quit:
    case UnobservedCause::crash:
      return HistoryUnobservedSummaryKind::notRunning;
    case UnobservedCause::sleep:
      return HistoryUnobservedSummaryKind::sleep;
    case UnobservedCause::lock:
      return HistoryUnobservedSummaryKind::lock;
    case UnobservedCause::pause:
      return HistoryUnobservedSummaryKind::pause;
    case UnobservedCause::unseen:
      return HistoryUnobservedSummaryKind::unseen;
    case UnobservedCause::unsaved:
      return HistoryUnobservedSummaryKind::notSaved;
  }
  return HistoryUnobservedSummaryKind::unknown;
}

std::string HistoryNonStreamFragment::id() const {
  switch (kind) {
    case Kind::activity:
      return historyBlockThreadIdentity(*block);
    case Kind::idle:
      return "idle:" + std::to_string(start);
    case Kind::unobserved:
      return "gap:" + std::to_string(start) + ":" + std::string(cause ? rawValue(*cause) : "unknown");
  }
  return {};
}

std::string_view rawValue(HistoryThreadActivityRepresentative::Kind kind) {
  return kind == HistoryThreadActivityRepresentative::Kind::app ? "app" : "browser";
}

std::optional<HistoryThreadActivityRepresentative::Kind> historyRepresentativeKindFromRaw(
    std::string_view raw) {
  if (raw == "app") return HistoryThreadActivityRepresentative::Kind::app;
  if (raw == "browser") return HistoryThreadActivityRepresentative::Kind::browser;
  return std::nullopt;
}

}  // namespace orlune
