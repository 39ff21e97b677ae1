// The floor of the process benchmarks: a bare Qt Widgets program that loads
// the shared libraries the designer loads (the program's own library among
// them, which brings every other) and shows a window of the designer's size.
// By default it draws what the designer's first frame, its loading
// placeholder, draws, with plain painter calls in one widget: the ground and
// the workspace's two lighter areas, the 26 cards as rounded rectangles of
// their one colour, the logo (a PNG) and the close glyph (an SVG, at 24 px)
// read from the program's own resources as the program reads them, and the
// loading ring. It draws no text, as the placeholder draws none. Like the
// designer it writes one line after its first frame, then idles until it is
// ended.
//
// With --floor it holds what every run of the program holds whatever it
// shows, a page's text among it: a line of text drawn, OpenSSL's default
// provider started (the pack's cipher and digest fetched) and the program's
// default background decoded and drawn, after one frame of the panel's
// loading placeholder (its cards and ring), which the panel draws at every
// start before its screens are loaded. Its window is the panel role's: it covers
// the screen, and the background is held as the panel holds it, decoded at
// most at the size that covers the screen, three bytes a pixel when opaque.
//
// bench_bare_text_window [--floor]
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <openssl/evp.h>

#include <cstdio>

namespace {

const QColor ground(0x21, 0x21, 0x21);
const QColor lighter(0x28, 0x28, 0x28);
// The cards' veil (white at 2 %) over the ground and over the lighter areas.
const QColor cardOnGround(0x25, 0x25, 0x25);
const QColor cardOnLighter(0x2C, 0x2C, 0x2C);

// A picture of the program's resources, read in the format it is in, as the
// program reads its own.
QImage resourcePicture(const QString& path, const QByteArray& format, QSize size = {})
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QBuffer buffer;
    buffer.setData(file.readAll());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    if (size.isValid())
        reader.setScaledSize(size);
    return reader.read();
}

// The placeholder's cards, where the designer's window of this size has
// them: the workspace's column and page frame, the sidebar, the title bar.
QList<QRect> workspaceCards(QRect area)
{
    QList<QRect> cards;
    const auto at = [&area](int x, int y, int width, int height) { return QRect(area.left() + x, area.top() + y, width, height); };
    cards << at(20, 65, 280, 80);
    for (int i = 0, top = 185; i < 7; ++i, top += 75)
        cards << at(20, top, 280, 65);
    const QRect frame(340, 20, area.width() - 360, area.height() - 40);
    cards << at(frame.left() + 87, frame.top() + 47, frame.width() - 174, 50);
    const QRect grid(frame.left() + 72, frame.top() + 129, frame.width() - 144, frame.height() - 161);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            cards << at(grid.left() + column * (grid.width() / 3) + 15, grid.top() + row * (grid.height() / 3) + 15, grid.width() / 3 - 30,
                grid.height() / 3 - 30);
    }
    return cards;
}

QList<QRect> frameCards(QSize size)
{
    QList<QRect> cards{QRect(0, 73, 74, 81), QRect(15, size.height() - 124, 44, 44), QRect(15, size.height() - 62, 44, 44)};
    for (int i = 0, left = 228; i < 5; ++i, left += 56)
        cards << QRect(left, 18, 36, 36);
    return cards;
}

class TextWindow : public QWidget {
public:
    enum class Drawing { placeholder, floor };

    TextWindow(Drawing drawing, QImage background)
        : m_drawing(drawing)
        , m_background(std::move(background))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (m_drawing == Drawing::placeholder) {
            paintPlaceholder(painter, true);
        } else if (!m_placeholderShown) {
            // The panel shows its placeholder until its screens are loaded.
            m_placeholderShown = true;
            paintPlaceholder(painter, false);
            QTimer::singleShot(0, this, [this] { update(); });
            return;
        } else {
            painter.fillRect(rect(), ground);
        }
        if (!m_background.isNull())
            painter.drawImage(rect(), m_background);
        if (m_drawing == Drawing::floor) {
            painter.setPen(Qt::white);
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Loading..."));
        }
        if (m_painted)
            return;
        m_painted = true;
        // Posted the way the designer posts its loading after its first frame.
        QTimer::singleShot(0, this, [] {
            std::fputs("first frame\n", stdout);
            std::fflush(stdout);
        });
    }

private:
    // The designer's placeholder lies in its frame; the panel's covers the
    // window and has no frame cards, logo or close glyph.
    void paintPlaceholder(QPainter& painter, bool desktop)
    {
        const QRect area = desktop ? QRect(75, 73, width() - 76, height() - 74) : rect();
        const QRect column(area.left(), area.top(), 320, area.height());
        const QRect page(area.left() + 340, area.top() + 20, area.width() - 360, area.height() - 40);
        for (const QRect& part : QRegion(rect()).subtracted(column).subtracted(page))
            painter.fillRect(part, ground);
        painter.fillRect(column, lighter);
        painter.fillRect(page, lighter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(cardOnLighter);
        for (const QRect& card : workspaceCards(area))
            painter.drawRoundedRect(QRectF(card), 4, 4);
        if (desktop) {
            painter.setBrush(cardOnGround);
            for (const QRect& card : frameCards(size()))
                painter.drawRoundedRect(QRectF(card), 4, 4);
            // Read when first drawn, as the designer's own are.
            painter.drawImage(QPoint(48, 23), resourcePicture(QStringLiteral(":/assets/images/logo.png"), "png"));
            painter.drawImage(QPoint(width() - 47, 24), resourcePicture(QStringLiteral(":/assets/svg/windows-icon-close.svg"), "svg", QSize(24, 24)));
        }
        // The loading ring: a faint circle and a turning arc.
        const qreal pen = 100 / 12.0;
        const QRectF box = QRectF(rect().center() - QPoint(50, 50), QSizeF(100, 100)).adjusted(pen, pen, -pen, -pen);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 255, 255, 51), pen));
        painter.drawEllipse(box);
        painter.setPen(QPen(Qt::white, pen, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(box, 0, 100 * 16);
    }

    Drawing m_drawing;
    QImage m_background;
    bool m_placeholderShown = false;
    bool m_painted = false;
};

// Read as the panel holds its background: no larger than covers the screen,
// an opaque picture at three bytes a pixel.
QImage panelBackground(const QString& path, QSize screen)
{
    QImageReader reader(path);
    const QSize natural = reader.size();
    const QSize covering = natural.scaled(screen, Qt::KeepAspectRatioByExpanding);
    if (covering.width() < natural.width())
        reader.setScaledSize(covering);
    const QImage image = reader.read();
    if (image.isNull() || image.hasAlphaChannel() || image.depth() <= 24)
        return image;
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const bool floor = application.arguments().contains(QStringLiteral("--floor"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage background;
    if (floor) {
        EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
        EVP_MD* digest = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
        if (!cipher || !digest) {
            std::fputs("OpenSSL's default provider did not start\n", stderr);
            return 1;
        }
        // The program's library holds its images as resources.
        const QString path = QStringLiteral(":/assets/images/bg.jpg");
        background = panelBackground(path, screen.size());
        if (background.isNull()) {
            std::fputs("the program's default background is not there\n", stderr);
            return 1;
        }
    }
    TextWindow window(floor ? TextWindow::Drawing::floor : TextWindow::Drawing::placeholder, background);
    window.setWindowTitle(QStringLiteral("Bare window"));
    if (floor) {
        window.setGeometry(screen);
        window.showFullScreen();
    } else {
        window.resize(1370, 890);
        window.show();
    }
    return application.exec();
}
