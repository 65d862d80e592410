#include "base/logger.h"

#include "base/unicode_text.h"

namespace orlune {

std::string_view logCategoryName(LogCategory category) {
  switch (category) {
    case LogCategory::Capture:
      return "capture";
    case LogCategory::Model:
      return "model";
    case LogCategory::Summary:
      return "summary";
    case LogCategory::History:
      return "history";
    case LogCategory::Craft:
      return "craft";
    case LogCategory::You:
      return "you";
    case LogCategory::Calendar:
      return "calendar";
  }
  return "model";
}

int syslogPriority(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return 7;
    case LogLevel::Info:
      return 6;
    case LogLevel::Notice:
      return 5;
    case LogLevel::Warning:
      return 4;
    case LogLevel::Error:
      return 3;
    case LogLevel::Fault:
      return 2;
  }
  return 6;
}

Logger::Logger(std::shared_ptr<LogBackend> backend, LogLevel minimumLevel)
    : backend_(std::move(backend)), minimumLevel_(minimumLevel) {}

void Logger::log(LogCategory category, LogLevel level, std::string_view message) const {
  if (!backend_ || level < minimumLevel_) return;
  LogRecord record{category, level, {}};
  if (message.size() > kMaxMessageBytes) {
    // Cut on a character boundary, then mark the cut.
    std::size_t end = kMaxMessageBytes;
    while (end > 0 && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80) --end;
    record.message = sanitizeUtf8(message.substr(0, end));
    record.message += "…";
  } else {
    record.message = sanitizeUtf8(message);
  }
  backend_->write(record);
}

}  // namespace orlune
