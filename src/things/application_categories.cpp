#include "things/application_categories.h"

#include <array>

#include "things/application_category_type.h"

namespace orlune {
namespace {

constexpr std::array<std::pair<std::string_view, Category>, 195> kCrossPlatformCategoryRows = {{
    // development (44)
    {"com.microsoft.VSCode", Category::development},
    {"com.microsoft.VSCodeInsiders", Category::development},
    {"com.todesktop.230313mzl4w4u92", Category::development},
    {"dev.zed.Zed", Category::development},
    {"com.sublimetext.4", Category::development},
    {"com.jetbrains.intellij", Category::development},
    {"com.jetbrains.intellij.ce", Category::development},
    {"com.jetbrains.WebStorm", Category::development},
    {"com.jetbrains.pycharm", Category::development},
    {"com.apple.dt.Xcode", Category::development},
    {"com.postmanlabs.mac", Category::development},
    {"com.googlecode.iterm2", Category::development},
    {"com.apple.Terminal", Category::development},
    {"dev.warp.Warp-Stable", Category::development},
    {"co.zeit.hyper", Category::development},
    {"net.kovidgoyal.kitty", Category::development},
    {"com.tinyapp.TablePlus", Category::development},
    {"nova", Category::development},
    {"ghostty", Category::development},
    {"alacritty", Category::development},
    {"goland", Category::development},
    {"phpstorm", Category::development},
    {"rubymine", Category::development},
    {"clion", Category::development},
    {"datagrip", Category::development},
    {"rider", Category::development},
    {"android studio", Category::development},
    {"tower", Category::development},
    {"fork", Category::development},
    {"sourcetree", Category::development},
    {"github desktop", Category::development},
    {"insomnia", Category::development},
    {"docker desktop", Category::development},
    {"docker", Category::development},
    {"bbedit", Category::development},
    {"textmate", Category::development},
    {"windsurf", Category::development},
    {"tableau", Category::development},
    {"power bi", Category::development},
    {"sequel ace", Category::development},
    {"dbeaver", Category::development},
    {"jupyter", Category::development},
    {"rstudio", Category::development},
    {"matlab", Category::development},
    // design (22)
    {"com.figma.Desktop", Category::design},
    {"com.bohemiancoding.sketch3", Category::design},
    {"com.adobe.Photoshop", Category::design},
    {"com.adobe.illustrator", Category::design},
    {"com.adobe.xd", Category::design},
    {"com.seriflabs.affinitydesigner2", Category::design},
    {"com.seriflabs.affinityphoto2", Category::design},
    {"com.linearity.vectornator", Category::design},
    {"com.electron.miro", Category::design},
    {"after effects", Category::design},
    {"premiere pro", Category::design},
    {"lightroom", Category::design},
    {"indesign", Category::design},
    {"affinity publisher", Category::design},
    {"pixelmator pro", Category::design},
    {"acorn", Category::design},
    {"blender", Category::design},
    {"cinema 4d", Category::design},
    {"framer", Category::design},
    {"zeplin", Category::design},
    {"canva", Category::design},
    {"claude design", Category::design},
    // work (20)
    {"com.microsoft.Word", Category::work},
    {"com.apple.iWork.Pages", Category::work},
    {"com.microsoft.Powerpoint", Category::work},
    {"com.apple.iWork.Keynote", Category::work},
    {"notion.id", Category::work},
    {"md.obsidian", Category::work},
    {"com.apple.Notes", Category::work},
    {"com.literatureandlatte.scrivener3", Category::work},
    {"net.shinyfrog.bear", Category::work},
    {"com.ulyssesapp.mac", Category::work},
    {"com.lukilabs.lukiapp", Category::work},
    {"com.logseq.logseq", Category::work},
    {"abnerworks.Typora", Category::work},
    {"pro.writer.mac", Category::work},
    {"com.goodnotes.GoodNotes5", Category::work},
    {"com.microsoft.Excel", Category::work},
    {"com.apple.iWork.Numbers", Category::work},
    {"ia writer", Category::work},
    {"drafts", Category::work},
    {"omnioutliner", Category::work},
    // communication (23)
    {"com.tinyspeck.slackmacgap", Category::communication},
    {"com.microsoft.teams2", Category::communication},
    {"com.microsoft.teams", Category::communication},
    {"us.zoom.xos", Category::communication},
    {"com.apple.MobileSMS", Category::communication},
    {"com.apple.FaceTime", Category::communication},
    {"net.whatsapp.WhatsApp", Category::communication},
    {"org.telegram.desktop", Category::communication},
    {"ru.keepcoder.Telegram", Category::communication},
    {"com.hnc.Discord", Category::communication},
    {"com.readdle.smartemail-Mac", Category::communication},
    {"com.apple.mail", Category::communication},
    {"com.microsoft.Outlook", Category::communication},
    {"com.superhuman.electron", Category::communication},
    {"com.missiveapp.mac", Category::communication},
    {"com.apple.iChat", Category::communication},
    {"com.loom.desktop", Category::communication},
    {"microsoft teams", Category::communication},
    {"webex", Category::communication},
    {"airmail", Category::communication},
    {"front", Category::communication},
    {"signal", Category::communication},
    {"slack", Category::communication},
    // projectManagement (16)
    {"com.apple.iCal", Category::projectManagement},
    {"com.flexibits.fantastical2.mac", Category::projectManagement},
    {"com.culturedcode.ThingsMac", Category::projectManagement},
    {"com.omnigroup.OmniFocus3", Category::projectManagement},
    {"com.omnigroup.OmniFocus4", Category::projectManagement},
    {"com.linear", Category::projectManagement},
    {"com.electron.asana", Category::projectManagement},
    {"com.todoist.mac.Todoist", Category::projectManagement},
    {"com.clickup.desktop-app", Category::projectManagement},
    {"com.cron.electron", Category::projectManagement},
    {"com.apple.reminders", Category::projectManagement},
    {"com.apple.reminders.RemindersMenuBarExtension", Category::projectManagement},
    {"busycal", Category::projectManagement},
    {"sunsama", Category::projectManagement},
    {"akiflow", Category::projectManagement},
    {"ticktick", Category::projectManagement},
    // aiAssistant (6)
    {"com.anthropic.claudefordesktop", Category::aiAssistant},
    {"com.openai.chat", Category::aiAssistant},
    {"com.openai.codex", Category::aiAssistant},
    {"claude", Category::aiAssistant},
    {"chatgpt", Category::aiAssistant},
    {"perplexity", Category::aiAssistant},
    // reference (9)
    {"com.apple.iBooksX", Category::reference},
    {"com.readwise.reader", Category::reference},
    {"com.reederapp.5.macOS", Category::reference},
    {"com.apple.news", Category::reference},
    {"com.apple.Preview", Category::reference},
    {"zotero", Category::reference},
    {"devonthink", Category::reference},
    {"netnewswire", Category::reference},
    {"kindle", Category::reference},
    // music (2)
    {"com.spotify.client", Category::music},
    {"com.apple.Music", Category::music},
    // entertainment (2)
    {"com.apple.TV", Category::entertainment},
    {"apple tv", Category::entertainment},
    // video (4)
    {"org.videolan.vlc", Category::video},
    {"com.colliderli.iina", Category::video},
    {"com.apple.QuickTimePlayerX", Category::video},
    {"quicktime player", Category::video},
    // audio (1)
    {"com.apple.podcasts", Category::audio},
    // personal (4)
    {"com.apple.Photos", Category::personal},
    {"com.apple.Maps", Category::personal},
    {"home", Category::personal},
    {"maps", Category::personal},
    // system (39)
    {"com.apple.finder", Category::system},
    {"com.apple.systempreferences", Category::system},
    {"com.apple.ActivityMonitor", Category::system},
    {"com.raycast.macos", Category::system},
    {"com.1password.1password", Category::system},
    {"com.agilebits.onepassword7", Category::system},
    {"com.apple.calculator", Category::system},
    {"com.apple.Automator", Category::system},
    {"com.apple.shortcuts", Category::system},
    {"com.apple.AddressBook", Category::system},
    {"com.apple.VoiceMemos", Category::system},
    {"com.apple.AppStore", Category::system},
    {"com.apple.Console", Category::system},
    {"com.apple.DiskUtility", Category::system},
    {"com.apple.keychainaccess", Category::system},
    {"com.apple.SecurityAgent", Category::system},
    {"com.apple.SecurityAgentHelper.arm64", Category::system},
    {"com.apple.SecurityAgentHelper.x86_64", Category::system},
    {"com.apple.SystemProfiler", Category::system},
    {"com.apple.ScreenSharing", Category::system},
    {"com.apple.ScreenContinuity", Category::system},
    {"com.knollsoft.Rectangle", Category::system},
    {"com.runningwithcrayons.Alfred", Category::system},
    {"com.needle.CleanShotX", Category::system},
    {"com.hegenberg.BetterTouchTool", Category::system},
    {"com.if.Amphetamine", Category::system},
    {"bitwarden", Category::system},
    {"keychain access", Category::system},
    {"securityagent", Category::system},
    {"securityagenthelper", Category::system},
    {"bartender", Category::system},
    {"cleanmymac", Category::system},
    {"the unarchiver", Category::system},
    {"appcleaner", Category::system},
    {"magnet", Category::system},
    {"karabiner-elements", Category::system},
    {"disk utility", Category::system},
    {"activity monitor", Category::system},
    {"system settings", Category::system},
    // gaming (1)
    {"steam", Category::gaming},
    // finances (1)
    {"wallet", Category::finances},
    // health (1)
    {"health", Category::health},
}};

constexpr std::pair<std::string_view, Category> kLinuxCategoryRows[] = {
    // Terminals and developer tools.
    {"org.gnome.Terminal", Category::development},
    {"org.gnome.Console", Category::development},
    {"org.gnome.Ptyxis", Category::development},
    {"org.kde.konsole", Category::development},
    {"xfce4-terminal", Category::development},
    {"org.xfce.terminal", Category::development},
    {"com.gexperts.Tilix", Category::development},
    {"terminator", Category::development},
    {"org.alacritty.Alacritty", Category::development},
    {"foot", Category::development},
    {"org.codeberg.dnkl.foot", Category::development},
    {"org.wezfurlong.wezterm", Category::development},
    {"com.mitchellh.ghostty", Category::development},
    {"xterm", Category::development},
    {"org.kde.kate", Category::development},
    {"org.gnome.Builder", Category::development},
    // Design.
    {"org.gimp.GIMP", Category::design},
    {"gimp", Category::design},
    {"org.inkscape.Inkscape", Category::design},
    {"inkscape", Category::design},
    {"org.kde.krita", Category::design},
    // Office documents.
    {"libreoffice-writer", Category::work},
    {"libreoffice-calc", Category::work},
    {"libreoffice-impress", Category::work},
    {"org.libreoffice.LibreOffice", Category::work},
    // Mail and chat.
    {"thunderbird", Category::communication},
    {"org.mozilla.Thunderbird", Category::communication},
    {"org.gnome.Evolution", Category::communication},
    {"com.discordapp.Discord", Category::communication},
    {"discord", Category::communication},
    {"signal-desktop", Category::communication},
    {"org.signal.Signal", Category::communication},
    {"telegram-desktop", Category::communication},
    {"zoom", Category::communication},
    {"us.zoom.Zoom", Category::communication},
    // Calendars.
    {"org.gnome.Calendar", Category::projectManagement},
    {"org.kde.korganizer", Category::projectManagement},
    // Readers.
    {"org.gnome.Evince", Category::reference},
    {"evince", Category::reference},
    {"org.kde.okular", Category::reference},
    {"okular", Category::reference},
    // Music and video players.
    {"spotify", Category::music},
    {"com.spotify.Client", Category::music},
    {"org.gnome.Rhythmbox3", Category::music},
    {"vlc", Category::video},
    {"org.videolan.VLC", Category::video},
    {"mpv", Category::video},
    {"io.mpv.Mpv", Category::video},
    {"org.gnome.Totem", Category::video},
    // Photos and maps.
    {"org.gnome.Shotwell", Category::personal},
    {"org.gnome.Photos", Category::personal},
    {"org.gnome.Maps", Category::personal},
    // Files, settings and system tools.
    {"org.gnome.Nautilus", Category::system},
    {"org.kde.dolphin", Category::system},
    {"thunar", Category::system},
    {"org.gnome.Settings", Category::system},
    {"gnome-control-center", Category::system},
    {"org.kde.systemsettings", Category::system},
    {"org.gnome.SystemMonitor", Category::system},
    {"org.gnome.Calculator", Category::system},
    {"org.gnome.DiskUtility", Category::system},
    {"org.gnome.Software", Category::system},
    {"com.bitwarden.desktop", Category::system},
    {"org.keepassxc.KeePassXC", Category::system},
    {"1password", Category::system},
    // Games.
    {"com.valvesoftware.Steam", Category::gaming},
};

constexpr std::array<std::pair<std::string_view, Category>, 15> kAppStoreCategories = {{
    {"public.app-category.developer-tools", Category::development},
    {"public.app-category.graphics-design", Category::design},
    {"public.app-category.photography", Category::design},
    {"public.app-category.music", Category::music},
    {"public.app-category.video", Category::video},
    {"public.app-category.news", Category::news},
    {"public.app-category.social-networking", Category::socialMedia},
    {"public.app-category.education", Category::reference},
    {"public.app-category.reference", Category::reference},
    {"public.app-category.weather", Category::reference},
    {"public.app-category.book", Category::reference},
    {"public.app-category.finance", Category::finances},
    {"public.app-category.healthcare-fitness", Category::health},
    {"public.app-category.medical", Category::health},
    {"public.app-category.travel", Category::travel},
}};

}  // namespace

std::span<const std::pair<std::string_view, Category>> crossPlatformAppCategoryRows() {
  return kCrossPlatformCategoryRows;
}
std::span<const std::pair<std::string_view, Category>> linuxAppCategoryRows() { return kLinuxCategoryRows; }
std::span<const std::pair<std::string_view, Category>> appStoreCategories() { return kAppStoreCategories; }

const std::unordered_map<std::string, Category>& builtInAppCategories() {
  static const std::unordered_map<std::string, Category> table = [] {
    std::unordered_map<std::string, Category> out;
    out.reserve(std::size(kCrossPlatformCategoryRows) + std::size(kLinuxCategoryRows));
    for (const auto& [key, category] : kCrossPlatformCategoryRows) out.emplace(key, category);
    // A Linux row never replaces a row of the cross-platform table.
    for (const auto& [key, category] : kLinuxCategoryRows) out.emplace(key, category);
    return out;
  }();
  return table;
}

std::optional<Category> categoryOfApplicationType(std::string_view type) {
  if (type.starts_with("public.app-category.games")) return Category::gaming;
  for (const auto& [key, category] : kAppStoreCategories) {
    if (key == type) return category;
  }
  return std::nullopt;
}

std::optional<Category> appStoreCategory(std::string_view appPath) {
  const std::optional<std::string> type = readApplicationCategoryType(appPath);
  if (!type) return std::nullopt;
  return categoryOfApplicationType(*type);
}

}  // namespace orlune
