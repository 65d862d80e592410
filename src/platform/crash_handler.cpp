#include "platform/crash_handler.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <string>

#include "base/private_folders.h"
#include "platform/crash_record_layout.h"

namespace orlune {

namespace {

constexpr std::array<int, 7> kRecordedSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr std::size_t kAlternateStackBytes = 256 * 1024;
constexpr std::size_t kCopyChunkBytes = 4096;

// Everything the signal handler touches. A signal handler can reach nothing
// but static storage, so this one object is the handler's state; it is
// prepared at install, and during a crash only the thread that won `owner`
// writes to it.
struct CrashHandlerState {
  std::atomic<bool> installed{false};
  int fd = -1;
  crash_record::Header header;
  std::atomic<pid_t> owner{0};  // the thread writing the record
  std::atomic<bool> messageReady{false};
  std::array<struct sigaction, kRecordedSignals.size()> previous{};
  std::terminate_handler previousTerminate = nullptr;
  void* returnAddresses[crash_record::kMaxFrames + 16];
  char chunk[kCopyChunkBytes];
  void* alternateStack = nullptr;
  stack_t previousAlternateStack{};
};

CrashHandlerState crashState;

pid_t crashThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// write() until done; gives up on an error other than EINTR.
bool writeAllForCrash(int fd, const void* data, std::size_t length) {
  const char* bytes = static_cast<const char*>(data);
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

std::uint64_t interruptedProgramCounter(void* context) {
  const auto* ucontext = static_cast<const ucontext_t*>(context);
  if (!ucontext) return 0;
#if defined(__x86_64__)
  return static_cast<std::uint64_t>(ucontext->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<std::uint64_t>(ucontext->uc_mcontext.pc);
#else
  return 0;
#endif
}

// The crashed thread's stack, innermost first: from the interrupted
// instruction on, without the handler's own frames.
void captureCrashFrames(void* context) {
  crash_record::Header& header = crashState.header;
  const std::uint64_t pc = interruptedProgramCounter(context);
  const int count =
      ::backtrace(crashState.returnAddresses, static_cast<int>(std::size(crashState.returnAddresses)));
  int first = -1;
  for (int i = 0; i < count && pc != 0; ++i) {
    if (reinterpret_cast<std::uint64_t>(crashState.returnAddresses[i]) == pc) {
      first = i;
      break;
    }
  }
  std::uint32_t frames = 0;
  if (first < 0) {
    // The unwinder did not reach past the signal frame: the interrupted
    // instruction alone.
    if (pc != 0) header.frames[frames++] = pc;
  } else {
    for (int i = first; i < count && frames < crash_record::kMaxFrames; ++i) {
      header.frames[frames++] = reinterpret_cast<std::uint64_t>(crashState.returnAddresses[i]);
    }
  }
  header.frameCount = frames;
}

void writeCrashRecord(int signal, const siginfo_t* info, void* context) {
  crash_record::Header& header = crashState.header;
  header.signal = signal;
  header.signalCode = info ? info->si_code : 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  header.seconds = now.tv_sec;
  header.nanoseconds = now.tv_nsec;
  std::memset(header.threadName, 0, sizeof header.threadName);
  ::prctl(PR_GET_NAME, header.threadName, 0, 0, 0);
  if (!crashState.messageReady.load(std::memory_order_acquire)) header.messageLength = 0;
  const int fd = crashState.fd;
  if (fd < 0) return;
  // First the header with the interrupted instruction alone, so a fault
  // while unwinding (a damaged stack) still leaves a record; then again with
  // the whole stack.
  const std::uint64_t pc = interruptedProgramCounter(context);
  header.frames[0] = pc;
  header.frameCount = pc != 0 ? 1 : 0;
  if (!writeAllForCrash(fd, &header, sizeof header)) return;
  captureCrashFrames(context);
  if (::lseek(fd, 0, SEEK_SET) != 0 || !writeAllForCrash(fd, &header, sizeof header)) return;
  std::uint64_t mapsLength = 0;
  const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps >= 0) {
    while (mapsLength < crash_record::kMaxMapsBytes) {
      const std::size_t want =
          std::min<std::size_t>(sizeof crashState.chunk, crash_record::kMaxMapsBytes - mapsLength);
      const ssize_t got = ::read(maps, crashState.chunk, want);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      if (!writeAllForCrash(fd, crashState.chunk, static_cast<std::size_t>(got))) break;
      mapsLength += static_cast<std::uint64_t>(got);
    }
    ::close(maps);
  }
  crash_record::Trailer trailer{};
  std::memcpy(trailer.magic, crash_record::kTrailerMagic, sizeof trailer.magic);
  trailer.mapsLength = mapsLength;
  writeAllForCrash(fd, &trailer, sizeof trailer);
}

// The default action again, and the signal once more for this thread. It
// stays pending while the handler runs and ends the process as soon as the
// handler returns, before the interrupted code goes on.
void endWithDefaultAction(int signal) {
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::syscall(SYS_tgkill, ::getpid(), crashThreadId(), signal);
}

void onFatalSignal(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  const pid_t self = crashThreadId();
  pid_t expected = 0;
  if (crashState.owner.compare_exchange_strong(expected, self)) {
    writeCrashRecord(signal, info, context);
  } else if (expected != self) {
    // Another thread is writing its record: give it time to end the process.
    for (int i = 0; i < 100; ++i) {
      timespec pause{0, 20'000'000};
      ::nanosleep(&pause, nullptr);
    }
  }
  // Here also when the handler itself faulted: nothing more is written.
  endWithDefaultAction(signal);
  errno = savedErrno;
}

// Keeps an uncaught exception's message for the SIGABRT record, then lets
// the previous terminate handler (which reports and aborts) go on.
[[noreturn]] void onTerminate() {
  if (abi::__cxa_current_exception_type() != nullptr) {
    try {
      throw;
    } catch (const std::exception& error) {
      const char* what = error.what();
      crash_record::Header& header = crashState.header;
      const std::size_t length = what ? ::strnlen(what, sizeof header.message) : 0;
      std::memcpy(header.message, what, length);
      header.messageLength = static_cast<std::uint32_t>(length);
      crashState.messageReady.store(true, std::memory_order_release);
    } catch (...) {
    }
  }
  if (crashState.previousTerminate) crashState.previousTerminate();
  std::abort();
}

void copyIdentityText(char* out, std::size_t size, std::string_view text) {
  std::memset(out, 0, size);
  std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

std::unique_ptr<CrashHandler> CrashHandler::install(const std::filesystem::path& folder, Identity identity) {
  if (crashState.installed.exchange(true)) return nullptr;
  // The application's folder is the owner's alone when this makes it.
  std::error_code error;
  createPrivateFolders(folder, error);
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  std::filesystem::path path =
      folder / (std::string(crash_record::kFilePrefix) + std::to_string(::getpid()) + "-" +
                std::to_string(nanoseconds.count()) + crash_record::kFileSuffix);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    crashState.installed = false;
    return nullptr;
  }
  // Held until the process ends: the next launch leaves a locked record alone.
  ::flock(fd, LOCK_EX | LOCK_NB);
  crashState.fd = fd;

  crash_record::Header& header = crashState.header;
  std::memset(&header, 0, sizeof header);
  std::memcpy(header.magic, crash_record::kMagic, sizeof header.magic);
  header.layoutVersion = crash_record::kLayoutVersion;
  copyIdentityText(header.appVersion, sizeof header.appVersion, identity.version);
  copyIdentityText(header.appBuild, sizeof header.appBuild, identity.build);
  crashState.owner = 0;
  crashState.messageReady = false;

  // The unwinder loads its library on first use, which a signal handler
  // must not do: use it once now.
  void* warmUp[4];
  ::backtrace(warmUp, 4);

  void* stack =
      ::mmap(nullptr, kAlternateStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stack != MAP_FAILED) {
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = kAlternateStackBytes;
    if (::sigaltstack(&alternate, &crashState.previousAlternateStack) == 0) {
      crashState.alternateStack = stack;
    } else {
      ::munmap(stack, kAlternateStackBytes);
    }
  }

  struct sigaction action = {};
  action.sa_sigaction = onFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : kRecordedSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < kRecordedSignals.size(); ++i) {
    ::sigaction(kRecordedSignals[i], &action, &crashState.previous[i]);
  }
  crashState.previousTerminate = std::set_terminate(onTerminate);
  return std::unique_ptr<CrashHandler>(new CrashHandler(std::move(path)));
}

CrashHandler::~CrashHandler() {
  std::set_terminate(crashState.previousTerminate);
  for (std::size_t i = 0; i < kRecordedSignals.size(); ++i) {
    ::sigaction(kRecordedSignals[i], &crashState.previous[i], nullptr);
  }
  if (crashState.alternateStack) {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == crashState.alternateStack &&
        !(current.ss_flags & SS_ONSTACK)) {
      ::sigaltstack(&crashState.previousAlternateStack, nullptr);
      ::munmap(crashState.alternateStack, kAlternateStackBytes);
    }
    crashState.alternateStack = nullptr;
  }
  ::unlink(path_.c_str());
  ::close(crashState.fd);
  crashState.fd = -1;
  crashState.installed = false;
}

}  // namespace orlune
