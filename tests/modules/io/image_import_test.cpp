/*
 * Feeds files to IconIO::open and BackgroundIO::open through scripted dialogs and checks what
 * comes back. For icons, the result depends on extension, file size and pixel count, and a refusal
 * may show a notice or an alert in the window. Backgrounds are returned as the raw bytes of the
 * file. Files that can't be read end in a FileReadError for both. Each open uses up the flow of
 * one dialog, so a test sets the answer just before it runs the task.
 */
#include "panel_app/modules/io/background_io.h"
#include "panel_app/modules/io/file_read_error.h"
#include "panel_app/modules/io/icon_io.h"
#include "panel_app/utils/logger/log_factory.h"
#include "panel_app/views/components/dialog/ui_dialog.h"

#include "app/app_test_helpers.h"
#include "platform/ui/ui_test.h"
#include "support/files.h"
#include "support/one_colour_png.h"
#include "support/scripted_file_dialogs.h"
#include "support/wait.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QLabel>

#include <gmock/gmock.h>

namespace panel {
namespace {

using testing::Contains;

// A minimal SVG document padded with a comment to exactly `size` bytes.
QByteArray svgOfSize(qsizetype size)
{
    // The two fixed parts take 65 and 37 bytes, so a size of 300 gets 198 filler characters. The
    // size must be at least 102, or the padding can't make up the length. The filler has no
    // hyphen, so it can't end the comment early.
    const QByteArray head = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><!--";
    const QByteArray tail = "--><rect width=\"8\" height=\"8\"/></svg>";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

// Encodes a small image in memory, so the tests need no image file of their own. The buffer must
// be open for writing before the image is saved to it.
QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The dialogs need the window's overlay host: the notice is shown there.
class ImageImportTest : public test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The log has to be running before the imports, since some tests look for the file size in
        // it.
        LogFactory::init(tempPath(QStringLiteral("support")));
        m_dialogs = test::ScriptedFileDialogs::install();
    }
    void TearDown() override
    {
        // Undoes the setup in reverse order. Closing the log is a task, so it is run to its end
        // before the base is torn down.
        FileDialogs::install(nullptr);
        test::runTask(LogFactory::destroy());
        UiTest::TearDown();
    }

    QString file(const QString& name, const QByteArray& bytes) const
    {
        const QString path = tempPath(name);
        test::writeFile(path, bytes);
        return path;
    }

    // Sets the answer first and then runs the import. An empty list stands for a dialog closed
    // without a choice and gives no icon; a read error is thrown on to the test.
    std::optional<TouchIcon> importIcon(const QStringList& answer)
    {
        m_dialogs->answerOpen(answer);
        return *test::runTask(IconIO::open());
    }

    // Counts the notices open at this moment, not all those shown so far, so a test that expects a
    // fresh count has to close the earlier ones.
    qsizetype noticesShown() const { return host->entriesTagged(UiDialog::noticeTag).size(); }

