#include "ui/settings/views/folder_chooser.h"

#include <QAbstractItemView>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QFileDialog>
#include <QObject>
#include <QRandomGenerator>
#include <QUrl>
#include <QVariantMap>
#include <memory>

namespace orlune {

namespace {

constexpr auto kPortalService = "org.freedesktop.portal.Desktop";
constexpr auto kPortalPath = "/org/freedesktop/portal/desktop";
constexpr auto kFileChooser = "org.freedesktop.portal.FileChooser";
constexpr auto kRequest = "org.freedesktop.portal.Request";

// Receives the portal's one Response on the request object.
class PortalResponse : public QObject {
  Q_OBJECT

 public:
  explicit PortalResponse(std::function<void(QStringList)> done) : done_(std::move(done)) {}

 public Q_SLOTS:
  void response(uint code, const QVariantMap& results) {
    QStringList paths;
    if (code == 0) {
      for (const QString& uri : results.value(QStringLiteral("uris")).toStringList()) {
        const QUrl url(uri);
        if (url.isLocalFile()) paths.append(url.toLocalFile());
      }
    }
    finish(paths);
  }

  void finish(const QStringList& paths) {
    if (!done_) return;
    auto done = std::move(done_);
    done_ = nullptr;
    done(paths);
    deleteLater();
  }

 private:
  std::function<void(QStringList)> done_;
};

void chooseWithDialog(QWidget* parent, const QString& title, const QString& acceptLabel,
                      const FolderChoice& choice, const std::function<void(QStringList)>& done) {
  QFileDialog dialog(parent, title, choice.startFolder);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setLabelText(QFileDialog::Accept, acceptLabel);
  // Several folders at once: the non-native view allows an extended
  // selection of directories.
  if (choice.several) {
    for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
      view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
  }
  QStringList paths;
  if (dialog.exec() == QDialog::Accepted) paths = dialog.selectedFiles();
  done(paths);
}

bool portalAvailable(const QDBusConnection& bus) {
  return bus.isConnected() && bus.interface() != nullptr &&
         bus.interface()->isServiceRegistered(QString::fromLatin1(kPortalService)).value();
}

}  // namespace

FolderChooser desktopFolderChooser(FolderChoice choice) {
  return [choice](QWidget* parent, const QString& title, const QString& acceptLabel,
                  std::function<void(QStringList)> done) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!portalAvailable(bus)) {
      chooseWithDialog(parent, title, acceptLabel, choice, done);
      return;
    }
    const QString token = QStringLiteral("orlune%1").arg(QRandomGenerator::global()->generate());
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString expected =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    auto* receiver = new PortalResponse(std::move(done));
    // Subscribed before the call so a quick answer is not missed.
    bus.connect(QString::fromLatin1(kPortalService), expected, QString::fromLatin1(kRequest),
                QStringLiteral("Response"), receiver, SLOT(response(uint, QVariantMap)));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("accept_label"), acceptLabel);
    options.insert(QStringLiteral("directory"), true);
    options.insert(QStringLiteral("multiple"), choice.several);
    if (!choice.startFolder.isEmpty()) {
      // The portal takes the folder as a NUL-terminated byte string.
      QByteArray folder = QFile::encodeName(choice.startFolder);
      folder.append('\0');
      options.insert(QStringLiteral("current_folder"), folder);
    }
    options.insert(QStringLiteral("modal"), true);
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
                                       QString::fromLatin1(kFileChooser), QStringLiteral("OpenFile"));
    call << QString() << title << options;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver,
                     [receiver, parent, title, acceptLabel, choice](QDBusPendingCallWatcher* w) {
                       w->deleteLater();
                       const QDBusPendingReply<QDBusObjectPath> reply = *w;
                       if (!reply.isError()) return;
                       // The portal refused: ask with the dialog instead.
                       chooseWithDialog(parent, title, acceptLabel, choice,
                                        [receiver](QStringList paths) { receiver->finish(paths); });
                     });
  };
}

}  // namespace orlune

#include "folder_chooser.moc"
