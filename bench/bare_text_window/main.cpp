// The floor of the process benchmarks: a bare Qt Widgets program that loads
// the shared libraries the designer loads (the program's own library among
// them, which brings every other) and shows a window of the designer's size
// filled with its background colour, as the designer's first frame, its
// loading placeholder, draws no text. Like the designer it writes one line
// after its first frame, then idles until it is ended.
//
// With --text it draws one line of text too (the start's floor as measured
// before: the fonts it loads are no part of the placeholder). With --floor
// it holds what every run of the program holds whatever it shows, a page's
// text among it: a line of text drawn, OpenSSL's default provider started
// (the pack's cipher and digest fetched) and the program's default
// background decoded and drawn. Its window is the panel role's: it covers
// the screen, and the background is held as the panel holds it, decoded at
// most at the size that covers the screen, three bytes a pixel when opaque.
// --floor-before is that floor as it was, at the designer's window size
// with the background at four bytes a pixel.
//
// bench_bare_text_window [--text | --floor | --floor-before]
#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <openssl/evp.h>

#include <cstdio>

namespace {

class TextWindow : public QWidget {
public:
    TextWindow(bool text, QImage background)
        : m_text(text)
        , m_background(std::move(background))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x21, 0x21, 0x21));
        if (!m_background.isNull())
            painter.drawImage(rect(), m_background);
        if (m_text) {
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
    bool m_text;
    QImage m_background;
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
    const bool floorBefore = application.arguments().contains(QStringLiteral("--floor-before"));
    const bool floor = floorBefore || application.arguments().contains(QStringLiteral("--floor"));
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
        background = floorBefore ? QImage(path) : panelBackground(path, screen.size());
        if (background.isNull()) {
            std::fputs("the program's default background is not there\n", stderr);
            return 1;
        }
    }
    TextWindow window(floor || application.arguments().contains(QStringLiteral("--text")), background);
    window.setWindowTitle(QStringLiteral("Bare window"));
    if (floor && !floorBefore) {
        window.setGeometry(screen);
        window.showFullScreen();
    } else {
        window.resize(1370, 890);
        window.show();
    }
    return application.exec();
}
