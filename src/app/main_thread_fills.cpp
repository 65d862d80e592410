// The main thread paints its own fills.
//
// Qt 6.4's raster engine splits every translucent fill of more than 95
// spans (the antialiased edges of a shape a few dozen pixels tall already
// make that many) across the global thread pool, and blocks the painting
// thread until the pool's threads are done. On a desktop whose cores are busy (the X server or compositor,
// the app's own background work) each of those hand-offs waits for the pool's threads to be scheduled, and a
// window's first paint, made of hundreds of such fills, keeps the main loop from turning for many times its
// CPU. The engine leaves a fill whole when the pool already holds the painting thread; this definition, in
// the executable, answers so for the main thread asking about the global pool, and leaves every other
// question to Qt's own definition.

#include <dlfcn.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

bool QThreadPool::contains(const QThread* thread) const {
  using Contains = bool (*)(const QThreadPool*, const QThread*);
  static const Contains qtContains =
      reinterpret_cast<Contains>(dlsym(RTLD_NEXT, "_ZNK11QThreadPool8containsEPK7QThread"));
  const QCoreApplication* application = QCoreApplication::instance();
  if (application != nullptr && thread == application->thread() && this == QThreadPool::globalInstance())
    return true;
  return qtContains != nullptr && qtContains(this, thread);
}
