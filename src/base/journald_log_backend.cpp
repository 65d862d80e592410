#include "base/journald_log_backend.h"

#include <sys/uio.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <array>

namespace orlune {

JournaldLogBackend::JournaldLogBackend(std::string identifier, bool standardErrorFallback)
    : identifier_(std::move(identifier)), standardErrorFallback_(standardErrorFallback) {}

void JournaldLogBackend::write(const LogRecord& record) {
  // sd_journal_sendv takes each field as "NAME=value" bytes, so a message may
  // hold any text (including "%" and newlines) without being interpreted.
  const std::string message = "MESSAGE=" + record.message;
  const std::string priority = "PRIORITY=" + std::to_string(syslogPriority(record.level));
  const std::string identifier = "SYSLOG_IDENTIFIER=" + identifier_;
  const std::string category = "CATEGORY=" + std::string(logCategoryName(record.category));
  const auto field = [](const std::string& s) { return iovec{const_cast<char*>(s.data()), s.size()}; };
  std::array<iovec, 4> fields{field(message), field(priority), field(identifier), field(category)};
  if (sd_journal_sendv(fields.data(), static_cast<int>(fields.size())) >= 0 || !standardErrorFallback_) {
    return;
  }
  std::string line = identifier_ + " " + std::string(logCategoryName(record.category)) + " " + record.message;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  line.push_back('\n');
  // Nowhere left to report a failed write to.
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace orlune
