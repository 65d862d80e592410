#include "app/status_panel_actions.h"

#include <memory>

#include "capture/recording/permission_monitor.h"
#include "capture/recording/recording_controller.h"
#include "services/work_items/work_item_opener.h"
#include "stores/work_roster_store.h"

namespace orlune {

namespace {

WorkItemResourceKind statusActionsResourceKind(DaySnapshot::ResourceRef::Kind kind) {
  using K = DaySnapshot::ResourceRef::Kind;
  switch (kind) {
    case K::url:
      return WorkItemResourceKind::url;
    case K::document:
      return WorkItemResourceKind::document;
    case K::issue:
      return WorkItemResourceKind::issue;
    case K::pullRequest:
      return WorkItemResourceKind::pullRequest;
    case K::repository:
      return WorkItemResourceKind::repository;
    case K::app:
      break;
  }
  return WorkItemResourceKind::app;
}

}  // namespace

void pointWorkRosterAtThisWeek(WorkRosterStore& store) {
  if (store.isObserving()) {
    store.observe(StreamRosterPeriod::thisWeek);
  } else if (store.period() != StreamRosterPeriod::thisWeek) {
    store.setPeriod(StreamRosterPeriod::thisWeek);
  }
}

void toggleRecordingUserPause(RecordingController& recording) {
  if (recording.userPaused()) {
    recording.resume();
  } else {
    recording.pause();
  }
}

WorkItemOpenAction statusPickBackUpAction(const TodayPickBackUp& item,
                                          const WorkItemOpenAction::IsBrowser& isBrowser) {
  return WorkItemOpenAction::forResource(statusActionsResourceKind(item.resource.kind), item.resource.value,
                                         item.bundleID, isBrowser);
}

TodayPanelActions makeStatusPanelActions(StatusPanelCommands commands) {
  auto c = std::make_shared<StatusPanelCommands>(std::move(commands));
  TodayPanelActions actions;
  actions.openToday = [c] {
    if (c->openToday) c->openToday();
  };
  actions.openInsights = [c] {
    if (WorkRosterStore* store = c->workRosterStore ? c->workRosterStore() : nullptr) {
      pointWorkRosterAtThisWeek(*store);
    }
    if (c->showHistory) c->showHistory(HistorySelection::insights());
  };
  actions.openHistory = [c] {
    if (c->openHistory) c->openHistory();
  };
  actions.openSettings = [c] {
    if (c->showHistory) c->showHistory(HistorySelection::settings());
  };
  actions.openStream = [c](const std::string& anchorKey) {
    if (c->showHistory) c->showHistory(HistorySelection::stream(anchorKey));
  };
  actions.openThing = [c](std::int64_t thingID) {
    if (c->showHistory) c->showHistory(HistorySelection::thing(thingID));
  };
  actions.openPickBackUp = [c](const TodayPickBackUp& item) {
    // The opener takes only http and https links and existing regular
    // files, and starts programs with a fixed argument list, never a shell.
    WorkItemOpener* opener = c->workItemOpener ? c->workItemOpener() : nullptr;
    if (!opener) return;
    opener->open(statusPickBackUpAction(item, c->isBrowser));
  };
  actions.openCalendarSettings = [c] {
    if (c->openSettingsSection)
      c->openSettingsSection(SettingsSection::of(SettingsSection::Body::permissions));
  };
  // Calendar access is no desktop setting here: where the calendars are
  // read from is chosen in the permissions' calendar row.
  actions.openSystemCalendarSettings = [c] {
    if (c->openSettingsSection)
      c->openSettingsSection(SettingsSection::of(SettingsSection::Body::permissions));
  };
  actions.resumeRecording = [c] {
    if (RecordingController* recording = c->recordingController ? c->recordingController() : nullptr) {
      recording->resume();
    }
  };
  return actions;
}

}  // namespace orlune
