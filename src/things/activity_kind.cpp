#include "things/activity_kind.h"

#include <algorithm>
#include <unordered_map>

#include "base/ascii_text.h"
#include "base/unicode_text.h"
#include "things/application_aliases.h"
#include "things/browser_bundle_ids.h"
#include "things/outside_sites.h"
#include "things/url_components.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, kActivityKindCount> kActivityKindRawValues = {
    "Coding",  "Terminal", "Communication", "Design", "Writing", "Productivity",
    "Reading", "Media",    "Utilities",     "Web",    "Social",  "Other",
};

constexpr std::array<std::pair<std::string_view, ActivityKind>, 108> kCrossPlatformRows = {{
    // coding (12)
    {"com.microsoft.VSCode", ActivityKind::coding},
    {"com.microsoft.VSCodeInsiders", ActivityKind::coding},
    {"com.todesktop.230313mzl4w4u92", ActivityKind::coding},
    {"dev.zed.Zed", ActivityKind::coding},
    {"com.sublimetext.4", ActivityKind::coding},
    {"com.jetbrains.intellij", ActivityKind::coding},
    {"com.jetbrains.intellij.ce", ActivityKind::coding},
    {"com.jetbrains.WebStorm", ActivityKind::coding},
    {"com.jetbrains.pycharm", ActivityKind::coding},
    {"com.apple.dt.Xcode", ActivityKind::coding},
    {"com.postmanlabs.mac", ActivityKind::coding},
    {"com.tinyapp.TablePlus", ActivityKind::coding},
    // terminal (5)
    {"com.googlecode.iterm2", ActivityKind::terminal},
    {"com.apple.Terminal", ActivityKind::terminal},
    {"dev.warp.Warp-Stable", ActivityKind::terminal},
    {"co.zeit.hyper", ActivityKind::terminal},
    {"net.kovidgoyal.kitty", ActivityKind::terminal},
    // communication (16)
    {"com.tinyspeck.slackmacgap", ActivityKind::communication},
    {"com.microsoft.teams2", ActivityKind::communication},
    {"com.microsoft.teams", ActivityKind::communication},
    {"us.zoom.xos", ActivityKind::communication},
    {"com.apple.MobileSMS", ActivityKind::communication},
    {"com.apple.FaceTime", ActivityKind::communication},
    {"net.whatsapp.WhatsApp", ActivityKind::communication},
    {"org.telegram.desktop", ActivityKind::communication},
    {"ru.keepcoder.Telegram", ActivityKind::communication},
    {"com.hnc.Discord", ActivityKind::communication},
    {"com.readdle.smartemail-Mac", ActivityKind::communication},
    {"com.apple.mail", ActivityKind::communication},
    {"com.microsoft.Outlook", ActivityKind::communication},
    {"com.superhuman.electron", ActivityKind::communication},
    {"com.missiveapp.mac", ActivityKind::communication},
    {"com.apple.iChat", ActivityKind::communication},
    // design (9)
    {"com.figma.Desktop", ActivityKind::design},
    {"com.bohemiancoding.sketch3", ActivityKind::design},
    {"com.adobe.Photoshop", ActivityKind::design},
    {"com.adobe.illustrator", ActivityKind::design},
    {"com.adobe.xd", ActivityKind::design},
    {"com.seriflabs.affinitydesigner2", ActivityKind::design},
    {"com.seriflabs.affinityphoto2", ActivityKind::design},
    {"com.linearity.vectornator", ActivityKind::design},
    {"com.electron.miro", ActivityKind::design},
    // writing (13)
    {"com.microsoft.Word", ActivityKind::writing},
    {"com.apple.iWork.Pages", ActivityKind::writing},
    {"notion.id", ActivityKind::writing},
    {"md.obsidian", ActivityKind::writing},
    {"com.apple.Notes", ActivityKind::writing},
    {"com.literatureandlatte.scrivener3", ActivityKind::writing},
    {"net.shinyfrog.bear", ActivityKind::writing},
    {"com.ulyssesapp.mac", ActivityKind::writing},
    {"com.lukilabs.lukiapp", ActivityKind::writing},
    {"com.logseq.logseq", ActivityKind::writing},
    {"abnerworks.Typora", ActivityKind::writing},
    {"pro.writer.mac", ActivityKind::writing},
    {"com.goodnotes.GoodNotes5", ActivityKind::writing},
    // productivity (16)
    {"com.microsoft.Excel", ActivityKind::productivity},
    {"com.apple.iWork.Numbers", ActivityKind::productivity},
    {"com.microsoft.Powerpoint", ActivityKind::productivity},
    {"com.apple.iWork.Keynote", ActivityKind::productivity},
    {"com.apple.iCal", ActivityKind::productivity},
    {"com.flexibits.fantastical2.mac", ActivityKind::productivity},
    {"com.culturedcode.ThingsMac", ActivityKind::productivity},
    {"com.omnigroup.OmniFocus3", ActivityKind::productivity},
    {"com.omnigroup.OmniFocus4", ActivityKind::productivity},
    {"com.linear", ActivityKind::productivity},
    {"com.electron.asana", ActivityKind::productivity},
    {"com.apple.reminders", ActivityKind::productivity},
    {"com.apple.reminders.RemindersMenuBarExtension", ActivityKind::productivity},
    {"com.cron.electron", ActivityKind::productivity},
    {"com.todoist.mac.Todoist", ActivityKind::productivity},
    {"com.clickup.desktop-app", ActivityKind::productivity},
    // utilities (25)
    {"com.if.Amphetamine", ActivityKind::utilities},
    {"com.apple.finder", ActivityKind::utilities},
    {"com.apple.systempreferences", ActivityKind::utilities},
    {"com.apple.ActivityMonitor", ActivityKind::utilities},
    {"com.raycast.macos", ActivityKind::utilities},
    {"com.1password.1password", ActivityKind::utilities},
    {"com.agilebits.onepassword7", ActivityKind::utilities},
    {"com.apple.Preview", ActivityKind::utilities},
    {"com.apple.calculator", ActivityKind::utilities},
    {"com.apple.QuickTimePlayerX", ActivityKind::utilities},
    {"com.apple.Automator", ActivityKind::utilities},
    {"com.apple.shortcuts", ActivityKind::utilities},
    {"com.apple.AddressBook", ActivityKind::utilities},
    {"com.apple.Maps", ActivityKind::utilities},
    {"com.apple.VoiceMemos", ActivityKind::utilities},
    {"com.apple.AppStore", ActivityKind::utilities},
    {"com.apple.Console", ActivityKind::utilities},
    {"com.apple.DiskUtility", ActivityKind::utilities},
    {"com.apple.keychainaccess", ActivityKind::utilities},
    {"com.apple.SystemProfiler", ActivityKind::utilities},
    {"com.apple.ScreenSharing", ActivityKind::utilities},
    {"com.knollsoft.Rectangle", ActivityKind::utilities},
    {"com.runningwithcrayons.Alfred", ActivityKind::utilities},
    {"com.needle.CleanShotX", ActivityKind::utilities},
    {"com.hegenberg.BetterTouchTool", ActivityKind::utilities},
    // reading (4)
    {"com.apple.iBooksX", ActivityKind::reading},
    {"com.readwise.reader", ActivityKind::reading},
    {"com.reederapp.5.macOS", ActivityKind::reading},
    {"com.apple.news", ActivityKind::reading},
    // media (8)
    {"com.spotify.client", ActivityKind::media},
    {"com.apple.Music", ActivityKind::media},
    {"com.apple.TV", ActivityKind::media},
    {"org.videolan.vlc", ActivityKind::media},
    {"com.colliderli.iina", ActivityKind::media},
    {"com.apple.podcasts", ActivityKind::media},
    {"com.apple.Photos", ActivityKind::media},
    {"com.loom.desktop", ActivityKind::media},
}};

