// Records the example history into a data folder (see example_history.h).
//
// Usage: example_history <data folder> [--short]
//   --short  one short morning instead of the six weeks (what the tests build)
// Prints the last instant recorded (epoch ms, then the local day and time)
// and what was written.

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include "example_history.h"

int main(int argc, char** argv) {
  using namespace orlune::example;
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--short") != 0)) {
    std::cerr << "usage: example_history <data folder> [--short]\n";
    return 2;
  }
  const ExampleHistoryShape shape = argc == 3 ? ExampleHistoryShape::shortMorning() : ExampleHistoryShape{};
  try {
    const auto outcome = recordExampleHistory(argv[1], shape);
    const auto calendar = exampleCalendar(shape);
    const auto end = calendar.components(outcome.endMs);
    std::printf("end %lld %s %02d:%02d:%02d %s\n", static_cast<long long>(outcome.endMs),
                outcome.lastDay.c_str(), end.hour, end.minute, end.second, shape.zone.c_str());
    std::printf("blocks %lld meetings %lld events %lld\n", static_cast<long long>(outcome.blocks),
                static_cast<long long>(outcome.meetingSpans), static_cast<long long>(outcome.events));
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "example_history: " << error.what() << "\n";
    return 1;
  }
}
