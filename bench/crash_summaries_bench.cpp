// Crash summaries: scrubbing free texts, reading a crash record and
// building its summary, and installing the fatal-signal handler at launch.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "diagnostics/crash_summary_from_input.h"
#include "diagnostics/crash_text_scrub.h"
#include "platform/crash_handler.h"
#include "platform/crash_record_layout.h"
#include "platform/crash_record_reader.h"

namespace orlune {
namespace {

// A text of 1,000 scalars the way crash texts read: words, a web address,
// an e-mail address, a path, some non-ASCII.
std::string crashBenchText(int seed) {
  const std::vector<std::string> words = {
      "failed",     "to",
      "open",       "https://api.example.com/v1/items?id=" + std::to_string(seed),
      "for",        "jane.doe@example.org",
      "at",         "/home/jane/Documents/Projekt Übersicht.odt,",
      "retrying",   "in",
      "5s;",        "errno",
      "ENOENT",     "(2)",
      "während",    "des",
      "Speicherns", "3/4",
      "done"};
  std::string text;
  std::size_t scalars = 0;
  for (std::size_t i = static_cast<std::size_t>(seed); scalars < 1000; ++i) {
    const std::string& word = words[i % words.size()];
    text += word;
    text += ' ';
    for (const char c : word) scalars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    ++scalars;
  }
  return text;
}

void BM_ScrubFiveTextsOfAThousandScalars(benchmark::State& state) {
  std::vector<std::string> texts;
  for (int i = 0; i < 5; ++i) texts.push_back(crashBenchText(i));
  for (auto _ : state) {
    for (const std::string& text : texts) benchmark::DoNotOptimize(scrubCrashText(text, kCrashMessageLimit));
  }
}
BENCHMARK(BM_ScrubFiveTextsOfAThousandScalars)->Unit(benchmark::kMicrosecond);

// A record as this process would leave it: its own maps and 96 return
// addresses inside its own images, an exception message.
std::string crashBenchRecord() {
  std::ifstream in("/proc/self/maps");
  const std::string maps((std::istreambuf_iterator<char>(in)), {});
  crash_record::Header header{};
  std::memcpy(header.magic, crash_record::kMagic, sizeof header.magic);
  header.layoutVersion = crash_record::kLayoutVersion;
  header.signal = 6;
  header.seconds = 1'717'171'717;
  std::strcpy(header.threadName, "orlune");
  std::strcpy(header.appVersion, "0.1.0");
  std::strcpy(header.appBuild, "1");
  const std::string message = crashBenchText(7).substr(0, 3000);
  std::memcpy(header.message, message.data(), message.size());
  header.messageLength = static_cast<std::uint32_t>(message.size());
  const auto here = reinterpret_cast<std::uint64_t>(&crashBenchRecord);
  const auto libc = reinterpret_cast<std::uint64_t>(&std::memcpy);
  for (std::size_t i = 0; i < crash_record::kMaxFrames; ++i)
    header.frames[i] = (i % 2 ? here : libc) + i * 16;
  header.frameCount = crash_record::kMaxFrames;
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes += maps;
  crash_record::Trailer trailer{};
  std::memcpy(trailer.magic, crash_record::kTrailerMagic, sizeof trailer.magic);
  trailer.mapsLength = maps.size();
  bytes.append(reinterpret_cast<const char*>(&trailer), sizeof trailer);
  return bytes;
}

void BM_ReadCrashRecordAndBuildSummary(benchmark::State& state) {
  const std::string bytes = crashBenchRecord();
  for (auto _ : state) {
    const auto record = parseCrashRecord(bytes);
    benchmark::DoNotOptimize(crashSummaryFromInput(crashRecordInput(*record, "12.11.0", "x86_64")));
  }
  state.counters["maps_lines"] = static_cast<double>(std::count(bytes.begin(), bytes.end(), '\n'));
}
BENCHMARK(BM_ReadCrashRecordAndBuildSummary)->Unit(benchmark::kMicrosecond);

// Installing at launch (making the record file, the alternate stack and the
// handlers); removing it again is outside the measurement.
void BM_InstallCrashHandler(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("orlune-crash-bench-" + std::to_string(::getpid()));
  for (auto _ : state) {
    auto handler = CrashHandler::install(folder, {"0.1.0", "1"});
    state.PauseTiming();
    if (!handler) state.SkipWithError("the handler could not be installed");
    handler.reset();
    state.ResumeTiming();
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_InstallCrashHandler)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
}  // namespace orlune