constexpr std::pair<std::string_view, ActivityKind> kLinuxRows[] = {
    {"org.gnome.Terminal", ActivityKind::terminal},
    {"org.gnome.Console", ActivityKind::terminal},
    {"org.gnome.Ptyxis", ActivityKind::terminal},
    {"org.kde.konsole", ActivityKind::terminal},
    {"xfce4-terminal", ActivityKind::terminal},
    {"org.xfce.terminal", ActivityKind::terminal},
    {"com.gexperts.Tilix", ActivityKind::terminal},
    {"terminator", ActivityKind::terminal},
    {"Alacritty", ActivityKind::terminal},
    {"org.alacritty.Alacritty", ActivityKind::terminal},
    {"foot", ActivityKind::terminal},
    {"org.codeberg.dnkl.foot", ActivityKind::terminal},
    {"org.wezfurlong.wezterm", ActivityKind::terminal},
    {"com.mitchellh.ghostty", ActivityKind::terminal},
    {"xterm", ActivityKind::terminal},
    {"org.kde.kate", ActivityKind::coding},
    {"org.gnome.Builder", ActivityKind::coding},
    {"thunderbird", ActivityKind::communication},
    {"org.mozilla.Thunderbird", ActivityKind::communication},
    {"org.gnome.Evolution", ActivityKind::communication},
    {"com.discordapp.Discord", ActivityKind::communication},
    {"discord", ActivityKind::communication},
    {"signal-desktop", ActivityKind::communication},
    {"org.signal.Signal", ActivityKind::communication},
    {"telegram-desktop", ActivityKind::communication},
    {"zoom", ActivityKind::communication},
    {"us.zoom.Zoom", ActivityKind::communication},
    {"org.gimp.GIMP", ActivityKind::design},
    {"gimp", ActivityKind::design},
    {"org.inkscape.Inkscape", ActivityKind::design},
    {"inkscape", ActivityKind::design},
    {"org.kde.krita", ActivityKind::design},
    {"libreoffice-writer", ActivityKind::writing},
    {"libreoffice-calc", ActivityKind::productivity},
    {"libreoffice-impress", ActivityKind::productivity},
    {"org.gnome.Calendar", ActivityKind::productivity},
    {"org.kde.korganizer", ActivityKind::productivity},
    {"org.gnome.Nautilus", ActivityKind::utilities},
    {"org.kde.dolphin", ActivityKind::utilities},
    {"thunar", ActivityKind::utilities},
    {"org.gnome.Settings", ActivityKind::utilities},
    {"gnome-control-center", ActivityKind::utilities},
    {"org.kde.systemsettings", ActivityKind::utilities},
    {"org.gnome.SystemMonitor", ActivityKind::utilities},
    {"org.gnome.Calculator", ActivityKind::utilities},
    {"org.gnome.DiskUtility", ActivityKind::utilities},
    {"org.gnome.Evince", ActivityKind::utilities},
    {"org.kde.okular", ActivityKind::utilities},
    {"com.bitwarden.desktop", ActivityKind::utilities},
    {"org.keepassxc.KeePassXC", ActivityKind::utilities},
    {"spotify", ActivityKind::media},
    {"com.spotify.Client", ActivityKind::media},
    {"org.gnome.Rhythmbox3", ActivityKind::media},
    {"vlc", ActivityKind::media},
    {"org.videolan.VLC", ActivityKind::media},
    {"mpv", ActivityKind::media},
    {"io.mpv.Mpv", ActivityKind::media},
    {"org.gnome.Totem", ActivityKind::media},
    {"org.gnome.Shotwell", ActivityKind::media},
    {"org.gnome.Photos", ActivityKind::media},
};

