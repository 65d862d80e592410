#pragma once

namespace orlune {

struct UsageCountsReport;

// Where the daily report goes. None of the operations reports an outcome.
class UsageCountsSending {
 public:
  virtual ~UsageCountsSending() = default;
  virtual void start() = 0;
  virtual void send(const UsageCountsReport& report) = 0;
  virtual void stop() = 0;
};

}  // namespace orlune
