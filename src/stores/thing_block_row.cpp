#include "stores/thing_block_row.h"

#include "database/sql/row.h"

namespace orlune {

ThingBlockRow ThingBlockRow::decode(const Row& row) {
  ThingBlockRow out;
  out.id = row.int64("id");
  out.start = row.int64("start_ts");
  out.end = row.int64("end_ts");
  out.appName = row.text("app_name");
  out.bundleID = row.text("bundle_id");
  out.windowTitle = row.optionalText("window_title");
  out.url = row.optionalText("url");
  out.appPath = row.optionalText("app_path");
  out.entity = row.optionalText("entity");
  out.category = row.text("category");
  out.activityType = row.text("activity_type");
  out.day = row.text("day");
  out.thingID = row.optionalInt64("thing_id");
  out.siteDomain = row.optionalText("site_domain");
  out.workType = row.optionalText("work_type");
  out.thingLabel = row.text("thing_label");
  out.thingKind = row.text("thing_kind");
  out.thingIdentityKey = row.text("thing_identity_key");
  out.terminalProgram = row.optionalText("terminal_program");
  return out;
}

}  // namespace orlune
