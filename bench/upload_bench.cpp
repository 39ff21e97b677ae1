// A configuration pack's upload over the loopback through the designer's
// upload client and the panel's reception (pieces of 2048 bytes, the check
// that the pack loads, an atomically replaced file) against the same bytes
// sent in the same pieces between two raw sockets, the receiver writing them
// to a temporary file that it syncs to disk and renames into place (a
// received configuration must survive a power cut), then decrypting and
// inflating the pack with the bare libraries, the floor of the panel's check
// that the pack loads.
#include "bench/ratio.h"
#include "bench/raw_pack.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/discovery/udp_search_response_entity.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/modules/transmission/tcp_up_load_client.h"
#include "panel_app/platform/platform.h"
#include "panel_app/platform/settings.h"
#include "panel_app/platform/simulated_panel_device.h"
#include "panel_app/platform/timings.h"
#include "panel_app/utils/logger/log_factory.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qsizetype pieceSize = 2048;

// A real pack of a few MiB (a large logo), since the panel stores only a
// file that loads; made once.
const QByteArray& packBytes()
{
    static const QByteArray bytes = [] {
        panel::TouchConfig config;
        QByteArray logo(2 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < logo.size(); ++i)
            logo[i] = static_cast<char>((i * 131) ^ (i >> 7));
        config.logo = logo;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("bench.orvane"));
        panel::detail::Pack::pack(panel::JsonText::dump(config.toJson()), path);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    return bytes;
}

quint16 freeTcpPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void BM_UploadThroughClients(benchmark::State& state)
{
    QTemporaryDir folder;
    qputenv("VELMORA_TRANSFER_PORT", QByteArray::number(freeTcpPort()));
    qputenv("VELMORA_PANEL_IP", "127.0.0.1");
    qputenv("VELMORA_DATA_DIR", folder.filePath(QStringLiteral("support")).toUtf8());
    panel::Settings::reload();
    panel::Platform::setPanel(true);
    const auto device = panel::SimulatedPanelDevice::install();
    // The program logs every piece: into its own log, as on a panel.
    panel::LogFactory::init(folder.filePath(QStringLiteral("support")));
    panel::Timings timings;
    timings.transferReportDelay = std::chrono::milliseconds(0);
    timings.panelReloadDelay = std::chrono::milliseconds(0);
    panel::Timings::set(timings);

    panel::TcpUpLoadClient::resetInstance();
    panel::TcpUpLoadClient& transfer = panel::TcpUpLoadClient::getInstance();
    bool stored = false;
    transfer.setReload([&stored]() -> QCoro::Task<> {
        stored = true;
        co_return;
    });
    const QByteArray bytes = packBytes();
    const qsizetype packSize = bytes.size();
    const QString target = folder.filePath(QStringLiteral("config.orvane"));
    auto record = std::make_shared<panel::UdpSearchResponseEntity>();
    record->ip = QStringLiteral("127.0.0.1");

    for (auto _ : state) {
        stored = false;
        QCoro::waitFor(transfer.receiveTouchFile(target, QString::number(packSize), QStringLiteral("127.0.0.1")));
        if (!QCoro::waitFor(transfer.uploadTouchFile(QStringLiteral("bench.orvane"), bytes, record))) {
            state.SkipWithError("upload failed");
            break;
        }
        // A pack the panel refuses is never stored: that is a failure, not a wait.
        QElapsedTimer waited;
        waited.start();
        while (!stored && !waited.hasExpired(60000))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        if (!stored) {
            state.SkipWithError("the panel did not store the pack");
            break;
        }
    }
    if (QFileInfo(target).size() != packSize)
        state.SkipWithError("the stored file has the wrong size");
    panel::TcpUpLoadClient::resetInstance();
    QCoro::waitFor(panel::LogFactory::destroy());
    panel::Platform::resetForTesting();
    panel::Timings::set(panel::Timings());
    for (const char* name : {"VELMORA_TRANSFER_PORT", "VELMORA_PANEL_IP", "VELMORA_DATA_DIR"})
        qunsetenv(name);
    panel::Settings::reload();
}
BENCHMARK(BM_UploadThroughClients)->Unit(benchmark::kMillisecond);

// The receiving end of the baseline: the bytes of one connection go to a
// temporary file beside the target, synced and renamed over it at the end.
struct DurableFile {
    explicit DurableFile(const QString& path)
        : target(QFile::encodeName(path))
        , temporary(this->target + ".part")
        , fd(::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))
    {
    }
    bool write(const QByteArray& bytes)
    {
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t written = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
            if (written <= 0)
                return false;
            at += written;
        }
        return true;
    }
    bool commit()
    {
        const bool ok = ::fsync(fd) == 0 && ::close(fd) == 0;
        fd = -1;
        return ok && std::rename(temporary.constData(), target.constData()) == 0;
    }
    ~DurableFile()
    {
        if (fd >= 0)
            ::close(fd);
    }

    QByteArray target;
    QByteArray temporary;
    int fd;
};

void BM_RawPieceTransfer(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("config.orvane"));
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const QByteArray bytes = packBytes();
    qsizetype received = 0;
    bool stored = false;
    std::unique_ptr<DurableFile> file;
    QEventLoop loop;
    QObject::connect(&server, &QTcpServer::newConnection, &loop, [&] {
        QTcpSocket* peer = server.nextPendingConnection();
        file = std::make_unique<DurableFile>(target);
        const auto take = [&, peer] {
            const QByteArray chunk = peer->readAll();
            received += chunk.size();
            return file->write(chunk);
        };
        QObject::connect(peer, &QTcpSocket::readyRead, peer, take);
        QObject::connect(peer, &QTcpSocket::disconnected, &loop, [&, peer, take] {
            // The part of the panel's check that no reader can skip, with the
            // bare libraries: the pack decrypts and inflates.
            stored = take() && file->commit() && !panel::bench::rawDecryptInflate(target).empty();
            peer->deleteLater();
            loop.quit();
        });
    });
    for (auto _ : state) {
        received = 0;
        stored = false;
        QTcpSocket sender;
        sender.connectToHost(QHostAddress::LocalHost, server.serverPort());
        sender.waitForConnected();
        for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
            sender.write(bytes.constData() + at, std::min(pieceSize, bytes.size() - at));
        QObject::connect(&sender, &QTcpSocket::bytesWritten, &sender, [&sender] {
            if (sender.bytesToWrite() == 0)
                sender.disconnectFromHost();
        });
        loop.exec();
        if (received != bytes.size() || !stored) {
            state.SkipWithError(stored ? "bytes lost" : "the file was not stored");
            break;
        }
    }
    if (QFileInfo(target).size() != bytes.size())
        state.SkipWithError("the stored file has the wrong size");
}
BENCHMARK(BM_RawPieceTransfer)->Unit(benchmark::kMillisecond);

const panel::bench::RegisterRatio uploadRatio({"upload", "BM_UploadThroughClients", "BM_RawPieceTransfer", 1.5});

} // namespace
