#include "ui/settings/recording_page_model.h"

#include <exception>

namespace orlune {

bool recordingOffRowShown(std::optional<RecordingController::State> state) {
  if (!state) return false;
  using State = RecordingController::State;
  return *state != State::recording && *state != State::paused;
}

bool loginSwitchShownOn(LoginItemStatus status) {
  return status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval;
}

LoginItemStatus switchLoginItem(const std::function<LoginItemStatus(bool on)>& setEnabled, bool on,
                                LoginItemStatus current) {
  try {
    return setEnabled(on);
  } catch (const std::exception&) {
    return current;
  }
}

SettingsPatch thresholdPatch(RecordingThreshold threshold, double value) {
  SettingsPatch patch;
  if (threshold == RecordingThreshold::awayAfter) {
    patch.idleMinutes = value;
  } else {
    patch.mergeSeconds = value;
  }
  return patch;
}

double thresholdValue(RecordingThreshold threshold, const Settings& settings) {
  return threshold == RecordingThreshold::awayAfter ? settings.idleMinutes : settings.mergeSeconds;
}

}  // namespace orlune
