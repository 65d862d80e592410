#pragma once

#include <functional>

namespace orlune {

class DatabaseQueue;
class MainExecutor;
class SerialExecutor;
struct SettingsPatch;

// How a Settings page stores one change: `work` (one database write; a
// throw means it failed) runs off the main thread, then `done` runs on the
// main thread with whether it was stored. The page changes its state only
// in `done`.
using SettingsWrite = std::function<void(std::function<void()> work, std::function<void(bool stored)> done)>;

// Writes on `queue`, answers through `main`. Both outlive the writes.
SettingsWrite queuedSettingsWrite(SerialExecutor& queue, MainExecutor& main);

// Applies a patch of thresholds and switches (no schedule change) in one
// write of its own; a failure is thrown. Any thread.
void applySettingsPatch(DatabaseQueue& database, const SettingsPatch& patch);

}  // namespace orlune
