#include "platform/eds/eds_bridge_program.h"

#include <errno.h>
#include <glib-unix.h>
#include <libecal/libecal.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "base/calendar.h"
#include "base/unicode_text.h"
#include "platform/eds/eds_event_reading.h"
#include "platform/eds/eds_service.h"
#include "platform/eds/eds_wire.h"
#include "platform/icalendar/helper_process_bounds.h"

namespace orlune {

namespace {

bool writeEdsBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

class EdsBridge {
 public:
  EdsBridge()
      : loop_(g_main_loop_new(nullptr, FALSE)),
        service_([this](EdsFrameType type, std::string payload) { send(type, payload); }) {}
  ~EdsBridge() { g_main_loop_unref(loop_); }

  int run() {
    g_unix_fd_add(STDIN_FILENO, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), onInput, this);
    g_main_loop_run(loop_);
    return status_;
  }

 private:
  static gboolean onInput(gint fd, GIOCondition, gpointer self) {
    auto* bridge = static_cast<EdsBridge*>(self);
    char buffer[64 * 1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return G_SOURCE_CONTINUE;
    if (n <= 0) {
      g_main_loop_quit(bridge->loop_);
      return G_SOURCE_REMOVE;
    }
    bridge->input_.append(std::string_view(buffer, static_cast<std::size_t>(n)));
    while (auto frame = bridge->input_.next()) {
      if (!isEdsFrame(*frame, EdsFrameType::request)) continue;
      const auto request = decodeEdsRequest(frame->payload);
      if (!request) {
        bridge->status_ = 2;
        g_main_loop_quit(bridge->loop_);
        return G_SOURCE_REMOVE;
      }
      bridge->answer(*request);
    }
    if (bridge->input_.broken()) {
      bridge->status_ = 2;
      g_main_loop_quit(bridge->loop_);
      return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
  }

  void send(EdsFrameType type, std::string_view payload) {
    if (!writeEdsBytes(encodeEdsFrame(type, payload))) ::_exit(4);  // the app is gone
  }
  void reply(const EdsReply& reply) { send(EdsFrameType::reply, encodeEdsReply(reply)); }

  static Calendar hostOf(const EdsRequest& request) {
    if (auto zone = Calendar::inZone(request.hostZone)) return *zone;
    return Calendar::current();
  }

  void answer(const EdsRequest& request) {
    switch (request.kind) {
      case EdsRequest::Kind::calendars:
        return reply(service_.calendars(request));
      case EdsRequest::Kind::events:
        return readEvents(request);
      case EdsRequest::Kind::lookup:
        return lookup(request);
      case EdsRequest::Kind::create:
        return reply(service_.create(request));
      case EdsRequest::Kind::watch:
        return reply(service_.watch(request));
    }
    reply({});
  }

  EdsEventReader::Sink sink() {
    EdsEventReader::Sink sink;
    sink.seriesBegin = [this](std::string_view uid) { send(EdsFrameType::seriesBegin, encodeEdsText(uid)); };
    sink.event = [this](IcalendarEvent event) { send(EdsFrameType::event, encodeIcalendarEvent(event)); };
    return sink;
  }

  void readEvents(const EdsRequest& request) {
    EdsEventReader reader(request, hostOf(request), service_.deadline());
    const EdsEventReader::Sink events = sink();
    EdsReply done;
    done.status = EdsStatus::ok;
    for (std::uint32_t i = 0; i < request.calendarUids.size(); ++i) {
      const std::string& uid = request.calendarUids[i];
      send(EdsFrameType::calendarBegin, encodeIcalendarIndex(i));
      EdsStatus status = EdsStatus::ok;
      std::string message;
      ECalClient* client = service_.client(uid, request, status, message);
      if (client != nullptr) {
        status = reader.readWindow(client, uid, events, message);
        if (status != EdsStatus::ok) service_.dropClient(uid);
      }
      if (status != EdsStatus::ok && done.message.empty()) done.message = message;
      send(EdsFrameType::calendarEnd, encodeEdsStatus(status));
      if (status == EdsStatus::unavailable) {
        done.status = status;
        break;
      }
      if (reader.overBudget()) break;
    }
    if (reader.overBudget()) {
      done.status = EdsStatus::failed;
      done.message = "the calendars hold more events or text than one read may take";
    } else if (reader.leftOut() != 0) {
      done.message = std::to_string(reader.leftOut()) + " events left out for their size or occurrences";
    }
    reply(done);
  }

  void lookup(const EdsRequest& request) {
    EdsReply done;
    if (request.calendarUids.size() != 1) {
      done.status = EdsStatus::notFound;
      return reply(done);
    }
    ECalClient* client = service_.client(request.calendarUids.front(), request, done.status, done.message);
    if (client != nullptr) {
      EdsEventReader reader(request, hostOf(request), service_.deadline());
      done.status = reader.lookup(client, request.uid, request.recurrenceId, sink(), done.message);
      if (done.status == EdsStatus::failed) service_.dropClient(request.calendarUids.front());
    }
    reply(done);
  }

  GMainLoop* loop_;
  EdsService service_;
  IcalendarFrameSplitter input_;
  int status_ = 0;
};

}  // namespace

int runEdsBridgeProgram(int argc, char** argv) {
  applyHelperProcessBounds(helperProcessBounds(argc, argv), false);
  // A write to an app that went away fails (and ends the bridge) instead of killing it.
  ::signal(SIGPIPE, SIG_IGN);
  EdsBridge bridge;
  return bridge.run();
}

}  // namespace orlune