// 54 rows in 13 groups.
constexpr std::array<WebRuleRow, 54> kWebRules = {{
    // 1 web video meetings
    {"meet.google.com", false, 1},
    {"teams.microsoft.com", false, 1},
    {"zoom.us", true, 1},
    {"whereby.com", true, 1},
    // 2 web mail
    {"mail.google.com", false, 2},
    {"outlook.live.com", false, 2},
    {"outlook.office.com", true, 2},
    {"mail.proton.me", true, 2},
    // 3 web chat and messaging
    {"discord.com", false, 3},
    {"web.whatsapp.com", false, 3},
    {"messages.google.com", false, 3},
    {"slack.com", true, 3},
    // 4 the documents suite's editor
    {"docs.google.com", false, 4},
    // 5 the suite's file storage and calendar
    {"drive.google.com", false, 5},
    {"calendar.google.com", false, 5},
    // 6 document and wiki editors
    {"notion.so", true, 6},
    {"notion.site", true, 6},
    {"coda.io", true, 6},
    {"quip.com", true, 6},
    // 7 code hosts
    {"github.com", true, 7},
    {"gitlab.com", true, 7},
    {"bitbucket.org", true, 7},
    // 8 developer questions and documentation
    {"stackoverflow.com", true, 8},
    {"developer.mozilla.org", true, 8},
    {"readthedocs.io", true, 8},
    {"stackexchange.com", true, 8},
    // 9 issue trackers and planning boards
    {"linear.app", true, 9},
    {"atlassian.net", true, 9},
    {"asana.com", true, 9},
    {"trello.com", true, 9},
    // 10 design tools
    {"figma.com", true, 10},
    {"figjam.com", true, 10},
    // 11 video, streaming and music
    {"youtu.be", false, 11},
    {"music.youtube.com", false, 11},
    {"open.spotify.com", false, 11},
    {"youtube.com", true, 11},
    {"netflix.com", true, 11},
    {"twitch.tv", true, 11},
    {"hulu.com", true, 11},
    {"disneyplus.com", true, 11},
    // 12 social networks
    {"x.com", false, 12},
    {"twitter.com", true, 12},
    {"reddit.com", true, 12},
    {"facebook.com", true, 12},
    {"instagram.com", true, 12},
    {"tiktok.com", true, 12},
    {"linkedin.com", true, 12},
    {"threads.net", true, 12},
    {"mastodon.social", true, 12},
    {"bsky.app", true, 12},
    // 13 news and publishing
    {"nytimes.com", true, 13},
    {"medium.com", true, 13},
    {"substack.com", true, 13},
    {"theverge.com", true, 13},
}};

