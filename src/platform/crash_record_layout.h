#pragma once

// The fixed layout of a crash record, shared by the fatal-signal handler
// that writes it and the reader that takes it in at the next launch. Only
// the C library is needed here: the handler's own build uses this header
// alone.
//
// A record is: one Header, then a copy of /proc/self/maps as the process
// saw it, then a Trailer that gives the copy's length. A crash while the
// record is written leaves it short; the reader checks every count.

#include <cstddef>
#include <cstdint>

namespace orlune::crash_record {

inline constexpr char kMagic[8] = {'O', 'R', 'L', 'C', 'R', 'S', 'H', '1'};
inline constexpr char kTrailerMagic[8] = {'O', 'R', 'L', 'M', 'A', 'P', 'S', '1'};
inline constexpr std::uint32_t kLayoutVersion = 1;

inline constexpr std::size_t kMaxFrames = 96;  // return addresses, innermost first
inline constexpr std::size_t kThreadNameBytes = 16;
inline constexpr std::size_t kIdentityBytes = 32;
inline constexpr std::size_t kMessageBytes = 4096;
inline constexpr std::size_t kMaxMapsBytes = 2u << 20;

// File names: "crash-<pid>-<nanoseconds>.record" in the application's folder.
inline constexpr char kFilePrefix[] = "crash-";
inline constexpr char kFileSuffix[] = ".record";

struct Header {
  char magic[8];
  std::uint32_t layoutVersion;
  std::int32_t signal;      // the Linux signal number
  std::int32_t signalCode;  // si_code: > 0 raised by the kernel for a fault
  std::uint32_t frameCount;
  std::int64_t seconds;  // CLOCK_REALTIME at the crash
  std::int64_t nanoseconds;
  char threadName[kThreadNameBytes];  // the crashed thread's, zero-padded
  char appVersion[kIdentityBytes];    // zero-padded
  char appBuild[kIdentityBytes];
  std::uint32_t messageLength;  // bytes of message in use
  std::uint32_t reserved;
  char message[kMessageBytes];  // an uncaught exception's message, UTF-8
  std::uint64_t frames[kMaxFrames];
};

struct Trailer {
  char magic[8];
  std::uint64_t mapsLength;
};

}  // namespace orlune::crash_record
