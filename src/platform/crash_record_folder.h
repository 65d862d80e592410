#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "diagnostics/crash_collector.h"

namespace orlune {

// The crash records earlier runs left in the application's folder.
class CrashRecordFolder {
 public:
  // Records taken per launch; any beyond are removed unread.
  static constexpr std::size_t kMaxRecords = 16;

  // osVersion and platformArchitecture describe the machine (the crashed
  // runs ran on it too).
  CrashRecordFolder(std::filesystem::path folder, std::string osVersion, std::string platformArchitecture);

  // Reads every record no running process holds (the running one's own
  // included), then removes it, whether it was a record or not (a run that
  // ended without crashing leaves an empty one). One payload per crash,
  // filed under the crash's instant, oldest first. Never throws.
  std::vector<CrashDiagnosticPayload> takePending() const;

 private:
  std::filesystem::path folder_;
  std::string osVersion_;
  std::string platformArchitecture_;
};

}  // namespace orlune
