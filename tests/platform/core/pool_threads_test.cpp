// A process whose thread count is capped (a pids cgroup at its current
// count) still paints and still does its work on the pool: the pool's
// threads were started for the whole run. Each test needs a process of its
// own (the pool is started once a process), and a pids cgroup this user may
// make; without one it is skipped.

#include "panel_app/modules/io/pooled_file_read.h"
#include "panel_app/platform/core/pool_threads.h"
#include "panel_app/utils/logger/log_factory.h"

#include "support/app_test.h"
#include "support/files.h"
#include "support/thread_cap.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QThreadPool>

#include <gmock/gmock.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include <unistd.h>

namespace panel {
namespace {

using namespace std::chrono_literals;

bool threadStarts()
{
    try {
        std::thread([] {}).join();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// A thread (started before the cap) that paints what the window's inner
// glow paints, a large translucent fill of many spans, when told to.
class Painter {
public:
    Painter()
        : m_thread([this] { run(); })
    {
    }
    ~Painter()
    {
        if (m_thread.joinable()) {
            if (m_done)
                m_thread.join();
            else
                m_thread.detach(); // hung in the fill: nothing joins it
        }
    }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void paint()
    {
        {
            std::lock_guard lock(m_mutex);
            m_go = true;
        }
        m_wake.notify_one();
    }
    bool done() const { return m_done; }

private:
    void run()
    {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_go; });
        }
        QImage canvas(1370, 890, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::black);
        {
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            QLinearGradient fade(0, 0, 0, canvas.height());
            fade.setColorAt(0, QColor(255, 255, 255, 90));
            fade.setColorAt(1, QColor(255, 255, 255, 10));
            painter.fillRect(canvas.rect(), fade);
            QRadialGradient glow(canvas.rect().center(), canvas.width() / 2.0);
            glow.setColorAt(0, QColor(0, 120, 255, 160));
            glow.setColorAt(1, Qt::transparent);
            painter.setBrush(glow);
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(QRectF(canvas.rect()).adjusted(20, 20, -20, -20), 24, 24);
        }
        m_done = true;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_go = false;
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};

class PoolThreadsTest : public test::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        LogFactory::init(tempPath());
    }
    void TearDown() override
    {
        test::runTask(LogFactory::destroy());
        AppTest::TearDown();
    }

    QString logText() const
    {
        LogFactory::flush();
        QFile file(*LogFactory::logFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(PoolThreadsTest, PaintingAndThePoolsWorkGoOnWhenNoThreadCanStart)
{
    Painter painter;
    const int started = PoolThreads::start();
    ASSERT_GE(started, 1);
    EXPECT_EQ(QThreadPool::globalInstance()->maxThreadCount(), started);
    const QString path = tempPath(QStringLiteral("upgrade.bin"));
    test::writeFile(path, QByteArray(64 * 1024, 'u'));
    {
        const test::ThreadCap cap;
        if (!cap.active())
            GTEST_SKIP() << cap.why().toStdString();
        ASSERT_FALSE(threadStarts()) << "the cap lets threads start";

        // A fill split over the pool's threads, as the window's own.
        painter.paint();
        EXPECT_TRUE(test::waitUntil([&painter] { return painter.done(); }, test::slowMachineLimit));
        // The program's own work on the pool: an upgrade's file read.
        const std::optional<RegularFileRead> read = test::runTask(pooledFileRead(path, 1024 * 1024));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->bytes.size(), 64 * 1024);
    }
    EXPECT_THAT(logText().toStdString(), testing::Not(testing::HasSubstr("threads of the pool could be started")));
}

TEST_F(PoolThreadsTest, APoolThatCantStartIsLoggedAndEndsTheProgram)
{
    // The log's own writer started before the cap; none of the pool's can.
    const test::ThreadCap cap;
    if (!cap.active())
        GTEST_SKIP() << cap.why().toStdString();
    EXPECT_EQ(PoolThreads::start(), 0);
    EXPECT_THAT(logText().toStdString(),
        testing::HasSubstr("No thread can be started (Resource temporarily unavailable): the window can't be drawn without one, and the "
                           "program ends."));
}

} // namespace
} // namespace panel
