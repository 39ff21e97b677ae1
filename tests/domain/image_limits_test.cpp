#include "panel_app/domain/image_limits.h"

#include "app/app_test_helpers.h"
#include "support/app_test.h"
#include "support/files.h"
#include "support/hostile_images.h"
#include "support/one_colour_png.h"
#include "support/wait.h"

#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace panel {
namespace {

// The readers of the logo and backgrounds, with the log they write to.
class ImageLimitsTest : public test::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        LogFactory::init(tempPath(QStringLiteral("support")));
    }
    void TearDown() override
    {
        test::runTask(LogFactory::destroy());
        AppTest::TearDown();
    }
};

QByteArray redPng(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return test::pngOf(image);
}

TEST_F(ImageLimitsTest, APngsTextChunksAreNeverInflated)
{
    // Three chunks of 1 MB of text each on a 16 x 16 picture: decoded, the
    // picture carries none of them, as the decoder never read them.
    const QByteArray png = test::pngWithTextChunks(redPng(16), 3, 1024 * 1024);
    const QImage image = ImageLimits::decodeCovering(png, {});
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_TRUE(image.textKeys().isEmpty());

    // The size comes from the header chunk itself, whatever follows it:
    // here a text chunk that claims a gigabyte the file doesn't hold.
    QByteArray claiming = redPng(16);
    claiming.insert(33, QByteArray("\x40\x00\x00\x00zTXt", 8));
    EXPECT_EQ(ImageLimits::announcedSize(claiming), QSize(16, 16));
}

TEST_F(ImageLimitsTest, PicturesInsidePicturesKeepTheBoundOrAreNotDrawn)
{
    ASSERT_EQ(::mkfifo(tempPath(QStringLiteral("fifo")).toLocal8Bit().constData(), 0600), 0);
    const QString onDisk = tempPath(QStringLiteral("red.png"));
    test::writeFile(onDisk, redPng(8));
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 maxPixels;
        const char* logged; // none: drawn
    };
    const Case cases[] = {
        // The directory says 256 x 256; the PNG inside is far larger.
        {"ico of 5600²", test::icoHolding(test::oneColourPng(5600, qRgb(255, 0, 0))), ImageLimits::maxIconPixels,
            "it holds more pixels than the 262144 it may have, though its header announces 256 × 256."},
        {"ico of 1000²", test::icoHolding(test::oneColourPng(1000, qRgb(255, 0, 0))), 300000,
            "it holds more pixels than the 300000 it may have, though its header announces 256 × 256."},
        {"ico of 9000² as a picture", test::icoHolding(test::oneColourPng(9000, qRgb(255, 0, 0))), ImageLimits::maxPicturePixels,
            "it holds more pixels than the 67108864 it may have, though its header announces 256 × 256."},
        {"ico of 64²", test::icoHolding(redPng(64)), ImageLimits::maxIconPixels, nullptr},
        {"svg of an inline 5600²", test::svgWithImage(test::dataReference(test::oneColourPng(5600, qRgb(255, 0, 0)))), ImageLimits::maxIconPixels,
            "an image inside it is refused: its header announces 5600 × 5600 pixels, more than the 262144 it may have."},
        {"svg of an inline 8²", test::svgWithImage(test::dataReference(redPng(8))), ImageLimits::maxIconPixels, nullptr},
        {"svg of a file", test::svgWithImage(onDisk), ImageLimits::maxPicturePixels, "outside itself."},
        {"svg of a file url", test::svgWithImage(QStringLiteral("file://") + onDisk), ImageLimits::maxPicturePixels, "outside itself."},
        {"svg of a fifo", test::svgWithImage(tempPath(QStringLiteral("fifo"))), ImageLimits::maxPicturePixels, "outside itself."},
        {"svg of standard input", test::svgWithImage(QStringLiteral("/dev/stdin")), ImageLimits::maxPicturePixels,
            "it refers to `/dev/stdin` outside itself."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = LogFactory::memoryOutput()->events().size();
        const QImage image = ImageLimits::decodeCovering(c.bytes, QSize(64, 64), c.maxPixels);
        if (!c.logged) {
            EXPECT_FALSE(image.isNull());
            if (!image.isNull()) {
                EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::red));
            }
            continue;
        }
        EXPECT_TRUE(image.isNull());
        const std::deque<OutputEvent>& events = LogFactory::memoryOutput()->events();
        QStringList warnings;
        for (std::size_t i = before; i < events.size(); ++i) {
            if (events[i].level == LogLevel::warning)
                warnings << events[i].lines.first();
        }
        EXPECT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
        if (warnings.size() != 1)
            continue;
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("A picture of the configuration is not drawn: "))) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].endsWith(QString::fromUtf8(c.logged))) << warnings[0].toStdString();
    }
}

// Each in a process of its own, which has loaded no image plugin before.
class ImageLimitsOwnProcessTest : public ImageLimitsTest {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ImageLimitsTest::SetUp();
    }
};

// The image plugins this process has loaded, but the one it is allowed.
QStringList otherImagePlugins(const QString& allowed)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList others;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype folder = line.indexOf("/imageformats/");
        if (folder < 0)
            continue;
        const QString file = QString::fromLocal8Bit(line.mid(folder + 14));
        if (file != allowed && !others.contains(file))
            others << file;
    }
    return others;
}

TEST_F(ImageLimitsOwnProcessTest, PicturesAreReadWithoutGuessingWhatTheySayTheyAre)
{
    // Guessing would load every image plugin Qt has, for a picture that
    // says what it is in its first bytes (the default background is a
    // JPEG), or for none at all (a configuration without a logo). The
    // bytes are the program's own, read without a plugin (Qt's writer
    // loads them all).
    struct Case {
        QString resource; // none: no bytes
        QString plugin;   // the one plugin its reading needs, if any
    };
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral(":/assets/images/btn_bg.png"), QString()},
        {QStringLiteral(":/assets/images/bg.jpg"), QStringLiteral("libqjpeg.so")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource.toStdString());
        EXPECT_EXIT(
            {
                QByteArray bytes;
                if (!c.resource.isEmpty()) {
                    QFile file(c.resource);
                    file.open(QIODevice::ReadOnly);
                    bytes = file.readAll();
                }
                const bool announced = ImageLimits::announcedSize(bytes).has_value();
                const bool decoded = !ImageLimits::decodeCovering(bytes, QSize(64, 64)).isNull();
                const QStringList others = otherImagePlugins(c.plugin);
                std::fprintf(stderr, "%lld bytes, announced %d, decoded %d, other plugins: %s\n", static_cast<long long>(bytes.size()), announced,
                    decoded, qPrintable(others.join(QLatin1Char(' '))));
                const bool picture = !bytes.isEmpty();
                std::exit(announced == picture && decoded == picture && others.isEmpty() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

} // namespace
} // namespace panel
