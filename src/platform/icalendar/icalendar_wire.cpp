#include "platform/icalendar/icalendar_wire.h"

#include "platform/icalendar/icalendar_wire_codec.h"

namespace orlune {

namespace {

constexpr std::uint64_t kIcalendarRequestMagic = 0x4f524c43414c31ull;  // "ORLCAL1"

void writeIcalendarParticipant(IcalendarWireWriter& out, const IcalendarParticipant& participant) {
  out.optionalText(participant.name);
  out.text(participant.address);
  out.byte(static_cast<std::uint8_t>(participant.participation));
}

IcalendarParticipant readIcalendarParticipant(IcalendarWireReader& in) {
  IcalendarParticipant participant;
  participant.name = in.optionalText();
  participant.address = in.text();
  participant.participation =
      in.enumeration<IcalendarParticipation>(static_cast<std::uint8_t>(IcalendarParticipation::inProcess));
  return participant;
}

template <class T>
std::optional<T> finishedIcalendarValue(const IcalendarWireReader& in, T value) {
  if (!in.ok() || !in.atEnd()) return std::nullopt;
  return value;
}

}  // namespace

std::string encodeIcalendarFrame(IcalendarFrameType type, std::string_view payload) {
  const std::uint32_t length = static_cast<std::uint32_t>(payload.size() + 1);
  std::string frame;
  frame.reserve(payload.size() + 5);
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>((length >> (8 * i)) & 0xff));
  frame.push_back(static_cast<char>(type));
  frame.append(payload);
  return frame;
}

std::optional<IcalendarFrame> IcalendarFrameSplitter::next() {
  if (broken_) return std::nullopt;
  const std::size_t available = buffer_.size() - consumed_;
  if (available < 4) return std::nullopt;
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    length |= static_cast<std::uint32_t>(static_cast<unsigned char>(buffer_[consumed_ + i])) << (8 * i);
  }
  if (length == 0 || length > kMaxIcalendarFrameBytes) {
    broken_ = true;
    return std::nullopt;
  }
  if (available - 4 < length) return std::nullopt;
  IcalendarFrame frame;
  frame.type = static_cast<IcalendarFrameType>(buffer_[consumed_ + 4]);
  frame.payload.assign(buffer_, consumed_ + 5, length - 1);
  consumed_ += 4 + length;
  // Keep the buffer from growing with everything ever read.
  if (consumed_ == buffer_.size()) {
    buffer_.clear();
    consumed_ = 0;
  } else if (consumed_ > (1u << 20) && consumed_ * 2 > buffer_.size()) {
    buffer_.erase(0, consumed_);
    consumed_ = 0;
  }
  return frame;
}

std::string encodeIcalendarRequest(const IcalendarReadRequest& request) {
  IcalendarWireWriter out;
  out.unsignedNumber(kIcalendarRequestMagic);
  out.byte(static_cast<std::uint8_t>(request.mode));
  out.signedNumber(request.windowStart);
  out.signedNumber(request.windowEnd);
  out.text(request.onlyUid);
  out.unsignedNumber(request.limits.maxFileBytes);
  out.unsignedNumber(request.limits.maxRecurrenceSteps);
  out.unsignedNumber(request.limits.maxInstancesPerSeries);
  out.unsignedNumber(request.limits.maxTextBytes);
  out.unsignedNumber(request.limits.maxSeriesTextBytes);
  out.unsignedNumber(request.files.size());
  for (const auto& file : request.files) {
    out.text(file.path);
    out.unsignedNumber(file.skippedEvents.size());
    for (const auto index : file.skippedEvents) out.unsignedNumber(index);
  }
  return out.take();
}

std::optional<IcalendarReadRequest> decodeIcalendarRequest(std::string_view payload) {
  IcalendarWireReader in(payload);
  if (in.unsignedNumber() != kIcalendarRequestMagic) return std::nullopt;
  IcalendarReadRequest request;
  request.mode = in.enumeration<IcalendarReadRequest::Mode>(
      static_cast<std::uint8_t>(IcalendarReadRequest::Mode::ownTimes));
  request.windowStart = in.signedNumber();
  request.windowEnd = in.signedNumber();
  request.onlyUid = in.text();
  request.limits.maxFileBytes = in.unsignedNumber();
  request.limits.maxRecurrenceSteps = in.unsignedNumber();
  request.limits.maxInstancesPerSeries = in.unsignedNumber();
  request.limits.maxTextBytes = in.unsignedNumber();
  request.limits.maxSeriesTextBytes = in.unsignedNumber();
  const std::size_t files = in.count();
  request.files.reserve(files);
  for (std::size_t i = 0; i < files && in.ok(); ++i) {
    IcalendarReadRequest::File file;
    file.path = in.text();
    const std::size_t skipped = in.count();
    for (std::size_t j = 0; j < skipped && in.ok(); ++j) {
      file.skippedEvents.push_back(static_cast<std::uint32_t>(in.unsignedNumber()));
    }
    request.files.push_back(std::move(file));
  }
  return finishedIcalendarValue(in, std::move(request));
}

