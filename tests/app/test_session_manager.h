#pragma once

// A session manager of the test's own (X session management protocol over
// ICE), enough to end a session: clients connect through SESSION_MANAGER
// and register; endSession() asks each to save itself for a shutdown and,
// once it is done, tells it to die.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace orlune::testing {

class TestSessionManager {
 public:
  TestSessionManager();
  ~TestSessionManager();
  TestSessionManager(const TestSessionManager&) = delete;
  TestSessionManager& operator=(const TestSessionManager&) = delete;

  bool available() const { return !address_.empty(); }
  // The value clients take as SESSION_MANAGER.
  const std::string& address() const { return address_; }
  int registeredClients() const { return registered_.load(); }
  int clientsTold() const { return toldToDie_.load(); }
  // Asks every registered client to save itself for a shutdown, then to die.
  void endSession();

  struct State;

 private:
  std::unique_ptr<State> state_;
  std::string address_;
  std::atomic<int> registered_{0};
  std::atomic<int> toldToDie_{0};
  std::thread thread_;
};

}  // namespace orlune::testing
