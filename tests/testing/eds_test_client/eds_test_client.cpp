// A calendar app in miniature for the tests of the desktop-calendar
// backend: talks to the calendar service on the session bus the
// environment names.
//
//   eds_test_client add-calendar <uid> <name> <colour> [default]
//   eds_test_client remove-calendar <uid>
//   eds_test_client put <calendar uid>          (iCalendar on standard input)
//   eds_test_client remove <calendar uid> <event uid>
//   eds_test_client get <calendar uid> <event uid>   (iCalendar on standard output)
//
// "put" saves every VEVENT of the input: a new one is created, one the
// calendar has is replaced, an occurrence (RECURRENCE-ID) is changed on its
// own. Exit status 0 on success.

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int fail(const char* what, GError* error) {
  std::fprintf(stderr, "%s: %s\n", what, error != nullptr ? error->message : "failed");
  g_clear_error(&error);
  return 1;
}

ESourceRegistry* registry(GError** error) { return e_source_registry_new_sync(nullptr, error); }

ECalClient* open(ESourceRegistry* sources, const char* uid, GError** error) {
  ESource* source = e_source_registry_ref_source(sources, uid);
  if (source == nullptr) return nullptr;
  EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                                              static_cast<guint32>(-1), nullptr, error);
  g_object_unref(source);
  return client != nullptr ? E_CAL_CLIENT(client) : nullptr;
}

int addCalendar(ESourceRegistry* sources, int argc, char** argv) {
  if (argc < 5) return 2;
  GError* error = nullptr;
  ESource* source = e_source_new_with_uid(argv[2], nullptr, &error);
  if (source == nullptr) return fail("new calendar", error);
  e_source_set_display_name(source, argv[3]);
  e_source_set_parent(source, "local-stub");
  auto* calendar = static_cast<ESourceCalendar*>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
  e_source_backend_set_backend_name(E_SOURCE_BACKEND(calendar), "local");
  e_source_selectable_set_color(E_SOURCE_SELECTABLE(calendar), argv[4]);
  if (!e_source_registry_commit_source_sync(sources, source, nullptr, &error)) return fail("commit", error);
  if (argc > 5 && std::string(argv[5]) == "default") {
    // The registry hands out its own object for the source once it knows it.
    for (int i = 0; i < 100; ++i) {
      if (ESource* known = e_source_registry_ref_source(sources, argv[2])) {
        e_source_registry_set_default_calendar(sources, known);
        g_object_unref(known);
        break;
      }
      g_main_context_iteration(nullptr, FALSE);
      g_usleep(20000);
    }
  }
  g_object_unref(source);
  return 0;
}

int removeCalendar(ESourceRegistry* sources, char* uid) {
  ESource* source = e_source_registry_ref_source(sources, uid);
  if (source == nullptr) return 1;
  GError* error = nullptr;
  const bool removed = e_source_remove_sync(source, nullptr, &error);
  g_object_unref(source);
  return removed ? 0 : fail("remove calendar", error);
}

int put(ECalClient* client) {
  const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  ICalComponent* parsed = i_cal_component_new_from_string(text.c_str());
  if (parsed == nullptr) return 2;
  GError* error = nullptr;
  // The input's time zones become the calendar's.
  for (ICalComponent* vtimezone = i_cal_component_get_first_component(parsed, I_CAL_VTIMEZONE_COMPONENT);
       vtimezone; vtimezone = i_cal_component_get_next_component(parsed, I_CAL_VTIMEZONE_COMPONENT)) {
    ICalTimezone* zone = i_cal_timezone_new();
    i_cal_timezone_set_component(zone, vtimezone);
    const bool added = e_cal_client_add_timezone_sync(client, zone, nullptr, &error);
    g_object_unref(zone);
    g_object_unref(vtimezone);
    if (!added) return fail("time zone", error);
  }
  // New events in one go, then the events the calendar has, then
  // occurrences (which need their series).
  GSList* created = nullptr;
  std::vector<ICalComponent*> changed;
  std::vector<ICalComponent*> occurrences;
  for (ICalComponent* vevent = i_cal_component_get_first_component(parsed, I_CAL_VEVENT_COMPONENT); vevent;
       vevent = i_cal_component_get_next_component(parsed, I_CAL_VEVENT_COMPONENT)) {
    ICalProperty* rid = i_cal_component_get_first_property(vevent, I_CAL_RECURRENCEID_PROPERTY);
    if (rid != nullptr) {
      g_object_unref(rid);
      occurrences.push_back(vevent);
      continue;
    }
    ICalComponent* present = nullptr;
    if (e_cal_client_get_object_sync(client, i_cal_component_get_uid(vevent), nullptr, &present, nullptr,
                                     nullptr)) {
      g_object_unref(present);
      changed.push_back(vevent);
    } else {
      created = g_slist_append(created, vevent);
    }
  }
  if (created != nullptr) {
    const bool saved = e_cal_client_create_objects_sync(client, created, E_CAL_OPERATION_FLAG_NONE, nullptr,
                                                        nullptr, &error);
    g_slist_free_full(created, g_object_unref);
    if (!saved) return fail("create", error);
  }
  for (auto* list : {&changed, &occurrences}) {
    for (ICalComponent* vevent : *list) {
      const bool saved = e_cal_client_modify_object_sync(
          client, vevent, list == &occurrences ? E_CAL_OBJ_MOD_THIS : E_CAL_OBJ_MOD_ALL,
          E_CAL_OPERATION_FLAG_NONE, nullptr, &error);
      g_object_unref(vevent);
      if (!saved) return fail("save", error);
    }
  }
  g_object_unref(parsed);
  return 0;
}

int remove(ECalClient* client, const char* uid) {
  GError* error = nullptr;
  if (!e_cal_client_remove_object_sync(client, uid, nullptr, E_CAL_OBJ_MOD_ALL, E_CAL_OPERATION_FLAG_NONE,
                                       nullptr, &error)) {
    return fail("remove", error);
  }
  return 0;
}

int get(ECalClient* client, const char* uid) {
  GSList* components = nullptr;
  GError* error = nullptr;
  if (!e_cal_client_get_objects_for_uid_sync(client, uid, &components, nullptr, &error))
    return fail("get", error);
  for (GSList* item = components; item != nullptr; item = item->next) {
    gchar* text = e_cal_component_get_as_string(static_cast<ECalComponent*>(item->data));
    std::fputs(text, stdout);
    g_free(text);
  }
  g_slist_free_full(components, g_object_unref);
  return 0;
}

int run(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string command = argv[1];
  GError* error = nullptr;
  ESourceRegistry* sources = registry(&error);
  if (sources == nullptr) return fail("registry", error);
  if (command == "add-calendar") return addCalendar(sources, argc, argv);
  if (command == "remove-calendar") return removeCalendar(sources, argv[2]);
  ECalClient* client = open(sources, argv[2], &error);
  if (client == nullptr) return fail("open", error);
  if (command == "put") return put(client);
  if (command == "remove" && argc > 3) return remove(client, argv[3]);
  if (command == "get" && argc > 3) return get(client, argv[3]);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = run(argc, argv);
  std::fflush(stdout);
  // Nothing to tidy: the process ends here.
  ::_exit(status);
}
