#include "platform/eds/eds_service.h"

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include <algorithm>
#include <vector>

#include "base/unicode_text.h"
#include "platform/icalendar/icalendar_event_text.h"

namespace orlune {

namespace {

constexpr std::chrono::milliseconds kQuietAfterChange{400};
constexpr std::chrono::milliseconds kLongestChangeBurst{1200};
constexpr std::size_t kMaxNameBytes = 1024;

std::string edsName(const gchar* text) {
  if (text == nullptr) return {};
  return toNfc(icalendarTextPrefix(trimWhitespaceAndNewlines(sanitizeUtf8(text)), kMaxNameBytes));
}

std::string edsOwnedName(gchar* text) {
  std::string name = edsName(text);
  g_free(text);
  return name;
}

std::string edsMessage(std::string_view what, GError* error) {
  std::string text(what);
  // The service's own words may name a server or an account: only the
  // error's kind goes to the log.
  if (error != nullptr) {
    text += " (" + sanitizeUtf8(g_quark_to_string(error->domain)).substr(0, 100) + " " +
            std::to_string(error->code) + ")";
  }
  return text;
}

// Backends whose calendars take new events unless the service says
// otherwise once the calendar is open.
bool edsBackendTakesEvents(std::string_view backend) {
  return backend == "local" || backend == "caldav" || backend == "google" || backend == "ews" ||
         backend == "microsoft365";
}

}  // namespace

struct EdsService::Calendar {
  ECalClient* client = nullptr;
  ECalClientView* view = nullptr;
  unsigned long diedHandler = 0;
  bool died = false;  // its backend went away: opened afresh at the next use

