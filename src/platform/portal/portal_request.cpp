#include "platform/portal/portal_request.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <utility>

namespace orlune {

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The handle the portal gives a request of this connection with this token.
QString predictedHandle(const QDBusConnection& bus, const QString& token) {
  QString sender = bus.baseService();
  if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

}  // namespace

PortalRequest::PortalRequest(const QDBusConnection& bus, std::function<void(const PortalAnswer&)> done,
                             QObject* parent)
    : QObject(parent), bus_(bus), done_(std::move(done)) {
  limit_.setSingleShot(true);
  connect(&limit_, &QTimer::timeout, this, [this] { finish(PortalAnswer{}); });
}

void PortalRequest::send(const QDBusConnection& bus, const QDBusMessage& call, const QString& token,
                         int timeoutMs, std::function<void(const PortalAnswer&)> done, QObject* parent) {
  auto* request = new PortalRequest(bus, std::move(done), parent);
  request->listen(predictedHandle(bus, token));
  request->limit_.start(timeoutMs);
  auto* watcher = new QDBusPendingCallWatcher(request->bus_.asyncCall(call, timeoutMs), request);
  connect(watcher, &QDBusPendingCallWatcher::finished, request, [request](QDBusPendingCallWatcher* finished) {
    finished->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *finished;
    if (reply.isError()) {
      PortalAnswer answer;
      answer.kind = PortalAnswer::Kind::callError;
      answer.errorName = reply.error().name();
      request->finish(answer);
      return;
    }
    if (const QString handle = reply.value().path(); handle != request->handle_) request->listen(handle);
  });
}

bool PortalRequest::listen(const QString& handle) {
  if (!handle_.isEmpty()) {
    bus_.disconnect(QString(), handle_, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(response(uint, QVariantMap)));
  }
  handle_ = handle;
  return bus_.connect(QString(), handle_, kRequestInterface, QStringLiteral("Response"), this,
                      SLOT(response(uint, QVariantMap)));
}

void PortalRequest::response(uint code, const QVariantMap& results) {
  PortalAnswer answer;
  answer.kind = PortalAnswer::Kind::response;
  answer.code = code;
  answer.results = results;
  finish(answer);
}

void PortalRequest::finish(const PortalAnswer& answer) {
  if (finished_) return;
  finished_ = true;
  limit_.stop();
  bus_.disconnect(QString(), handle_, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(response(uint, QVariantMap)));
  deleteLater();
  if (done_) done_(answer);
}

}  // namespace orlune
