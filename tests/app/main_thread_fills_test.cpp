#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <thread>

namespace orlune {
namespace {

using namespace std::chrono_literals;

// The global pool's one thread is held while the main thread paints a large
// antialiased shape, which Qt's raster engine would split across the pool:
// the paint ends while the pool is still held, so nothing of it waited for
// the pool's threads.
TEST(MainThreadFillsTest, TheMainThreadFillsWithoutWaitingForThePool) {
  int argc = 1;
  char name[] = "app_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setMaxThreadCount(1);
  std::atomic<bool> painted{false};
  std::atomic<bool> held{false};
  std::atomic<bool> poolHoldsItsOwnThread{false};
  std::atomic<bool> heldUntilTheEnd{false};
  pool->start([&] {
    poolHoldsItsOwnThread = pool->contains(QThread::currentThread());
    held = true;
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!painted && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    heldUntilTheEnd = !painted;
  });
  while (!held) std::this_thread::sleep_for(1ms);

  QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Translucent: an opaque colour is copied in, never split.
    painter.setBrush(QColor(255, 0, 0, 128));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(10.5, 10.5, 770, 770));
  }
  painted = true;
  pool->waitForDone();
  EXPECT_FALSE(heldUntilTheEnd) << "the main thread's paint waited for the pool";
  EXPECT_EQ(image.pixelColor(400, 400).alpha(), 128);
  // Every other question is Qt's to answer.
  EXPECT_TRUE(poolHoldsItsOwnThread);
  QThreadPool own;
  EXPECT_FALSE(own.contains(app.thread()));
}

}  // namespace
}  // namespace orlune
