#include "platform/eds/eds_wire.h"

#include "platform/icalendar/icalendar_wire_codec.h"

namespace orlune {

namespace {

constexpr std::uint64_t kEdsRequestMagic = 0x4f524c45445331ull;  // "ORLEDS1"

template <class T>
std::optional<T> finishedEdsValue(const IcalendarWireReader& in, T value) {
  if (!in.ok() || !in.atEnd()) return std::nullopt;
  return value;
}

void writeEdsTexts(IcalendarWireWriter& out, const std::vector<std::string>& texts) {
  out.unsignedNumber(texts.size());
  for (const auto& text : texts) out.text(text);
}

std::vector<std::string> readEdsTexts(IcalendarWireReader& in) {
  std::vector<std::string> texts;
  const std::size_t count = in.count();
  texts.reserve(count);
  for (std::size_t i = 0; i < count && in.ok(); ++i) texts.push_back(in.text());
  return texts;
}

}  // namespace

std::string encodeEdsFrame(EdsFrameType type, std::string_view payload) {
  return encodeIcalendarFrame(static_cast<IcalendarFrameType>(type), payload);
}

std::string_view edsStatusText(EdsStatus status) {
  switch (status) {
    case EdsStatus::ok:
      return "ok";
    case EdsStatus::unavailable:
      return "the calendar service does not answer";
    case EdsStatus::failed:
      return "the calendar service failed";
    case EdsStatus::notFound:
      return "not found";
    case EdsStatus::refused:
      return "refused";
  }
  return "failed";
}

std::string encodeEdsRequest(const EdsRequest& request) {
  IcalendarWireWriter out;
  out.unsignedNumber(kEdsRequestMagic);
  out.byte(static_cast<std::uint8_t>(request.kind));
  out.signedNumber(request.windowStart);
  out.signedNumber(request.windowEnd);
  writeEdsTexts(out, request.calendarUids);
  out.unsignedNumber(request.skippedSeries.size());
  for (const auto& series : request.skippedSeries) {
    out.text(series.calendarUid);
    out.text(series.uid);
  }
  out.text(request.uid);
  out.optionalText(request.recurrenceId);
  out.text(request.icalendarText);
  out.text(request.hostZone);
  out.unsignedNumber(request.callTimeoutMs);
  const EdsReadLimits& limits = request.limits;
  for (const std::uint64_t value :
       {limits.maxCalendars, limits.maxObjectsPerCalendar, limits.maxTextBytes, limits.maxInstancesPerSeries,
        limits.maxSeriesTextBytes, limits.maxReadOccurrences, limits.maxReadTextBytes}) {
    out.unsignedNumber(value);
  }
  return out.take();
}

std::optional<EdsRequest> decodeEdsRequest(std::string_view payload) {
  IcalendarWireReader in(payload);
  if (in.unsignedNumber() != kEdsRequestMagic) return std::nullopt;
  EdsRequest request;
  request.kind = in.enumeration<EdsRequest::Kind>(static_cast<std::uint8_t>(EdsRequest::Kind::watch));
  request.windowStart = in.signedNumber();
  request.windowEnd = in.signedNumber();
  request.calendarUids = readEdsTexts(in);
  const std::size_t skipped = in.count();
  for (std::size_t i = 0; i < skipped && in.ok(); ++i) {
    EdsSeriesKey series;
    series.calendarUid = in.text();
    series.uid = in.text();
    request.skippedSeries.push_back(std::move(series));
  }
  request.uid = in.text();
  request.recurrenceId = in.optionalText();
  request.icalendarText = in.text();
  request.hostZone = in.text();
  const std::uint64_t timeout = in.unsignedNumber();
  if (timeout > UINT32_MAX) return std::nullopt;
  request.callTimeoutMs = static_cast<std::uint32_t>(timeout);
  EdsReadLimits& limits = request.limits;
  for (std::uint64_t* value : {&limits.maxCalendars, &limits.maxObjectsPerCalendar, &limits.maxTextBytes,
                               &limits.maxInstancesPerSeries, &limits.maxSeriesTextBytes,
                               &limits.maxReadOccurrences, &limits.maxReadTextBytes}) {
    *value = in.unsignedNumber();
  }
  return finishedEdsValue(in, std::move(request));
}

std::string encodeEdsReply(const EdsReply& reply) {
  IcalendarWireWriter out;
  out.byte(static_cast<std::uint8_t>(reply.status));
  out.unsignedNumber(reply.calendars.size());
  for (const auto& calendar : reply.calendars) {
    out.text(calendar.uid);
    out.text(calendar.displayName);
    out.optionalText(calendar.color);
    out.text(calendar.parentUid);
    out.text(calendar.accountName);
    out.text(calendar.backendName);
    out.flag(calendar.writable);
    out.flag(calendar.isDefault);
    writeEdsTexts(out, calendar.ownAddresses);
  }
  out.text(reply.createdUid);
  out.text(reply.message);
  return out.take();
}

std::optional<EdsReply> decodeEdsReply(std::string_view payload) {
  IcalendarWireReader in(payload);
  EdsReply reply;
  reply.status = in.enumeration<EdsStatus>(static_cast<std::uint8_t>(EdsStatus::refused));
  const std::size_t calendars = in.count();
  for (std::size_t i = 0; i < calendars && in.ok(); ++i) {
    EdsCalendarRecord calendar;
    calendar.uid = in.text();
    calendar.displayName = in.text();
    calendar.color = in.optionalText();
    calendar.parentUid = in.text();
    calendar.accountName = in.text();
    calendar.backendName = in.text();
    calendar.writable = in.flag();
    calendar.isDefault = in.flag();
    calendar.ownAddresses = readEdsTexts(in);
    reply.calendars.push_back(std::move(calendar));
  }
  reply.createdUid = in.text();
  reply.message = in.text();
  return finishedEdsValue(in, std::move(reply));
}

std::string encodeEdsText(std::string_view text) {
  IcalendarWireWriter out;
  out.text(text);
  return out.take();
}

std::optional<std::string> decodeEdsText(std::string_view payload) {
  IcalendarWireReader in(payload);
  std::string text = in.text();
  return finishedEdsValue(in, std::move(text));
}

std::string encodeEdsStatus(EdsStatus status) {
  IcalendarWireWriter out;
  out.byte(static_cast<std::uint8_t>(status));
  return out.take();
}

std::optional<EdsStatus> decodeEdsStatus(std::string_view payload) {
  IcalendarWireReader in(payload);
  const auto status = in.enumeration<EdsStatus>(static_cast<std::uint8_t>(EdsStatus::refused));
  return finishedEdsValue(in, status);
}

}  // namespace orlune