constexpr std::array<std::string_view, 8> kMailClients = {
    "com.apple.mail",
    "com.microsoft.Outlook",
    "com.readdle.smartemail-Mac",
    "com.superhuman.electron",
    "com.missiveapp.mac",
    // Linux mail applications.
    "thunderbird",
    "org.mozilla.Thunderbird",
    "org.gnome.Evolution",
};

constexpr std::array<std::string_view, 5> kCallWords = {"huddle", " call", "meeting", "is calling", "video"};

struct NameWords {
  ActivityKind kind;
  std::array<std::string_view, 4> words;
};

constexpr std::array<NameWords, 7> kNameWords = {{
    {ActivityKind::coding, {"code", "studio", "terminal", "shell"}},
    {ActivityKind::communication, {"mail", "chat", "message", "meet"}},
    {ActivityKind::media, {"music", "player", "video", "photo"}},
    {ActivityKind::design, {"sketch", "draw", "paint", "design"}},
    {ActivityKind::writing, {"write", "word", "doc", "note"}},
    {ActivityKind::productivity, {"task", "todo", "planner", "project"}},
    {ActivityKind::reading, {"read", "book", {}, {}}},
}};

const std::unordered_map<std::string_view, ActivityKind>& appKinds() {
  static const std::unordered_map<std::string_view, ActivityKind> table = [] {
    std::unordered_map<std::string_view, ActivityKind> out;
    for (const auto& [id, kind] : kCrossPlatformRows) out.emplace(id, kind);
    for (const auto& [id, kind] : kLinuxRows) out.emplace(id, kind);
    return out;
  }();
  return table;
}

// The bundle identifier as recorded and, for a Linux id of a cross-platform
// application, the identifier the tables know it by.
struct ApplicationIDs {
  std::string_view recorded;
  std::string table;

