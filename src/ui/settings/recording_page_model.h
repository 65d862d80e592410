#pragma once

#include <functional>
#include <optional>

#include "base/localization.h"
#include "capture/recording/recording_controller.h"
#include "services/login_item/login_item_controlling.h"
#include "settings/settings.h"

namespace orlune {

// The Recording page's texts. Labels and descriptions are looked up by
// their English text.
namespace recording_texts {
inline constexpr LocalizedString kActivityRecording{"Activity recording", "Activity recording", ""};
inline constexpr LocalizedString kRecordingOff{
    "Recording is off. Turning it on asks your desktop to switch on assistive technologies, the one "
    "permission Orlune needs.",
    "Recording is off. Turning it on asks your desktop to switch on assistive technologies, the one "
    "permission Orlune needs.",
    ""};
inline constexpr LocalizedString kTurnOn{"Turn on", "Turn on", ""};
inline constexpr LocalizedString kStartAtLogin{"Start at login", "Start at login", ""};
inline constexpr LocalizedString kStartAtLoginDescription{
    "Keep tracking automatically after you log in.", "Keep tracking automatically after you log in.", ""};
inline constexpr LocalizedString kInstallUpdates{"Install updates automatically",
                                                 "Install updates automatically", ""};
inline constexpr LocalizedString kInstallUpdatesDescription{
    "New versions download in the background and install when Orlune quits. When this is off, Orlune asks "
    "first.",
    "New versions download in the background and install when Orlune quits. When this is off, Orlune asks "
    "first.",
    ""};
inline constexpr LocalizedString kAwayAfter{"Away after", "Away after", ""};
inline constexpr LocalizedString kAwayAfterDescription{
    "Idle time before a block ends, so breaks aren’t counted.",
    "Idle time before a block ends, so breaks aren’t counted.", ""};
inline constexpr LocalizedString kIgnoreSwitches{"Ignore switches under", "Ignore switches under", ""};
inline constexpr LocalizedString kIgnoreSwitchesDescription{
    "Brief context switches merge into what came before.",
    "Brief context switches merge into what came before.", ""};
}  // namespace recording_texts

// The "Turn on" row shows while a controller exists and does not record or
// pause: it needs consent, checks or waits for the permission.
bool recordingOffRowShown(std::optional<RecordingController::State> state);

// Start at login shows on while the item is enabled or waits for approval.
bool loginSwitchShownOn(LoginItemStatus status);

// Registers (on) or unregisters (off) the login item through `setEnabled`
// (which returns the status read again at once); a refusal of the platform
// leaves `current`, so the switch returns to where it was.
LoginItemStatus switchLoginItem(const std::function<LoginItemStatus(bool on)>& setEnabled, bool on,
                                LoginItemStatus current);

enum class RecordingThreshold { awayAfter, ignoreSwitches };
// The patch a released slider writes: only its own field, set to the
// slider's value.
SettingsPatch thresholdPatch(RecordingThreshold threshold, double value);
// The threshold's value in stored settings.
double thresholdValue(RecordingThreshold threshold, const Settings& settings);

}  // namespace orlune