    std::shared_ptr<test::ScriptedFileDialogs> m_dialogs;
};

TEST_F(ImageImportTest, IconDialogAsksForSvgOrPng)
{
    EXPECT_FALSE(importIcon({}));
    ASSERT_EQ(m_dialogs->openRequests().size(), 1u);
    EXPECT_EQ(m_dialogs->openRequests()[0].title, QStringLiteral("Select an icon file"));
    EXPECT_EQ(m_dialogs->openRequests()[0].extensions, (QStringList{QStringLiteral("svg"), QStringLiteral("png")}));
    EXPECT_EQ(noticesShown(), 0);
}

TEST_F(ImageImportTest, SvgAndPngFilesBecomeCustomizedIcons)
{
    const QByteArray svg = svgOfSize(300);
    const QString svgPath = file(QStringLiteral("logo.svg"), svg);
    // The first picked file that has a path counts.
    const std::optional<TouchIcon> fromSvg = importIcon({QString(), svgPath});
    ASSERT_TRUE(fromSvg);
    // Must be an ASSERT, as the next line uses the pointer.
    ASSERT_NE(fromSvg->as<SvgTouchIcon>(), nullptr);
    EXPECT_EQ(fromSvg->as<SvgTouchIcon>()->xml(), QString::fromUtf8(svg));
    EXPECT_EQ((*fromSvg)->name(), QStringLiteral("Customized"));
    EXPECT_FALSE((*fromSvg)->color());
    EXPECT_FALSE((*fromSvg)->width());
    EXPECT_FALSE((*fromSvg)->height());
    EXPECT_TRUE(test::findLogged(QStringLiteral("fileSize:300"), LogLevel::info));
    // The same file twice gives equal icons.
    EXPECT_EQ(importIcon({svgPath}), fromSvg);

    const QByteArray png = pngBytes();
    // The extension counts in any case.
    const std::optional<TouchIcon> fromPng = importIcon({file(QStringLiteral("photo.PNG"), png)});
    ASSERT_TRUE(fromPng);
    ASSERT_NE(fromPng->as<PngTouchIcon>(), nullptr);
    // The icon keeps the bytes of the file as they are, without encoding the image again.
    EXPECT_EQ(fromPng->as<PngTouchIcon>()->bytes(), png);
    EXPECT_EQ((*fromPng)->name(), QStringLiteral("Customized"));
    EXPECT_FALSE((*fromPng)->color());
    EXPECT_EQ(noticesShown(), 0);
}

TEST_F(ImageImportTest, SizeLimitAndOtherFiles)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool imported;
        int notices;
    };
    // The size limit is inclusive: a file of exactly maxFileSize is taken and one byte more is
    // refused with a notice. A file with another extension gives no icon and no notice, and only
    // the last extension counts, so "archive.svg.zip" is not an SVG.
    const Case cases[] = {
        {"exact.svg", svgOfSize(IconIO::maxFileSize), true, 0},
        {"over.svg", svgOfSize(IconIO::maxFileSize + 1), false, 1},
        {"large.png", QByteArray(3 * IconIO::maxFileSize, 'p'), false, 1},
        {"notes.txt", "not an image", false, 0},
        {"archive.svg.zip", "PK", false, 0},
        {"noextension", "text", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(importIcon({path}).has_value(), c.imported);
        EXPECT_EQ(noticesShown(), c.notices);
        // The size is logged for refused files too; the 12 bytes of "not an image" give
        // "fileSize:12".
        EXPECT_TRUE(test::findLogged(QStringLiteral("fileSize:") + QString::number(c.bytes.size()), LogLevel::info));
        // Closes the notices so that the next case starts from zero.
        for (const OverlayHandle& notice : host->entriesTagged(UiDialog::noticeTag))
            notice.close();
    }
}

TEST_F(ImageImportTest, APngAnnouncingMorePixelsThanAnIconMayHaveIsRefusedNamingItsSize)
{
    // Looks through the labels of the window for visible text, as an alert does not carry the
    // notice tag that noticesShown counts.
    const auto alertShown = [this](const QString& text) {
        const QList<QLabel*> labels = window->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) { return label->isVisible() && label->text().contains(text); });
    };
    // Within the file size: 5600 x 5600 pixels in a few KB.
    const QByteArray huge = test::oneColourPng(5600, qRgb(0, 0, 255));
    // The file must be within the size limit, or it would be refused for its bytes and the pixel
    // check would not be reached. Its 5600 × 5600 = 31,360,000 pixels are far over the 262,144
    // allowed.
    ASSERT_LE(huge.size(), IconIO::maxFileSize);
    EXPECT_FALSE(importIcon({file(QStringLiteral("huge.png"), huge)}));
    // The alert may appear only after the import has returned, so the test waits for it.
    EXPECT_TRUE(test::waitUntil([&] { return alertShown(QStringLiteral("The icon has 5600 × 5600 pixels.")); }));
    EXPECT_TRUE(alertShown(QStringLiteral("An icon may have at most 262,144 pixels (512 × 512).")));
    EXPECT_EQ(noticesShown(), 0);

    // At the bound: taken.
    const QByteArray atBound = test::oneColourPng(512, qRgb(0, 0, 255));
    const std::optional<TouchIcon> taken = importIcon({file(QStringLiteral("bound.png"), atBound)});
    ASSERT_TRUE(taken);
    ASSERT_NE(taken->as<PngTouchIcon>(), nullptr);
    EXPECT_EQ(taken->as<PngTouchIcon>()->bytes(), atBound);
}