  bool is(std::string_view id) const { return recorded == id || table == id; }
  template <std::size_t N>
  bool isOneOf(const std::array<std::string_view, N>& ids) const {
    return std::any_of(ids.begin(), ids.end(), [&](std::string_view id) { return is(id); });
  }
};

std::string asciiLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string lowered(std::string_view text) {
  return isAsciiText(text) ? asciiLowered(text) : toLowercase(text);
}

ActivityClassification webPageKind(const std::optional<std::string>& url) {
  constexpr ActivityClassification browsing{ActivityKind::web, ActivityType::browsing};
  if (!url) return browsing;
  const std::optional<UrlComponents> parts = parseUrl(*url);
  if (!parts) return browsing;
  std::optional<std::string> rawHost = parts->decodedHost();
  if (!rawHost || rawHost->empty()) return browsing;
  std::string host = lowered(*rawHost);
  if (host.starts_with("www.")) host.erase(0, 4);
  if (host.empty()) return browsing;

  int group = 0;
  for (const WebRuleRow& row : kWebRules) {
    if (row.family ? hostIsDomainOrSubdomain(host, row.domain) : host == row.domain) {
      group = row.group;
      break;
    }
  }
  if (group == 0) return browsing;
  const std::string path = lowered(parts->decodedPath().value_or(parts->percentEncodedPath));
  switch (group) {
    case 1:
      return {ActivityKind::communication, ActivityType::videoMeeting};
    case 2:
      return {ActivityKind::communication, ActivityType::email};
    case 3:
      return {ActivityKind::communication, ActivityType::messaging};
    case 4:
      if (path.starts_with("/document")) return {ActivityKind::writing, ActivityType::document};
      if (path.starts_with("/spreadsheets")) return {ActivityKind::productivity, ActivityType::spreadsheet};
      if (path.starts_with("/presentation")) return {ActivityKind::productivity, ActivityType::presentation};
      if (path.starts_with("/forms")) return {ActivityKind::productivity, ActivityType::document};
      return {ActivityKind::writing, ActivityType::document};
    case 5:
      return host == "drive.google.com"
                 ? ActivityClassification{ActivityKind::productivity, ActivityType::files}
                 : ActivityClassification{ActivityKind::productivity, ActivityType::calendar};
    case 6:
      return {ActivityKind::writing, ActivityType::document};
    case 7:
      if (path.find("/pull/") != std::string::npos || path.find("/-/merge_requests") != std::string::npos ||
          path.find("/commit/") != std::string::npos) {
        return {ActivityKind::coding, ActivityType::codeReview};
      }
      return {ActivityKind::coding, ActivityType::coding};
    case 8:
      return {ActivityKind::coding, ActivityType::reading};
    case 9:
      return {ActivityKind::productivity, ActivityType::planning};
    case 10:
      return {ActivityKind::design, ActivityType::design};
    case 11:
      return {ActivityKind::media, ActivityType::media};
    case 12:
      return {ActivityKind::social, ActivityType::social};
    case 13:
      return {ActivityKind::reading, ActivityType::reading};
    default:
      return browsing;
  }
}

ActivityKind applicationKind(const ApplicationIDs& ids, std::string_view appName) {
  const auto& table = appKinds();
  if (auto it = table.find(ids.recorded); it != table.end()) return it->second;
  if (ids.table != ids.recorded) {
    if (auto it = table.find(ids.table); it != table.end()) return it->second;
  }
  const std::string name = lowered(appName);
  for (const NameWords& list : kNameWords) {
    for (std::string_view word : list.words) {
      if (!word.empty() && name.find(word) != std::string::npos) return list.kind;
    }
  }
  return ActivityKind::other;
}

