#include "test_session_manager.h"

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace orlune::testing {

struct TestSessionManager::State {
  TestSessionManager* owner = nullptr;
  int listenCount = 0;
  IceListenObj* listenObjects = nullptr;
  std::vector<IceConn> connections;
  std::vector<SmsConn> clients;
  std::vector<IceConn> closing;  // closed after the message that asked for it
  std::atomic<bool> ending{false};
  bool endingSent = false;
  int stopPipe[2] = {-1, -1};
};

namespace {

Bool sessionManagerHostAllowed(char*) { return True; }

Status sessionManagerRegisterClient(SmsConn client, SmPointer data, char* previousID) {
  auto* state = static_cast<TestSessionManager::State*>(data);
  if (previousID) std::free(previousID);
  char* id = SmsGenerateClientID(client);
  if (!id) return 0;
  SmsRegisterClientReply(client, id);
  std::free(id);
  state->clients.push_back(client);
  return 1;
}

void sessionManagerSaveDone(SmsConn client, SmPointer data, Bool) {
  auto* state = static_cast<TestSessionManager::State*>(data);
  if (state->ending) SmsDie(client);
}

void sessionManagerInteractRequest(SmsConn client, SmPointer, int) { SmsInteract(client); }
void sessionManagerInteractDone(SmsConn, SmPointer, Bool) {}
void sessionManagerSaveRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void sessionManagerPhase2Request(SmsConn client, SmPointer) { SmsSaveYourselfPhase2(client); }

void sessionManagerClose(SmsConn client, SmPointer data, int count, char** reasons) {
  auto* state = static_cast<TestSessionManager::State*>(data);
  SmFreeReasons(count, reasons);
  state->closing.push_back(SmsGetIceConnection(client));
  state->clients.erase(std::remove(state->clients.begin(), state->clients.end(), client),
                       state->clients.end());
  SmsCleanUp(client);
}

void sessionManagerSetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
  for (int i = 0; i < count; ++i) SmFreeProperty(properties[i]);
  std::free(properties);
}

void sessionManagerDeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}

void sessionManagerGetProperties(SmsConn client, SmPointer) { SmsReturnProperties(client, 0, nullptr); }

Status sessionManagerNewClient(SmsConn, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks,
                               char**) {
  callbacks->register_client = {sessionManagerRegisterClient, data};
  callbacks->interact_request = {sessionManagerInteractRequest, data};
  callbacks->interact_done = {sessionManagerInteractDone, data};
  callbacks->save_yourself_request = {sessionManagerSaveRequest, data};
  callbacks->save_yourself_phase2_request = {sessionManagerPhase2Request, data};
  callbacks->save_yourself_done = {sessionManagerSaveDone, data};
  callbacks->close_connection = {sessionManagerClose, data};
  callbacks->set_properties = {sessionManagerSetProperties, data};
  callbacks->delete_properties = {sessionManagerDeleteProperties, data};
  callbacks->get_properties = {sessionManagerGetProperties, data};
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
          SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
          SmsGetPropertiesProcMask;
  return 1;
}

}  // namespace

TestSessionManager::TestSessionManager() : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.owner = this;
  char error[256] = {};
  if (!SmsInitialize("orlune-test", "1.0", sessionManagerNewClient, &state, sessionManagerHostAllowed,
                     sizeof error, error)) {
    return;
  }
  if (!IceListenForConnections(&state.listenCount, &state.listenObjects, sizeof error, error)) return;
  for (int i = 0; i < state.listenCount; ++i)
    IceSetHostBasedAuthProc(state.listenObjects[i], sessionManagerHostAllowed);
  char* ids = IceComposeNetworkIdList(state.listenCount, state.listenObjects);
  if (!ids) return;
  if (::pipe(state.stopPipe) != 0) {
    std::free(ids);
    return;
  }
  address_ = ids;
  std::free(ids);
  thread_ = std::thread([this] {
    State& s = *state_;
    for (;;) {
      std::vector<pollfd> fds;
      fds.push_back({s.stopPipe[0], POLLIN, 0});
      for (int i = 0; i < s.listenCount; ++i)
        fds.push_back({IceGetListenConnectionNumber(s.listenObjects[i]), POLLIN, 0});
      for (IceConn connection : s.connections) fds.push_back({IceConnectionNumber(connection), POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 50) < 0) continue;
      if (fds[0].revents != 0) return;
      for (int i = 0; i < s.listenCount; ++i) {
        if ((fds[1 + i].revents & POLLIN) == 0) continue;
        IceAcceptStatus status;
        IceConn connection = IceAcceptConnection(s.listenObjects[i], &status);
        if (!connection) continue;
        while (IceConnectionStatus(connection) == IceConnectPending) {
          if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError) break;
        }
        if (IceConnectionStatus(connection) == IceConnectAccepted) {
          s.connections.push_back(connection);
        } else {
          IceCloseConnection(connection);
        }
      }
      const std::vector<IceConn> open = s.connections;
      for (std::size_t i = 0; i < open.size(); ++i) {
        const auto at = 1 + static_cast<std::size_t>(s.listenCount) + i;
        if (at >= fds.size() || fds[at].revents == 0) continue;
        if (IceProcessMessages(open[i], nullptr, nullptr) == IceProcessMessagesIOError) {
          for (auto client = s.clients.begin(); client != s.clients.end();) {
            if (SmsGetIceConnection(*client) != open[i]) {
              ++client;
              continue;
            }
            SmsCleanUp(*client);
            client = s.clients.erase(client);
          }
          s.closing.push_back(open[i]);
        }
        for (IceConn gone : s.closing) {
          IceSetShutdownNegotiation(gone, False);
          IceCloseConnection(gone);
          s.connections.erase(std::remove(s.connections.begin(), s.connections.end(), gone),
                              s.connections.end());
        }
        s.closing.clear();
      }
      registered_ = static_cast<int>(s.clients.size());
      if (s.ending && !s.endingSent && !s.clients.empty()) {
        s.endingSent = true;
        for (SmsConn client : s.clients) {
          SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleNone, False);
          ++toldToDie_;
        }
      }
    }
  });
}

TestSessionManager::~TestSessionManager() {
  if (thread_.joinable()) {
    [[maybe_unused]] const auto written = ::write(state_->stopPipe[1], "x", 1);
    thread_.join();
  }
  for (IceConn connection : state_->connections) {
    IceSetShutdownNegotiation(connection, False);
    IceCloseConnection(connection);
  }
  if (state_->listenObjects) IceFreeListenObjs(state_->listenCount, state_->listenObjects);
  for (int fd : state_->stopPipe) {
    if (fd >= 0) ::close(fd);
  }
}

void TestSessionManager::endSession() { state_->ending = true; }

}  // namespace orlune::testing
