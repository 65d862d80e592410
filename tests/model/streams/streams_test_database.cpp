#include "streams_test_database.h"

#include "database/sql/connection.h"

namespace orlune::testing {

std::int64_t StreamsTestDatabase::addStream(std::string_view anchorKey, std::string_view name) {
  return queue().write([&](Connection& c) {
    c.runWith("INSERT INTO streams (anchor_key, name, created_ts, last_evidence_ts) VALUES (?, ?, 0, 0)",
              anchorKey, name);
    return c.lastInsertRowId();
  });
}

void StreamsTestDatabase::addPinRow(std::optional<std::string> kind, std::optional<std::int64_t> streamID,
                                    std::optional<std::string> payload,
                                    std::optional<std::int64_t> createdTs) {
  queue().write([&](Connection& c) {
    c.runWith("INSERT INTO pins (kind, stream_id, payload, created_ts) VALUES (?, ?, ?, ?)", kind, streamID,
              payload, createdTs);
  });
}

void StreamsTestDatabase::relaxPinsTable() {
  execute(
      "DROP TABLE pins;\n"
      "CREATE TABLE pins (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT, stream_id INTEGER, payload TEXT,\n"
      "                   created_ts INTEGER);");
}

std::int64_t StreamsTestDatabase::addBlock(std::int64_t start, std::int64_t end, std::string_view appName,
                                           std::string_view bundleID, std::optional<std::string> siteDomain,
                                           std::string_view category) {
  return queue().write([&](Connection& c) {
    c.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
        "site_domain)\n"
        "VALUES (?, ?, ?, ?, ?, 'other', '2024-03-09', ?)",
        start, end, appName, bundleID, category, siteDomain);
    return c.lastInsertRowId();
  });
}

void StreamsTestDatabase::addSite(std::string_view domain, std::optional<std::string> name) {
  queue().write([&](Connection& c) {
    c.runWith("INSERT INTO site_identity (domain, name, updated_at) VALUES (?, ?, 0)", domain, name);
  });
}

void StreamsTestDatabase::addEvent(std::string_view eventKey, std::string_view calendarID, std::int64_t start,
                                   std::int64_t end) {
  queue().write([&](Connection& c) {
    c.runWith(
        "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, attendee_count,\n"
        "                    availability, self_organized, updated_at)\n"
        "VALUES (?, ?, 'Meeting', '[]', ?, ?, '2024-03-09', 0, 'busy', 0, 0)",
        eventKey, calendarID, start, end);
  });
}

}  // namespace orlune::testing