  void close() {
    if (view != nullptr) {
      g_signal_handlers_disconnect_matched(view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, nullptr);
      e_cal_client_view_stop(view, nullptr);
      g_object_unref(view);
      view = nullptr;
    }
    if (client != nullptr) {
      if (diedHandler != 0) g_signal_handler_disconnect(client, diedHandler);
      g_object_unref(client);
      client = nullptr;
    }
  }
  ~Calendar() { close(); }
};

EdsService::EdsService(Notify notify) : notify_(std::move(notify)) {}

EdsService::~EdsService() {
  if (tick_ != 0) g_source_remove(tick_);
  if (rewatchTimer_ != 0) g_source_remove(rewatchTimer_);
  calendars_.clear();
  if (registry_ != nullptr) {
    g_signal_handlers_disconnect_matched(registry_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(registry_);
  }
}

EdsStatus EdsService::openRegistry(std::chrono::milliseconds timeout, std::string& message) {
  if (registry_ != nullptr) return EdsStatus::ok;
  auto scope = deadline_.arm(timeout);
  GError* error = nullptr;
  registry_ = e_source_registry_new_sync(scope.cancellable(), &error);
  if (registry_ == nullptr) {
    message = edsMessage(scope.expired() ? "the calendar service's registry did not answer in time"
                                         : "the calendar service's registry is not there",
                         error);
    g_clear_error(&error);
    return EdsStatus::unavailable;
  }
  for (const char* signal :
       {"source-added", "source-changed", "source-removed", "source-enabled", "source-disabled"}) {
    g_signal_connect(registry_, signal, G_CALLBACK(onSourcesChanged), this);
  }
  return EdsStatus::ok;
}

void EdsService::onSourcesChanged(void*, void* source, void* self) {
  if (!e_source_has_extension(E_SOURCE(source), E_SOURCE_EXTENSION_CALENDAR)) return;
  auto* service = static_cast<EdsService*>(self);
  // A calendar that changed or went away is opened afresh at its next read.
  const char* uid = e_source_get_uid(E_SOURCE(source));
  if (uid != nullptr) {
    if (auto it = service->calendars_.find(uid); it != service->calendars_.end()) {
      const bool stillThere = e_source_registry_check_enabled(service->registry_, E_SOURCE(source));
      if (!stillThere) service->calendars_.erase(it);
    }
  }
  service->markSourcesChanged();
}

void EdsService::onBackendDied(void* client, void* self) {
  auto* service = static_cast<EdsService*>(self);
  // Closed at its next use, not here: the client is still emitting.
  for (auto& [calendarUid, calendar] : service->calendars_) {
    if (calendar->client != client) continue;
    calendar->died = true;
    service->markChanged(calendarUid);
  }
  if (service->watching_ && service->rewatchTimer_ == 0) {
    service->rewatchTimer_ = g_timeout_add_seconds(2, reinterpret_cast<GSourceFunc>(onRewatch), service);
  }
}

void EdsService::onObjectsChanged(void* view, void*, void* self) {
  auto* service = static_cast<EdsService*>(self);
  for (const auto& [uid, calendar] : service->calendars_) {
    if (calendar->view == view) service->markChanged(uid);
  }
}

void EdsService::markChanged(const std::string& calendarUid) {
  pendingChanged_.insert(calendarUid);
  scheduleTick();
}

void EdsService::markSourcesChanged() {
  pendingSources_ = true;
  scheduleTick();
}

void EdsService::scheduleTick() {
  const auto now = std::chrono::steady_clock::now();
  lastChange_ = now;
  if (tick_ != 0) return;
  firstChange_ = now;
  tick_ = g_timeout_add(100, reinterpret_cast<GSourceFunc>(onTick), this);
}

int EdsService::onTick(void* self) {
  auto* service = static_cast<EdsService*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (now - service->lastChange_ < kQuietAfterChange && now - service->firstChange_ < kLongestChangeBurst) {
    return G_SOURCE_CONTINUE;
  }
  service->tick_ = 0;
  const bool sources = service->pendingSources_;
  service->pendingSources_ = false;
  std::set<std::string> changed;
  changed.swap(service->pendingChanged_);
  if (sources) {
    service->notify_(EdsFrameType::sourcesChanged, {});
    if (service->watching_) service->rewatch(false);
  }
  for (const auto& uid : changed) service->notify_(EdsFrameType::changed, encodeEdsText(uid));
  return G_SOURCE_REMOVE;
}

int EdsService::onRewatch(void* self) {
  auto* service = static_cast<EdsService*>(self);
  service->rewatchTimer_ = 0;
  if (service->watching_) service->rewatch(true);
  return G_SOURCE_REMOVE;
}

EdsReply EdsService::calendars(const EdsRequest& request) {
  EdsReply reply;
  reply.status = openRegistry(std::chrono::milliseconds(request.callTimeoutMs), reply.message);
  if (reply.status != EdsStatus::ok) return reply;

  std::vector<std::string> identities;
  GList* mail = e_source_registry_list_enabled(registry_, E_SOURCE_EXTENSION_MAIL_IDENTITY);
  for (GList* item = mail; item != nullptr; item = item->next) {
    auto* identity = static_cast<ESourceMailIdentity*>(
        e_source_get_extension(E_SOURCE(item->data), E_SOURCE_EXTENSION_MAIL_IDENTITY));
    std::string address = edsOwnedName(e_source_mail_identity_dup_address(identity));
    if (!address.empty() && identities.size() < 64) identities.push_back(std::move(address));
  }
  g_list_free_full(mail, g_object_unref);

  std::string defaultUid;
  if (ESource* fallback = e_source_registry_ref_default_calendar(registry_)) {
    defaultUid = e_source_get_uid(fallback);
    g_object_unref(fallback);
  }

  GList* sources = e_source_registry_list_enabled(registry_, E_SOURCE_EXTENSION_CALENDAR);
  for (GList* item = sources; item != nullptr; item = item->next) {
    if (reply.calendars.size() >= request.limits.maxCalendars) break;
    ESource* source = E_SOURCE(item->data);
    EdsCalendarRecord record;
    record.uid = edsName(e_source_get_uid(source));
    record.displayName = edsOwnedName(e_source_dup_display_name(source));
    auto* extension =
        static_cast<ESourceCalendar*>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
    gchar* color = e_source_selectable_dup_color(E_SOURCE_SELECTABLE(extension));
    if (color != nullptr && *color != '\0') record.color = edsName(color);
    g_free(color);
    record.backendName = edsName(e_source_backend_get_backend_name(E_SOURCE_BACKEND(extension)));
    if (const gchar* parent = e_source_get_parent(source)) {
      record.parentUid = edsName(parent);
      if (ESource* account = e_source_registry_ref_source(registry_, parent)) {
        record.accountName = edsOwnedName(e_source_dup_display_name(account));
        g_object_unref(account);
      }
    }
    record.isDefault = !defaultUid.empty() && record.uid == defaultUid;
    record.ownAddresses = identities;
    if (e_source_has_extension(source, E_SOURCE_EXTENSION_WEBDAV_BACKEND)) {
      auto* webdav =
          static_cast<ESourceWebdav*>(e_source_get_extension(source, E_SOURCE_EXTENSION_WEBDAV_BACKEND));
      std::string address = edsOwnedName(e_source_webdav_dup_email_address(webdav));
      if (!address.empty()) record.ownAddresses.push_back(std::move(address));
    }
    record.writable = edsBackendTakesEvents(record.backendName);
    if (auto it = calendars_.find(record.uid);
        it != calendars_.end() && it->second->client != nullptr && !it->second->died) {
      EClient* client = E_CLIENT(it->second->client);
      record.writable = !e_client_is_readonly(client);
      gchar* address = nullptr;
      if (e_client_get_backend_property_sync(client, E_CAL_BACKEND_PROPERTY_CAL_EMAIL_ADDRESS, &address,
                                             nullptr, nullptr)) {
        std::string own = edsName(address);
        if (!own.empty()) record.ownAddresses.push_back(std::move(own));
      }
      g_free(address);
    }
    if (!record.uid.empty()) reply.calendars.push_back(std::move(record));
  }
  g_list_free_full(sources, g_object_unref);
  std::sort(reply.calendars.begin(), reply.calendars.end(), [](const auto& a, const auto& b) {
    return std::tie(a.accountName, a.displayName, a.uid) < std::tie(b.accountName, b.displayName, b.uid);
  });
  reply.status = EdsStatus::ok;
  return reply;
}

ECalClient* EdsService::client(const std::string& calendarUid, const EdsRequest& request, EdsStatus& status,
                               std::string& message) {
  const std::chrono::milliseconds timeout(request.callTimeoutMs);
  status = openRegistry(timeout, message);
  if (status != EdsStatus::ok) return nullptr;
  auto& calendar = calendars_[calendarUid];
  if (!calendar) calendar = std::make_unique<Calendar>();
  if (calendar->client != nullptr && !calendar->died) return calendar->client;
  calendar->close();
  calendar->died = false;
  ESource* source = e_source_registry_ref_source(registry_, calendarUid.c_str());
  if (source == nullptr || !e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR) ||
      !e_source_registry_check_enabled(registry_, source)) {
    if (source != nullptr) g_object_unref(source);
    calendars_.erase(calendarUid);
    status = EdsStatus::notFound;
    message = "the calendar is not among the service's enabled calendars";
    return nullptr;
  }
  auto scope = deadline_.arm(timeout);
  GError* error = nullptr;
  // (guint32) -1: the client does not wait for a remote calendar to be
  // online (0 would wait without end); the deadline bounds the opening.
  EClient* opened = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                                              static_cast<guint32>(-1), scope.cancellable(), &error);
  g_object_unref(source);
  if (opened == nullptr) {
    message = edsMessage(
        scope.expired() ? "the calendar did not open in time" : "the calendar could not be opened", error);
    g_clear_error(&error);
    calendars_.erase(calendarUid);
    status = EdsStatus::failed;
    return nullptr;
  }
  calendar->client = E_CAL_CLIENT(opened);
  calendar->diedHandler = g_signal_connect(opened, "backend-died", G_CALLBACK(onBackendDied), this);
  status = EdsStatus::ok;
  return calendar->client;
}