std::string encodeIcalendarEvent(const IcalendarEvent& event) {
  IcalendarWireWriter out;
  out.text(event.uid);
  out.optionalText(event.recurrenceId);
  out.optionalText(event.title);
  out.optionalText(event.location);
  out.optionalText(event.notes);
  out.optionalText(event.url);
  out.unsignedNumber(event.attendees.size());
  for (const auto& attendee : event.attendees) writeIcalendarParticipant(out, attendee);
  out.flag(event.organizer.has_value());
  if (event.organizer) writeIcalendarParticipant(out, *event.organizer);
  out.byte(static_cast<std::uint8_t>(event.availability));
  out.flag(event.cancelled);
  out.flag(event.allDay);
  out.flag(event.hasRecurrenceRules);
  out.unsignedNumber(event.occurrences.size());
  for (const auto& occurrence : event.occurrences) {
    out.signedNumber(occurrence.startMs);
    out.signedNumber(occurrence.endMs);
    out.optionalSigned(occurrence.occurrenceDateMs);
  }
  return out.take();
}

std::optional<IcalendarEvent> decodeIcalendarEvent(std::string_view payload) {
  IcalendarWireReader in(payload);
  IcalendarEvent event;
  event.uid = in.text();
  event.recurrenceId = in.optionalText();
  event.title = in.optionalText();
  event.location = in.optionalText();
  event.notes = in.optionalText();
  event.url = in.optionalText();
  const std::size_t attendees = in.count();
  event.attendees.reserve(attendees);
  for (std::size_t i = 0; i < attendees && in.ok(); ++i)
    event.attendees.push_back(readIcalendarParticipant(in));
  if (in.flag()) event.organizer = readIcalendarParticipant(in);
  event.availability =
      in.enumeration<IcalendarAvailability>(static_cast<std::uint8_t>(IcalendarAvailability::unavailable));
  event.cancelled = in.flag();
  event.allDay = in.flag();
  event.hasRecurrenceRules = in.flag();
  const std::size_t occurrences = in.count();
  event.occurrences.reserve(occurrences);
  for (std::size_t i = 0; i < occurrences && in.ok(); ++i) {
    IcalendarOccurrence occurrence;
    occurrence.startMs = in.signedNumber();
    occurrence.endMs = in.signedNumber();
    occurrence.occurrenceDateMs = in.optionalSigned();
    event.occurrences.push_back(occurrence);
  }
  return finishedIcalendarValue(in, std::move(event));
}

std::string encodeIcalendarEventBegin(const IcalendarEventBegin& begin) {
  IcalendarWireWriter out;
  out.unsignedNumber(begin.index);
  out.text(begin.uid);
  return out.take();
}

std::optional<IcalendarEventBegin> decodeIcalendarEventBegin(std::string_view payload) {
  IcalendarWireReader in(payload);
  const std::uint64_t index = in.unsignedNumber();
  if (index > UINT32_MAX) return std::nullopt;
  IcalendarEventBegin begin{static_cast<std::uint32_t>(index), in.text()};
  return finishedIcalendarValue(in, std::move(begin));
}

std::string encodeIcalendarCount(std::uint64_t count) {
  IcalendarWireWriter out;
  out.unsignedNumber(count);
  return out.take();
}

std::optional<std::uint64_t> decodeIcalendarCount(std::string_view payload) {
  IcalendarWireReader in(payload);
  const std::uint64_t count = in.unsignedNumber();
  return finishedIcalendarValue(in, count);
}

std::string encodeIcalendarIndex(std::uint32_t index) {
  IcalendarWireWriter out;
  out.unsignedNumber(index);
  return out.take();
}

std::optional<std::uint32_t> decodeIcalendarIndex(std::string_view payload) {
  IcalendarWireReader in(payload);
  const std::uint64_t value = in.unsignedNumber();
  if (value > UINT32_MAX) return std::nullopt;
  return finishedIcalendarValue(in, static_cast<std::uint32_t>(value));
}

std::string encodeIcalendarNotice(const IcalendarNoticeCount& notice) {
  IcalendarWireWriter out;
  out.byte(static_cast<std::uint8_t>(notice.notice));
  out.unsignedNumber(notice.count);
  return out.take();
}

std::optional<IcalendarNoticeCount> decodeIcalendarNotice(std::string_view payload) {
  IcalendarWireReader in(payload);
  IcalendarNoticeCount notice;
  notice.notice = in.enumeration<IcalendarNotice>(kIcalendarNoticeKinds - 1);
  const std::uint64_t count = in.unsignedNumber();
  if (count > UINT32_MAX) return std::nullopt;
  notice.count = static_cast<std::uint32_t>(count);
  return finishedIcalendarValue(in, notice);
}

std::string encodeIcalendarFileStatus(IcalendarFileStatus status) {
  IcalendarWireWriter out;
  out.byte(static_cast<std::uint8_t>(status));
  return out.take();
}

std::optional<IcalendarFileStatus> decodeIcalendarFileStatus(std::string_view payload) {
  IcalendarWireReader in(payload);
  const auto status =
      in.enumeration<IcalendarFileStatus>(static_cast<std::uint8_t>(IcalendarFileStatus::notCalendar));
  return finishedIcalendarValue(in, status);
}

}  // namespace orlune
