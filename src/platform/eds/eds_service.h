#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/eds/eds_call_deadline.h"
#include "platform/eds/eds_wire.h"

typedef struct _ECalClient ECalClient;
typedef struct _ECalClientView ECalClientView;
typedef struct _ESourceRegistry ESourceRegistry;

namespace orlune {

// The bridge's side of the calendar service: its registry of calendars,
// one client per calendar read, and the client views that tell of
// changes. Lives on the thread that runs GLib's main loop; every blocking
// call has the deadline the request gives.
//
// Notices leave through `notify`, coalesced: the service sends its changes
// in bursts (a batch about every 0.35 s), so a notice goes out once the
// changes have been quiet for 0.4 s, or 1.2 s after the first at the latest.
class EdsService {
 public:
  using Notify = std::function<void(EdsFrameType type, std::string payload)>;

  explicit EdsService(Notify notify);
  ~EdsService();
  EdsService(const EdsService&) = delete;
  EdsService& operator=(const EdsService&) = delete;

  // The enabled calendars, sorted by account and name.
  EdsReply calendars(const EdsRequest& request);
  // The opened client of a calendar (null with the status and a message
  // when it cannot be opened); owned by the service.
  ECalClient* client(const std::string& calendarUid, const EdsRequest& request, EdsStatus& status,
                     std::string& message);
  // Forgets a client whose calls failed: the next use opens it again.
  void dropClient(const std::string& calendarUid);
  // Saves one VEVENT as a new event of a calendar.
  EdsReply create(const EdsRequest& request);
  // Watches every enabled calendar but those excluded.
  EdsReply watch(const EdsRequest& request);

  EdsCallDeadline& deadline() { return deadline_; }

 private:
  struct Calendar;
  static void onSourcesChanged(void* registry, void* source, void* self);
  static void onBackendDied(void* client, void* self);
  static void onObjectsChanged(void* view, void* objects, void* self);
  static int onTick(void* self);
  static int onRewatch(void* self);

  EdsStatus openRegistry(std::chrono::milliseconds timeout, std::string& message);
  // Opens the views the watch lacks; `announce`: each view opened is a
  // change (the calendar came back: what it holds may have changed).
  void rewatch(bool announce);
  void markChanged(const std::string& calendarUid);
  void markSourcesChanged();
  void scheduleTick();

  Notify notify_;
  EdsCallDeadline deadline_;
  ESourceRegistry* registry_ = nullptr;
  std::map<std::string, std::unique_ptr<Calendar>> calendars_;  // by source UID
  bool watching_ = false;
  std::set<std::string> excluded_;
  std::chrono::milliseconds watchTimeout_{5000};
  std::set<std::string> pendingChanged_;
  bool pendingSources_ = false;
  unsigned tick_ = 0;
  unsigned rewatchTimer_ = 0;
  std::chrono::steady_clock::time_point firstChange_{};
  std::chrono::steady_clock::time_point lastChange_{};
};

}  // namespace orlune