void EdsService::dropClient(const std::string& calendarUid) { calendars_.erase(calendarUid); }

EdsReply EdsService::create(const EdsRequest& request) {
  EdsReply reply;
  if (request.calendarUids.size() != 1) {
    reply.status = EdsStatus::refused;
    reply.message = "a new event needs exactly one calendar";
    return reply;
  }
  ECalClient* calendar = client(request.calendarUids.front(), request, reply.status, reply.message);
  if (calendar == nullptr) return reply;
  if (e_client_is_readonly(E_CLIENT(calendar))) {
    reply.status = EdsStatus::refused;
    reply.message = "the calendar is read-only";
    return reply;
  }
  ICalComponent* parsed = i_cal_component_new_from_string(request.icalendarText.c_str());
  ICalComponent* vevent = nullptr;
  if (parsed != nullptr) {
    if (i_cal_component_isa(parsed) == I_CAL_VEVENT_COMPONENT) {
      vevent = I_CAL_COMPONENT(g_object_ref(parsed));
    } else if (i_cal_component_count_components(parsed, I_CAL_VEVENT_COMPONENT) == 1) {
      ICalComponent* inner = i_cal_component_get_first_component(parsed, I_CAL_VEVENT_COMPONENT);
      if (inner != nullptr) {
        vevent = i_cal_component_clone(inner);
        g_object_unref(inner);
      }
    }
    g_object_unref(parsed);
  }
  if (vevent == nullptr) {
    reply.status = EdsStatus::refused;
    reply.message = "the new event is not one VEVENT";
    return reply;
  }
  auto scope = deadline_.arm(std::chrono::milliseconds(request.callTimeoutMs));
  GError* error = nullptr;
  gchar* uid = nullptr;
  const bool saved = e_cal_client_create_object_sync(calendar, vevent, E_CAL_OPERATION_FLAG_NONE, &uid,
                                                     scope.cancellable(), &error);
  g_object_unref(vevent);
  if (!saved) {
    reply.status = EdsStatus::failed;
    reply.message = edsMessage("the new event was not saved", error);
    g_clear_error(&error);
    dropClient(request.calendarUids.front());
    return reply;
  }
  reply.createdUid = uid != nullptr ? sanitizeUtf8(uid) : std::string();
  g_free(uid);
  reply.status = EdsStatus::ok;
  return reply;
}

