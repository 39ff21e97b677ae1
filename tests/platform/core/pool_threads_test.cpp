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

// This process in a pids cgroup of its own (the version 1 hierarchy) whose
// bound is its count of threads when the cap begins: no thread can start
// until the cap ends, which moves the process back.
class ThreadCap {
public:
    ThreadCap()
    {
        QFile own(QStringLiteral("/proc/self/cgroup"));
        if (!own.open(QIODevice::ReadOnly)) {
            m_why = QStringLiteral("/proc/self/cgroup can't be read");
            return;
        }
        for (const QByteArray& line : own.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(':');
            if (fields.size() == 3 && fields[1] == "pids")
                m_home = root + QString::fromUtf8(fields[2]);
        }
        if (m_home.isEmpty()) {
            m_why = QStringLiteral("this system has no pids cgroup of version 1");
            return;
        }
        m_group = root + QStringLiteral("/velmora-cap-%1").arg(::getpid());
        if (!QDir().mkpath(m_group) || !QFile::exists(m_group + QStringLiteral("/pids.max"))) {
            m_why = QStringLiteral("no pids cgroup can be made under %1").arg(root);
            m_group.clear();
            return;
        }
        if (!write(m_group + QStringLiteral("/cgroup.procs"), QByteArray::number(::getpid()))) {
            m_why = QStringLiteral("this process can't be moved into %1").arg(m_group);
            return;
        }
        m_moved = true;
        QFile current(m_group + QStringLiteral("/pids.current"));
        if (!current.open(QIODevice::ReadOnly) || !write(m_group + QStringLiteral("/pids.max"), current.readAll().trimmed())) {
            m_why = QStringLiteral("the bound of %1 can't be set").arg(m_group);
            return;
        }
        m_active = true;
    }

    ~ThreadCap()
    {
        if (m_moved)
            write(m_home + QStringLiteral("/cgroup.procs"), QByteArray::number(::getpid()));
        if (!m_group.isEmpty())
            QDir().rmdir(m_group);
    }

    ThreadCap(const ThreadCap&) = delete;
    ThreadCap& operator=(const ThreadCap&) = delete;

    bool active() const { return m_active; }
    const QString& why() const { return m_why; }

private:
    static inline const QString root = QStringLiteral("/sys/fs/cgroup/pids");

    static bool write(const QString& path, const QByteArray& value)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(value) == value.size() && file.flush();
    }

    QString m_home;
    QString m_group;
    QString m_why;
    bool m_moved = false;
    bool m_active = false;
};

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
        const ThreadCap cap;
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
    const ThreadCap cap;
    if (!cap.active())
        GTEST_SKIP() << cap.why().toStdString();
    EXPECT_EQ(PoolThreads::start(), 0);
    EXPECT_THAT(logText().toStdString(),
        testing::HasSubstr("No thread can be started (Resource temporarily unavailable): the window can't be drawn without one, and the "
                           "program ends."));
}

} // namespace
} // namespace panel