ActivityType communicationType(const ApplicationIDs& ids, const std::string& title) {
  if (ids.isOneOf(kMailClients)) return ActivityType::email;
  if (ids.is("us.zoom.xos") || ids.is("com.apple.FaceTime") || ids.is("zoom") || ids.is("us.zoom.Zoom")) {
    return ActivityType::videoMeeting;
  }
  if (!title.empty()) {
    const std::string lower = lowered(title);
    for (std::string_view word : kCallWords) {
      if (lower.find(word) != std::string::npos) return ActivityType::videoMeeting;
    }
  }
  if (ids.is("com.apple.MobileSMS") && !title.empty() && title != "Messages") {
    return title.find(',') != std::string::npos ? ActivityType::groupChat : ActivityType::directChat;
  }
  return ActivityType::messaging;
}

ActivityType applicationType(ActivityKind kind, const ApplicationIDs& ids, const std::string& title) {
  switch (kind) {
    case ActivityKind::coding:
      return ActivityType::coding;
    case ActivityKind::terminal:
      return ActivityType::terminal;
    case ActivityKind::design:
      return ActivityType::design;
    case ActivityKind::reading:
      return ActivityType::reading;
    case ActivityKind::media:
      return ActivityType::media;
    case ActivityKind::utilities:
      return ActivityType::utilities;
    case ActivityKind::web:
    case ActivityKind::social:
    case ActivityKind::other:
      return ActivityType::other;
    case ActivityKind::writing:
      return ids.is("com.apple.Notes") || ids.is("net.shinyfrog.bear") ? ActivityType::notes
                                                                       : ActivityType::document;
    case ActivityKind::productivity:
      if (ids.is("com.microsoft.Excel") || ids.is("com.apple.iWork.Numbers") || ids.is("libreoffice-calc")) {
        return ActivityType::spreadsheet;
      }
      if (ids.is("com.microsoft.Powerpoint") || ids.is("com.apple.iWork.Keynote") ||
          ids.is("libreoffice-impress")) {
        return ActivityType::presentation;
      }
      if (ids.is("com.apple.iCal") || ids.is("com.flexibits.fantastical2.mac") ||
          ids.is("org.gnome.Calendar") || ids.is("org.kde.korganizer")) {
        return ActivityType::calendar;
      }
      if (ids.is("com.linear") || ids.is("com.electron.asana")) return ActivityType::planning;
      return ActivityType::productivity;
    case ActivityKind::communication:
      return communicationType(ids, title);
  }
  return ActivityType::other;
}

}  // namespace

const std::array<ActivityKind, kActivityKindCount>& allActivityKinds() {
  static const std::array<ActivityKind, kActivityKindCount> kinds = [] {
    std::array<ActivityKind, kActivityKindCount> out{};
    for (std::size_t i = 0; i < kActivityKindCount; ++i) out[i] = static_cast<ActivityKind>(i);
    return out;
  }();
  return kinds;
}

std::string_view activityKindRawValue(ActivityKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < kActivityKindCount ? kActivityKindRawValues[index] : std::string_view("Other");
}

std::optional<ActivityKind> activityKindFromRawValue(std::string_view rawValue) {
  for (std::size_t i = 0; i < kActivityKindCount; ++i) {
    if (kActivityKindRawValues[i] == rawValue) return static_cast<ActivityKind>(i);
  }
  return std::nullopt;
}

std::span<const std::pair<std::string_view, ActivityKind>> crossPlatformAppKindRows() {
  return kCrossPlatformRows;
}
std::span<const std::pair<std::string_view, ActivityKind>> linuxAppKindRows() { return kLinuxRows; }
std::span<const WebRuleRow> activityWebRuleRows() { return kWebRules; }

ActivityClassification classifyActivity(std::string_view appName, std::string_view bundleID,
                                        const std::optional<std::string>& windowTitle,
                                        const std::optional<std::string>& url) {
  if (isBrowserBundleID(bundleID)) return webPageKind(url);
  const ApplicationIDs ids{bundleID, tableApplicationID(bundleID)};
  const ActivityKind kind = applicationKind(ids, appName);
  const std::string title = windowTitle ? trimWhitespaceAndNewlines(*windowTitle) : std::string();
  return {kind, applicationType(kind, ids, title)};
}

}  // namespace orlune
