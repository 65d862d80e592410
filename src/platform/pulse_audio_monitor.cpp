#include "platform/pulse_audio_monitor.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <charconv>
#include <cstring>
#include <mutex>

namespace orlune {

struct PulseAudioMonitor::Loop {
  std::string server;
  pa_threaded_mainloop* mainloop = nullptr;
  pa_context* context = nullptr;
  pa_time_event* retry = nullptr;
  bool refreshing = false;    // a refresh is in flight (loop thread only)
  bool refreshAgain = false;  // another change arrived meanwhile

  // The refresh being assembled (loop thread only).
  std::string pendingDefaultSink;
  bool pendingRunning = false;
  std::vector<std::int32_t> pendingPlaying;
  int outstanding = 0;

  mutable std::mutex mutex;
  State state;
  std::atomic<std::uint64_t> generation{0};

  void connect();
  void scheduleRetry();
  void refresh();
  void finishStep();
  void publish(State next) {
    {
      std::lock_guard lock(mutex);
      state = std::move(next);
    }
    generation.fetch_add(1);
  }
};

namespace {

std::optional<std::int32_t> pulseProcessID(pa_proplist* properties) {
  const char* text = pa_proplist_gets(properties, PA_PROP_APPLICATION_PROCESS_ID);
  if (!text) return std::nullopt;
  std::int32_t pid = 0;
  const auto* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, pid);
  if (result.ec != std::errc() || result.ptr != end || pid <= 0) return std::nullopt;
  return pid;
}

}  // namespace

void PulseAudioMonitor::Loop::finishStep() {
  if (--outstanding > 0) return;
  publish(State{true, pendingRunning, pendingPlaying});
  refreshing = false;
  if (refreshAgain) {
    refreshAgain = false;
    refresh();
  }
}

void PulseAudioMonitor::Loop::refresh() {
  if (!context || pa_context_get_state(context) != PA_CONTEXT_READY) return;
  if (refreshing) {
    refreshAgain = true;
    return;
  }
  refreshing = true;
  pendingDefaultSink.clear();
  pendingRunning = false;
  pendingPlaying.clear();
  outstanding = 2;
  // Server info names the default sink; its state is asked next.
  pa_operation* server = pa_context_get_server_info(
      context,
      [](pa_context* c, const pa_server_info* info, void* userdata) {
        auto* self = static_cast<Loop*>(userdata);
        if (info && info->default_sink_name) {
          self->pendingDefaultSink = info->default_sink_name;
          ++self->outstanding;
          pa_operation* sink = pa_context_get_sink_info_by_name(
              c, info->default_sink_name,
              [](pa_context*, const pa_sink_info* sinkInfo, int eol, void* data) {
                auto* loop = static_cast<Loop*>(data);
                if (sinkInfo) loop->pendingRunning = sinkInfo->state == PA_SINK_RUNNING;
                if (eol != 0) loop->finishStep();
              },
              self);
          if (sink) {
            pa_operation_unref(sink);
          } else {
            self->finishStep();
          }
        }
        self->finishStep();
      },
      this);
  if (server) {
    pa_operation_unref(server);
  } else {
    --outstanding;
  }
  pa_operation* inputs = pa_context_get_sink_input_info_list(
      context,
      [](pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
        auto* self = static_cast<Loop*>(userdata);
        if (info && !info->corked) {
          if (const auto pid = pulseProcessID(info->proplist)) self->pendingPlaying.push_back(*pid);
        }
        if (eol != 0) self->finishStep();
      },
      this);
  if (inputs) {
    pa_operation_unref(inputs);
  } else {
    --outstanding;
  }
  if (outstanding == 0) {
    refreshing = false;
    publish(State{});
  }
}

void PulseAudioMonitor::Loop::scheduleRetry() {
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop);
  if (retry) api->time_free(retry);
  timeval when{};
  pa_timeval_add(pa_gettimeofday(&when), 3 * PA_USEC_PER_SEC);
  retry = api->time_new(
      api, &when,
      [](pa_mainloop_api* a, pa_time_event* event, const timeval*, void* userdata) {
        auto* self = static_cast<Loop*>(userdata);
        a->time_free(event);
        self->retry = nullptr;
        self->connect();
      },
      this);
}

