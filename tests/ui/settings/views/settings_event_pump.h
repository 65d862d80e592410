// Drives the settings pages' stores in tests: the main thread's deliveries,
// Qt's events and the write queue, until a condition holds.
#pragma once

#include <QCoreApplication>
#include <chrono>
#include <thread>

#include "base/main_executor.h"
#include "base/serial_executor.h"

namespace orlune::testing_settings {

// Runs the main thread's deliveries and Qt's events until `done`, giving up
// after about two seconds; whether `done` came true.
template <typename F>
bool pumpMainUntil(ManualMainExecutor& main, F done) {
  for (int i = 0; i < 400; ++i) {
    main.runPending();
    QCoreApplication::processEvents();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Lets the queue finish what it holds, then delivers until the main thread
// has nothing pending.
inline void pumpQueueThenMain(SerialExecutor& queue, ManualMainExecutor& main) {
  queue.submit([] {}).get();
  pumpMainUntil(main, [&main] { return main.pendingCount() == 0; });
}

}  // namespace orlune::testing_settings