EdsReply EdsService::watch(const EdsRequest& request) {
  EdsReply reply;
  watching_ = true;
  excluded_ = std::set<std::string>(request.calendarUids.begin(), request.calendarUids.end());
  watchTimeout_ = std::chrono::milliseconds(request.callTimeoutMs);
  reply.status = openRegistry(watchTimeout_, reply.message);
  if (reply.status != EdsStatus::ok) return reply;
  rewatch(false);
  reply.status = EdsStatus::ok;
  return reply;
}

void EdsService::rewatch(bool announce) {
  if (registry_ == nullptr) return;
  std::set<std::string> wanted;
  GList* sources = e_source_registry_list_enabled(registry_, E_SOURCE_EXTENSION_CALENDAR);
  for (GList* item = sources; item != nullptr; item = item->next) {
    const char* uid = e_source_get_uid(E_SOURCE(item->data));
    if (uid != nullptr && excluded_.count(uid) == 0 && wanted.size() < 500) wanted.insert(uid);
  }
  g_list_free_full(sources, g_object_unref);
  for (auto& [uid, calendar] : calendars_) {
    if ((wanted.count(uid) != 0 && !calendar->died) || calendar->view == nullptr) continue;
    g_signal_handlers_disconnect_matched(calendar->view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    e_cal_client_view_stop(calendar->view, nullptr);
    g_object_unref(calendar->view);
    calendar->view = nullptr;
  }
  EdsRequest opening;
  opening.callTimeoutMs = static_cast<std::uint32_t>(watchTimeout_.count());
  bool failed = false;
  for (const auto& uid : wanted) {
    EdsStatus status = EdsStatus::ok;
    std::string message;
    ECalClient* opened = client(uid, opening, status, message);
    if (opened == nullptr) {
      failed = true;
      continue;
    }
    Calendar& calendar = *calendars_[uid];
    if (calendar.view != nullptr) continue;
    auto scope = deadline_.arm(watchTimeout_);
    GError* error = nullptr;
    ECalClientView* view = nullptr;
    if (!e_cal_client_get_view_sync(opened, "#t", &view, scope.cancellable(), &error)) {
      g_clear_error(&error);
      failed = true;
      continue;
    }
    // Only that something changed matters: no first listing, no contents.
    e_cal_client_view_set_flags(view, E_CAL_CLIENT_VIEW_FLAGS_NONE, nullptr);
    GSList* fields = g_slist_append(nullptr, const_cast<char*>("UID"));
    e_cal_client_view_set_fields_of_interest(view, fields, nullptr);
    g_slist_free(fields);
    for (const char* signal : {"objects-added", "objects-modified", "objects-removed"}) {
      g_signal_connect(view, signal, G_CALLBACK(onObjectsChanged), this);
    }
    e_cal_client_view_start(view, &error);
    if (error != nullptr) {
      g_clear_error(&error);
      g_object_unref(view);
      failed = true;
      continue;
    }
    calendar.view = view;
    if (announce) markChanged(uid);
  }
  // A calendar that could not be watched is tried again a little later.
  if (failed && rewatchTimer_ == 0) {
    rewatchTimer_ = g_timeout_add_seconds(5, reinterpret_cast<GSourceFunc>(onRewatch), this);
  }
}

}  // namespace orlune
