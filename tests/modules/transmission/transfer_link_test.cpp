/*
 * Checks that an upload aimed at a symbolic link puts a regular file in the link's place and
 * leaves the file it pointed to unchanged. The reception is started directly, without any
 * discovery, and a plain TCP socket sends the pack. The success line in the log is awaited before
 * the files are compared.
 */
#include "modules/transmission/transfer_test.h"

#include "panel_app/modules/transmission/tcp_up_load_client.h"
#include "support/files.h"
#include "support/panel_test.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

namespace panel::test {
namespace {

// A storage whose pack is a link to a file elsewhere, as a damaged or
// hostile device may hold one.
class TransferLinkTest : public TransferTest {};

TEST_F(TransferLinkTest, AnUploadOverALinkReplacesTheLinkAndLeavesItsTargetAsItWas)
{
    const QString outside = tempPath(QStringLiteral("outside/room.orvane"));
    QDir().mkpath(QFileInfo(outside).absolutePath());
    writeFile(outside, "the file outside the storage");
    QDir().mkpath(storage->internal());
    const QString target = storage->internal() + QStringLiteral("/room.orvane");
    ASSERT_TRUE(QFile::link(outside, target));

    // A real pack, and its exact size: the reception is complete once the announced number of
    // bytes has arrived, though the sender never closes its end.
    const QByteArray pack = readFile(writeConfigPack(QStringLiteral("room.orvane"), 1));
    ASSERT_TRUE(runTask(TcpUpLoadClient::getInstance().receiveTouchFile(target, QString::number(pack.size()), QStringLiteral("127.0.0.1"))));
    QTcpSocket sender;
    sender.connectToHost(QHostAddress::LocalHost, transferPort);
    ASSERT_TRUE(sender.waitForConnected(5000));
    sender.write(pack);
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("File receive success: ")); }));

    EXPECT_EQ(readFile(outside), QByteArray("the file outside the storage"));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(readFile(target), pack);
    EXPECT_TRUE(logged(QStringLiteral("the link's target is left as it was.")));
}

} // namespace
} // namespace panel::test
