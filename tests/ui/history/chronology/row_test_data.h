#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/streams/stream_summary.h"
#include "ui/history/chronology/chronology_test_data.h"
#include "ui/history/chronology/history_activity_thread_row_assembly.h"

namespace orlune::chronology_test {

// A closed stretch of one block from minute `from` to minute `to`.
inline StreamStretch span(std::int64_t streamID, std::int64_t from, std::int64_t to, bool open = false) {
  StreamStretch s = stretch(streamID, {block(streamID * 1000 + from, from, to)});
  s.isOpen = open;
  return s;
}

inline StreamSummary stream(std::int64_t id, std::string name = {}) {
  StreamSummary s;
  s.id = id;
  s.name = name.empty() ? "Stream " + std::to_string(id) : std::move(name);
  return s;
}

// Sources naming streams 1 to `count`.
inline HistoryRowSources sourcesFor(std::int64_t count) {
  HistoryRowSources sources;
  for (std::int64_t id = 1; id <= count; ++id) sources.streams.push_back(stream(id));
  return sources;
}

inline HistoryActivityThreadAnnotation note(std::int64_t from, std::int64_t to, std::string source = "n") {
  HistoryActivityThreadAnnotation a;
  a.start = at(from);
  a.end = at(to);
  a.durationMs = a.end.value() - a.start.value();
  a.text = "Other activity";
  a.source = std::move(source);
  return a;
}

inline std::vector<std::string> rowIDs(const std::vector<HistoryActivityThreadRow>& rows) {
  std::vector<std::string> ids;
  for (const auto& row : rows) ids.push_back(row.id());
  return ids;
}

inline std::string key(std::int64_t streamID, std::int64_t fromMinute) {
  return std::to_string(streamID) + ":" + std::to_string(at(fromMinute));
}

}  // namespace orlune::chronology_test
