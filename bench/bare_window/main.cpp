// The baseline of the process benchmarks: a bare Qt Widgets program showing
// an empty window of the designer's size. Like the designer's home page it
// writes one line after its first frame, then idles until it is ended.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class EmptyWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor(0x21, 0x21, 0x21));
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
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    EmptyWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(1370, 890);
    window.show();
    return application.exec();
}
