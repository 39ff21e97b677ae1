/*
 * Checks the toasts laid over the window of UiTest: how many show at once, when they go, where
 * they stand and that clicks pass through them. Toasts are raised on the object that belongs to
 * the host, or through static functions that are given no host. The tests then find the cards by
 * object name among the host's children. Expiry needs a running event loop, so the tests wait for
 * a state with waitUntil.
 */
#include "platform/ui/ui_test.h"

#include "panel_app/platform/ui/toasts.h"
#include "panel_app/utils/logger/outside_text.h"
#include "support/wait.h"

#include <QLabel>
#include <QPushButton>

namespace panel::test {
namespace {

class ToastsTest : public UiTest {
protected:
    void SetUp() override
    {
        // Must come first: it creates the host and sets its own timings, whose zero animation
        // scale is kept by starting from current() below.
        UiTest::SetUp();
        Timings timings = Timings::current();
        timings.toastShowTime = 150ms;
        Timings::set(timings);
        toasts = Toasts::of(host);
    }

    // The cards come in the order of the host's children, not by their place on screen, and hidden
    // ones are left out.
    QList<QWidget*> cards() const
    {
        QList<QWidget*> shown;
        for (QWidget* card : host->findChildren<QWidget*>(QStringLiteral("toast"))) {
            if (card->isVisible())
                shown << card;
        }
        return shown;
    }

    // The card must hold a "toast-title" label, as the result of findChild is used unchecked.
    static QString titleOf(const QWidget* card) { return card->findChild<QLabel*>(QStringLiteral("toast-title"))->text(); }

    Toasts* toasts = nullptr;
};

TEST_F(ToastsTest, QueueAndExpireEachOnItsOwnTimer)
{
    for (int i = 1; i <= 5; ++i)
        toasts->show(QStringLiteral("Exception"), QStringLiteral("failure %1").arg(i));
    EXPECT_EQ(cards().size(), Toasts::maxShown);
    // Five toasts less the three that show; the 2 has to change along with maxShown.
    EXPECT_EQ(toasts->waitingCount(ToastPlace::bottomRight), 2);

    // The waiting ones come on as the first ones go; then all are gone.
    ASSERT_TRUE(waitUntil([&] { return toasts->waitingCount(ToastPlace::bottomRight) == 0; }));
    // The last to leave the queue have only just come on, so they must still show.
    EXPECT_FALSE(cards().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return cards().isEmpty(); }));

    // A toast shown later but for a shorter time goes first.
    toasts->show(QStringLiteral("Long"), QStringLiteral("stays"), {.showTime = 10s});
    toasts->show(QStringLiteral("Short"), QStringLiteral("goes"), {.showTime = 20ms});
    // If toasts left in the order they came, "Short" would have to wait out the ten seconds of
    // "Long".
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(titleOf(cards().first()), QStringLiteral("Long"));
}

TEST_F(ToastsTest, ADevicesLongTextShowsNoMoreThanALogLineHolds)
{
    Toasts::exception(QStringLiteral("Failed: ") + QString(60'000, QLatin1Char('r')));
    ASSERT_EQ(cards().size(), 1);
    const QString shown = cards().first()->findChild<QLabel*>(QStringLiteral("toast-message"))->text();
    // The size is counted in UTF-8 bytes, and the 40 leaves room for the closing note on what was
    // left out.
    EXPECT_LE(shown.toUtf8().size(), OutsideText::maxLoggedBytes + 40);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Failed: rrr")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" bytes left out)")));
}

TEST_F(ToastsTest, KindsTakeTheirTitlesAndPlaces)
{
    Toasts::exception(QStringLiteral("Failed to connect to 127.0.0.1:23"));
    Toasts::notice(QStringLiteral("Press again to exit the application"));
    Toasts::error(QStringLiteral("Port is occupied"));
    ASSERT_EQ(cards().size(), 3);
    QWidget* exception = nullptr;
    QWidget* notice = nullptr;
    QWidget* error = nullptr;
    for (QWidget* card : cards()) {
        // A card with neither of the first two titles lands in error, which is why its title is
        // checked again below.
        const QString title = titleOf(card);
        (title == QStringLiteral("Exception") ? exception : title == QStringLiteral("Notice") ? notice : error) = card;
    }
    ASSERT_TRUE(exception && notice && error);
    EXPECT_EQ(titleOf(error), QStringLiteral("Error"));
    EXPECT_EQ(error->findChild<QLabel*>(QStringLiteral("toast-message"))->text(), QStringLiteral("Port is occupied"));

    // Bottom right, the newest nearest the edge; the error at the top centre.
    const QRect area = host->rect();
    // QRect::right() is the last pixel inside: in a host 800 wide it is 799, so the card must end
    // at 783.
    EXPECT_EQ(notice->geometry().right(), area.right() - 16);
    EXPECT_EQ(notice->geometry().bottom(), area.bottom() - 16);
    EXPECT_EQ(exception->geometry().right(), area.right() - 16);
    EXPECT_LT(exception->geometry().bottom(), notice->geometry().top());
    // Centres are rounded to whole pixels, so they may differ by one.
    EXPECT_LE(std::abs(error->geometry().center().x() - area.center().x()), 1);
    EXPECT_EQ(error->geometry().top(), 16);

    // Toasts lie above dialogs opened after them.
    const OverlayHandle dialog = host->open(new QWidget);
    // Qt paints later siblings over earlier ones, so a higher index means lying on top.
    EXPECT_GT(host->children().indexOf(notice), host->children().indexOf(dialog.widget()));
}

TEST_F(ToastsTest, ToastsLetClicksThrough)
{
    toasts->show(QStringLiteral("Notice"), QStringLiteral("over a button"), {.showTime = 10s});
    ASSERT_EQ(cards().size(), 1);
    QWidget* card = cards().first();
    auto* button = new QPushButton(content);
    button->setGeometry(card->geometry());
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // The click goes to the window, and Qt picks the widget under the point. Sent straight to the
    // button, it would count even if the card blocked it.
    clickInWindow(centreInWindow(card));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ToastsTest, WithoutAWindowAToastIsOnlyLogged)
{
    // This destroys the host as well, so host and toasts must not be used from here on.
    window.reset();
    ASSERT_EQ(OverlayHost::main(), nullptr);
    Toasts::exception(QStringLiteral("nobody sees this"));
    EXPECT_EQ(Toasts::of(nullptr), nullptr);
}

} // namespace
} // namespace panel::test
