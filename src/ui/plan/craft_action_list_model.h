#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "ui/plan/craft_content_model.h"
#include "ui/plan/craft_review_panel_model.h"

namespace orlune {

// The after-finish list: for every agreed suggestion, the meeting moves
// still to make and each focus hold's calendar write.
struct CraftActionListModel {
  struct Row {
    std::string title;
    std::string detail;
    CraftStatusText status;
    std::optional<std::int64_t> retryProposalID;  // set exactly for a failed hold write
    bool operator==(const Row&) const = default;
  };
  struct Group {
    std::string id;
    std::vector<Row> rows;
    bool operator==(const Group&) const = default;
  };
  std::string heading;  // "Your plan is in progress."
  std::string summary;  // "2 waiting, 3 added, 0 failed, 1 need reconciliation."
  std::vector<Group> groups;
  bool operator==(const CraftActionListModel&) const = default;
};

CraftActionListModel craftActionListModel(const CraftContentModel& model, const Localizer& localizer);

// The status of a hold write, with its colour.
CraftStatusText craftHoldStatus(CraftHoldWriteState state, const Localizer& localizer);

}  // namespace orlune
