#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/icalendar/icalendar_records.h"

namespace orlune {

// The stream between the app and its calendar reader process: frames of a
// 4-byte little-endian length, a type byte and a payload of variable-length
// integers and length-prefixed bytes. Both ends are built from this file, so
// the format has no version of its own beyond the request's magic.

enum class IcalendarFrameType : std::uint8_t {
  request = 1,     // app → reader: one IcalendarReadRequest
  fileBegin = 2,   // reader: the file at this request index is next
  eventBegin = 3,  // reader: the VEVENT at this index of the current file is next
  event = 4,       // reader: one IcalendarEvent of the current file
  notice = 5,      // reader: a notice kind and its count for the current file
  fileEnd = 6,     // reader: the current file is done, with its status
  progress = 7,    // reader: still working on the current file
  done = 8,        // reader: every file of the request is done, with the reader's peak resident bytes
};

// Frames larger than this are refused by the reading end.
constexpr std::size_t kMaxIcalendarFrameBytes = 64u << 20;

struct IcalendarFrame {
  IcalendarFrameType type = IcalendarFrameType::progress;
  std::string payload;
};

// A whole frame, ready to write.
std::string encodeIcalendarFrame(IcalendarFrameType type, std::string_view payload);

// Collects bytes as they arrive and hands out whole frames.
class IcalendarFrameSplitter {
 public:
  void append(std::string_view bytes) { buffer_.append(bytes); }
  // The next whole frame; nothing while it is incomplete. A frame that
  // announces more than the maximum, or no type, breaks the stream.
  std::optional<IcalendarFrame> next();
  bool broken() const { return broken_; }
  bool empty() const { return buffer_.size() == consumed_; }

 private:
  std::string buffer_;
  std::size_t consumed_ = 0;
  bool broken_ = false;
};

std::string encodeIcalendarRequest(const IcalendarReadRequest& request);
std::optional<IcalendarReadRequest> decodeIcalendarRequest(std::string_view payload);

std::string encodeIcalendarEvent(const IcalendarEvent& event);
std::optional<IcalendarEvent> decodeIcalendarEvent(std::string_view payload);

// The VEVENT the reader is about to read: its index and its UID as written.
struct IcalendarEventBegin {
  std::uint32_t index = 0;
  std::string uid;
  bool operator==(const IcalendarEventBegin&) const = default;
};
std::string encodeIcalendarEventBegin(const IcalendarEventBegin& begin);
std::optional<IcalendarEventBegin> decodeIcalendarEventBegin(std::string_view payload);

std::string encodeIcalendarCount(std::uint64_t count);
std::optional<std::uint64_t> decodeIcalendarCount(std::string_view payload);

std::string encodeIcalendarIndex(std::uint32_t index);
std::optional<std::uint32_t> decodeIcalendarIndex(std::string_view payload);

struct IcalendarNoticeCount {
  IcalendarNotice notice = IcalendarNotice::eventWithoutStart;
  std::uint32_t count = 0;
  bool operator==(const IcalendarNoticeCount&) const = default;
};
std::string encodeIcalendarNotice(const IcalendarNoticeCount& notice);
std::optional<IcalendarNoticeCount> decodeIcalendarNotice(std::string_view payload);

std::string encodeIcalendarFileStatus(IcalendarFileStatus status);
std::optional<IcalendarFileStatus> decodeIcalendarFileStatus(std::string_view payload);

}  // namespace orlune