TEST_F(ImageImportTest, UnreadableIconFilesReachTheCaller)
{
    // The bytes 0xff and 0xfe never occur in valid UTF-8, so the file exists and can be opened but
    // can't be turned into SVG text.
    const QString broken = file(QStringLiteral("broken.svg"), QByteArray("<svg>\xff\xfe</svg>"));
    m_dialogs->answerOpen({broken});
    EXPECT_THROW(test::runTask(IconIO::open()), FileReadError);
    m_dialogs->answerOpen({tempPath(QStringLiteral("missing.png"))});
    EXPECT_THROW(test::runTask(IconIO::open()), FileReadError);
}

TEST_F(ImageImportTest, BackgroundBytesComeWholeAndUnchecked)
{
    m_dialogs->answerOpen({});
    EXPECT_FALSE(*test::runTask(BackgroundIO::open()));
    ASSERT_EQ(m_dialogs->openRequests().size(), 1u);
    EXPECT_EQ(m_dialogs->openRequests()[0].title, QStringLiteral("Select a background image file"));

    const QByteArray png = pngBytes();
    // A valid image followed by 4 MiB of zeros, to show that a background of this size is not
    // refused.
    QByteArray large = png;
    large.append(QByteArray(4 * 1024 * 1024, '\0'));
    // The first 20 bytes of a PNG hold its signature, the start of the header chunk and the width;
    // the rest is replaced by filler, so no decoder could read it.
    const QByteArray corrupt = png.left(20) + QByteArray(40, '\x13');
    for (const QByteArray& bytes : {png, large, corrupt}) {
        m_dialogs->answerOpen({file(QStringLiteral("image.png"), bytes)});
        const std::optional<QByteArray> read = *test::runTask(BackgroundIO::open());
        ASSERT_TRUE(read);
        // All three come back byte for byte, even the one that is no valid image.
        EXPECT_EQ(*read, bytes);
    }
    m_dialogs->answerOpen({tempPath(QStringLiteral("gone.jpg"))});
    EXPECT_THROW(test::runTask(BackgroundIO::open()), FileReadError);
}

TEST_F(ImageImportTest, BackgroundFilterIsWhatTheDecoderReads)
{
    const QStringList extensions = BackgroundIO::imageExtensions();
    EXPECT_THAT(extensions, Contains(QStringLiteral("png")));
    EXPECT_THAT(extensions, Contains(QStringLiteral("jpg")));
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QString& extension : extensions) {
        // Extensions are in lower case and listed once, and each one must be among the formats
        // that Qt can read. A format missing from the filter is not noticed here.
        EXPECT_EQ(extension, extension.toLower());
        EXPECT_EQ(extensions.count(extension), 1);
        EXPECT_TRUE(std::any_of(formats.begin(), formats.end(), [&](const QByteArray& f) { return f.toLower() == extension.toLatin1(); }));
    }
    // A dialog closed without a choice is enough, since the request is recorded with its filter
    // either way.
    m_dialogs->answerOpen({});
    test::runTask(BackgroundIO::open());
    EXPECT_EQ(m_dialogs->openRequests().back().extensions, extensions);
}

} // namespace
} // namespace panel
