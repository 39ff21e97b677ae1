/*
 * Pins down the value behaviour and the exact texts of the link types: endpoints, the two
 * exceptions, and the connection and transport results. Nothing here opens a socket or needs an
 * event loop; each case builds values and compares them with literal strings. A change of wording
 * or punctuation in a toString() therefore shows up here.
 */
#include "panel_app/modules/transmission/client_exception.h"
#include "panel_app/modules/transmission/connection_result.h"
#include "panel_app/modules/transmission/duration_text.h"
#include "panel_app/modules/transmission/endpoint.h"
#include "panel_app/modules/transmission/socket_exception.h"
#include "panel_app/modules/transmission/transport_result.h"

#include <QSet>

#include <gtest/gtest.h>

namespace panel {
namespace {

using namespace std::chrono_literals;

TEST(EndpointTest, EqualityHashAndText)
{
    const Endpoint a(QStringLiteral("10.0.0.1"), 23);
    const Endpoint b(QStringLiteral("10.0.0.1"), 23);
    const Endpoint c(QStringLiteral("10.0.0.1"), 24);
    EXPECT_EQ(a, b);
    // Equal endpoints must hash alike, or QSet could keep both; with a and b merged, the set of
    // three below holds two.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, c);
    EXPECT_EQ(QSet<Endpoint>({a, b, c}).size(), 2);
    EXPECT_EQ(a.toString(), QStringLiteral("10.0.0.1:23"));
}

// A dot that ends the message is dropped before the details, so "Connection Fail." and "Connection
// Fail" give the same text with one closing dot. An empty message leaves out the colon, unless
// details follow it. The system error comes first, then the local end, then the device.
TEST(ClientExceptionTest, TextForm)
{
    const Endpoint device(QStringLiteral("10.0.0.7"), 4001);
    const Endpoint local(QStringLiteral("10.0.0.2"), 50000);
    struct Case {
        ClientException error;
        QString text;
    };
    const Case cases[] = {
        {ClientException(QStringLiteral("Connection Fail"), {.to = device}), QStringLiteral("ClientException: Connection Fail, to 10.0.0.7:4001.")},
        {ClientException(QStringLiteral("Connection Fail."), {.to = device}), QStringLiteral("ClientException: Connection Fail, to 10.0.0.7:4001.")},
        {ClientException(QStringLiteral("Login Incorrect")), QStringLiteral("ClientException: Login Incorrect.")},
        {ClientException(QString()), QStringLiteral("ClientException.")},
        {ClientException(QString(), {.to = device}), QStringLiteral("ClientException:, to 10.0.0.7:4001.")},
        {ClientException(QStringLiteral("Connection refused"),
             {.from = local, .to = device, .osError = OsError{1, QStringLiteral("Connection refused")}}),
            QStringLiteral("ClientException: Connection refused (OS Error: Connection refused, code = 1), from 10.0.0.2:50000, to 10.0.0.7:4001.")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.toString(), c.text);
        // what() has to give the same text as toString(), as UTF-8.
        EXPECT_STREQ(c.error.what(), c.text.toUtf8().constData());
    }
}

// Unlike ClientException, this form adds no closing dot and keeps the one in the message; address
// and port appear as separate fields.
TEST(SocketExceptionTest, TextForm)
{
    EXPECT_EQ(SocketException(QStringLiteral("Invalid hex string.")).toString(), QStringLiteral("SocketException: Invalid hex string."));
    EXPECT_EQ(SocketException(QStringLiteral("Connection refused"), {.address = QStringLiteral("10.0.0.7"), .port = 23}).toString(),
        QStringLiteral("SocketException: Connection refused, address = 10.0.0.7, port = 23"));
}

TEST(ResultTest, TextForms)
{
    EXPECT_EQ(durationText(0us), QStringLiteral("0:00:00.000000"));
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds; the remaining 456 microseconds are padded
    // to six digits, while the hour is not padded.
    EXPECT_EQ(durationText(3723000456us), QStringLiteral("1:02:03.000456"));
    EXPECT_EQ(ConnectionResult::ok(150ms).toString(), QStringLiteral("{status: ok, elapsed: 0:00:00.150000, message: null}"));
    // An error given no duration shows zero, and its stack trace stays out of the text.
    EXPECT_EQ(ConnectionResult::error(QStringLiteral("boom"), QStringLiteral("#0 here")).toString(),
        QStringLiteral("{status: error, elapsed: 0:00:00.000000, message: boom}"));
    // Data is quoted and its line break written as a backslash and an n, so the result stays on
    // one line.
    EXPECT_EQ(TransportResult::ok(QStringLiteral("OK\n"), 2s).toString(),
        QStringLiteral("{status: ok, elapsed: 0:00:02.000000, message: null, data: \"OK\\n\"}"));
    // Missing data appears as "null" in quotes, whereas a missing message is a bare null.
    EXPECT_EQ(TransportResult::timeout(QStringLiteral("Response timed out"), std::nullopt, 10s).toString(),
        QStringLiteral("{status: timeout, elapsed: 0:00:10.000000, message: Response timed out, data: \"null\"}"));
    EXPECT_EQ(resultStatusText(ResultStatus::timeout), QStringLiteral("_ResultStatus.timeout"));
}

} // namespace
} // namespace panel