void PulseAudioMonitor::Loop::connect() {
  if (context) {
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_set_subscribe_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    context = nullptr;
  }
  refreshing = false;
  refreshAgain = false;
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Orlune");
  context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(mainloop), "Orlune", properties);
  pa_proplist_free(properties);
  if (!context) {
    scheduleRetry();
    return;
  }
  pa_context_set_state_callback(
      context,
      [](pa_context* c, void* userdata) {
        auto* self = static_cast<Loop*>(userdata);
        switch (pa_context_get_state(c)) {
          case PA_CONTEXT_READY: {
            pa_context_set_subscribe_callback(
                c,
                [](pa_context*, pa_subscription_event_type_t, uint32_t, void* data) {
                  static_cast<Loop*>(data)->refresh();
                },
                self);
            const auto mask = static_cast<pa_subscription_mask_t>(
                PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SERVER);
            if (pa_operation* op = pa_context_subscribe(c, mask, nullptr, nullptr)) pa_operation_unref(op);
            self->refresh();
            break;
          }
          case PA_CONTEXT_FAILED:
          case PA_CONTEXT_TERMINATED:
            self->publish(State{});
            self->scheduleRetry();
            break;
          default:
            break;
        }
      },
      this);
  // Never spawn a server, never block: a missing server is a failed state.
  if (pa_context_connect(context, server.empty() ? nullptr : server.c_str(), PA_CONTEXT_NOAUTOSPAWN,
                         nullptr) < 0) {
    publish(State{});
    scheduleRetry();
  }
}

PulseAudioMonitor::PulseAudioMonitor(std::string server) : loop_(std::make_unique<Loop>()) {
  loop_->server = std::move(server);
  loop_->mainloop = pa_threaded_mainloop_new();
  if (!loop_->mainloop) return;
  pa_threaded_mainloop_set_name(loop_->mainloop, "audio-monitor");
  pa_threaded_mainloop_lock(loop_->mainloop);
  loop_->connect();
  pa_threaded_mainloop_unlock(loop_->mainloop);
  if (pa_threaded_mainloop_start(loop_->mainloop) < 0) {
    pa_threaded_mainloop_free(loop_->mainloop);
    loop_->mainloop = nullptr;
  }
}

PulseAudioMonitor::~PulseAudioMonitor() {
  if (!loop_->mainloop) return;
  pa_threaded_mainloop_lock(loop_->mainloop);
  if (loop_->retry) {
    pa_threaded_mainloop_get_api(loop_->mainloop)->time_free(loop_->retry);
    loop_->retry = nullptr;
  }
  if (loop_->context) {
    pa_context_set_state_callback(loop_->context, nullptr, nullptr);
    pa_context_set_subscribe_callback(loop_->context, nullptr, nullptr);
    pa_context_disconnect(loop_->context);
    pa_context_unref(loop_->context);
    loop_->context = nullptr;
  }
  pa_threaded_mainloop_unlock(loop_->mainloop);
  pa_threaded_mainloop_stop(loop_->mainloop);
  pa_threaded_mainloop_free(loop_->mainloop);
}

PulseAudioMonitor::State PulseAudioMonitor::state() const {
  std::lock_guard lock(loop_->mutex);
  return loop_->state;
}

bool PulseAudioMonitor::defaultOutputRunning() const {
  std::lock_guard lock(loop_->mutex);
  return loop_->state.defaultOutputRunning;
}

void PulseAudioMonitor::playingProcessIDs(std::vector<std::int32_t>& out) const {
  std::lock_guard lock(loop_->mutex);
  out.assign(loop_->state.playingProcessIDs.begin(), loop_->state.playingProcessIDs.end());
}

std::uint64_t PulseAudioMonitor::generation() const { return loop_->generation.load(); }

}  // namespace orlune
