#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>

namespace orlune {

// How one portal request ended: its Response (the code, 0 for success, and
// the results), or the call's own error, or nothing in time.
struct PortalAnswer {
  enum class Kind : std::uint8_t { response, callError, timedOut };
  Kind kind = Kind::timedOut;
  uint code = 0;
  QVariantMap results;
  QString errorName;  // for a call error: the D-Bus error's name
};

// One call of the desktop portal that answers through a Request object:
// the Response signal on the handle the portal makes from our token is
// listened to before the call goes out, so that no answer is missed; a
// portal that answers on another handle is followed there. `done` runs
// once, on the main thread; the request then deletes itself.
class PortalRequest final : public QObject {
  Q_OBJECT

 public:
  // `call` carries `token` as its options' handle_token.
  static void send(const QDBusConnection& bus, const QDBusMessage& call, const QString& token, int timeoutMs,
                   std::function<void(const PortalAnswer&)> done, QObject* parent);

 private Q_SLOTS:
  void response(uint code, const QVariantMap& results);

 private:
  PortalRequest(const QDBusConnection& bus, std::function<void(const PortalAnswer&)> done, QObject* parent);
  bool listen(const QString& handle);
  void finish(const PortalAnswer& answer);

  QDBusConnection bus_;
  QString handle_;
  QTimer limit_;
  bool finished_ = false;
  std::function<void(const PortalAnswer&)> done_;
};

}  // namespace orlune
