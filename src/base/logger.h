#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orlune {

// Where a message comes from; stored in the journal's CATEGORY field.
enum class LogCategory { Capture, Model, Summary, History, Craft, You, Calendar };

// "capture", "model", "summary", "history", "craft", "you", "calendar".
std::string_view logCategoryName(LogCategory category);

// Ordered from least to most severe; maps onto syslog priorities.
enum class LogLevel { Debug, Info, Notice, Warning, Error, Fault };

int syslogPriority(LogLevel level);

struct LogRecord {
  LogCategory category = LogCategory::Model;
  LogLevel level = LogLevel::Info;
  std::string message;
  bool operator==(const LogRecord&) const = default;
};

class LogBackend {
 public:
  virtual ~LogBackend() = default;
  virtual void write(const LogRecord& record) = 0;
};

// The system log of the program.
//
// Messages are written by our own code: fixed text plus counts, durations,
// identifiers of our own rows and error codes. Never pass a raw window
// title, URL, document path, calendar text, person's name or any secret;
// this class deliberately offers no formatting helpers that would invite it.
// Messages longer than kMaxMessageBytes are cut, invalid UTF-8 is replaced.
class Logger {
 public:
  static constexpr std::size_t kMaxMessageBytes = 4096;

  explicit Logger(std::shared_ptr<LogBackend> backend, LogLevel minimumLevel = LogLevel::Info);

  void log(LogCategory category, LogLevel level, std::string_view message) const;
  void debug(LogCategory category, std::string_view message) const {
    log(category, LogLevel::Debug, message);
  }
  void info(LogCategory category, std::string_view message) const { log(category, LogLevel::Info, message); }
  void notice(LogCategory category, std::string_view message) const {
    log(category, LogLevel::Notice, message);
  }
  void warning(LogCategory category, std::string_view message) const {
    log(category, LogLevel::Warning, message);
  }
  void error(LogCategory category, std::string_view message) const {
    log(category, LogLevel::Error, message);
  }
  void fault(LogCategory category, std::string_view message) const {
    log(category, LogLevel::Fault, message);
  }

  LogLevel minimumLevel() const { return minimumLevel_; }

 private:
  std::shared_ptr<LogBackend> backend_;
  LogLevel minimumLevel_;
};

}  // namespace orlune
