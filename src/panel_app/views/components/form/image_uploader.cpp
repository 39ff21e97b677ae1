/*
 * Lets the user pick an image file and shows the current bytes, decoded, beside the upload box. A
 * press on the box runs upload(), which detaches an UploadRun; the picked bytes go to the owner's
 * onChanged and are not stored here. They are shown once the owner passes them back through
 * setOptions(), where build() replaces the preview. A build reports validity later from the event
 * loop, and m_build tells that report whether a newer build has taken its place.
 */
#include "panel_app/views/components/form/image_uploader.h"

#include "panel_app/domain/image_limits.h"
#include "panel_app/modules/io/background_io.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/ui/cursors.h"
#include "panel_app/views/components/form/ui_labeled.h"
#include "panel_app/views/components/icon/ui_icon.h"
#include "panel_app/views/components/others/loading_dots.h"
#include "panel_app/views/components/preview/ui_zoom_preview.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace panel::detail {

namespace {

constexpr int captionDrop = 3;
constexpr int imagePreviewGap = 20;
const QColor idleFrame(0xFF9E9E9Eu);
const QColor hoverFrame(255, 255, 255, 153); // white at 60 %
const QString invalidText = QStringLiteral("Invalid Image");

} // namespace

// One pick of a file. The uploader may be rebuilt or gone when the dialog
// answers: the pick is then told to no one.
struct UploadRun {
    // Everything is taken by value: the coroutine goes on after upload() has returned, so
    // references to the uploader's options could dangle while it waits. The QPointer turns null
    // when the uploader is deleted.
    static QCoro::Task<> execute(QPointer<ImageUploader> view, std::function<void(const std::optional<QByteArray>&)> onChanged,
        std::function<qint64()> room)
    {
        std::optional<QByteArray> bytes;
        // room() is called inside the try as well, so an exception from it also ends the busy
        // state.
        try {
            // Asked as the file dialog opens, which holds every edit back meanwhile.
            QCoro::Task<std::optional<QByteArray>> opening = BackgroundIO::open(room ? std::optional<qint64>(room()) : std::nullopt);
            bytes = co_await std::move(opening);
        } catch (...) {
            // The error goes to the error guard; the box is idle again.
            if (view)
                view->setUploading(false);
            throw;
        }
        if (!view)
            co_return;
        if (onChanged)
            onChanged(bytes);
        // Tested a second time because onChanged is the owner's code and may have deleted the
        // uploader.
        if (view)
            view->setUploading(false);
    }
};

ImageUploader::ImageUploader(ImageUploaderOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    m_row = new QWidget;
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, captionDrop, 0, 0);
    row->setSpacing(imagePreviewGap);
    m_upload = new UploadBox(m_options.size.height(), [this] { upload(); });
    m_upload->setObjectName(QStringLiteral("image-uploader-add"));
    row->addWidget(m_upload, 0, Qt::AlignTop);
    // The stretch stays last: build() inserts the preview before it, at index 1.
    row->addStretch(1);
    m_labeled = new UiLabeled({.label = m_options.label, .child = m_row}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_labeled);
    build();
}

void ImageUploader::setOptions(ImageUploaderOptions options)
{
    m_options = std::move(options);
    m_labeled->setLabel(m_options.label);
    build();
}

void ImageUploader::build()
{
    // Numbers the builds so that a validity report queued by an earlier one can be recognised and
    // dropped.
    const quint64 build = ++m_build;
    m_validity.reset();
    setUploading(false);
    m_upload->setFixedSize(m_options.size.height(), m_options.size.height());

    // m_shown is the widget that stands in the row: the zoom wrapper if there is one, else the
    // preview itself. It is deleted later rather than at once, so a handler of it that is still
    // running can finish.
    if (m_shown) {
        m_row->layout()->removeWidget(m_shown);
        m_shown->hide();
        m_shown->deleteLater();
    }
    // Cleared before the return below, so that without an image the accessors give null and not
    // the widgets just discarded.
    m_shown = nullptr;
    m_preview = nullptr;
    m_zoom = nullptr;
    if (!m_options.image)
        return;

    // Decoded before anything is told: "valid" means the image can be shown.
    // The enlarged preview fills the window at most: the screen's pixels.
    const QScreen* shownOn = screen();
    // Logical size times pixel ratio: a screen of 1280 x 720 at a ratio of 1.5 gives 1920 x 1080.
    const QSize screenPixels = shownOn ? (QSizeF(shownOn->size()) * shownOn->devicePixelRatio()).toSize() : QSize();
    const QImage image = ImagePreviewBox::decode(*m_options.image, screenPixels);
    m_preview = new ImagePreviewBox(image, m_options.size, m_options.alignment, m_options.fit, m_options.bordered);
    m_preview->setFixedSize(m_options.size);
    m_shown = m_preview;
    if (m_options.zoomable && m_preview->isValid()) {
        // The callback holds the decoded image itself, so enlarging needs no second decoding and
        // does not depend on m_preview. The empty size leaves the enlarged box's geometry to its
        // surroundings.
        m_zoom = new UiZoomPreview(m_preview,
            {.preview = [image] { return new ImagePreviewBox(image, {}, Qt::AlignCenter, ImageFit::contain, false); },
                .showZoomIcon = true,
                .tapToClose = true});
        m_shown = m_zoom;
    }
    static_cast<QHBoxLayout*>(m_row->layout())->insertWidget(1, m_shown, 0, Qt::AlignTop);

    // Told after this frame, once per build.
    const bool valid = m_preview->isValid();
    // The zero timer waits for the event loop, so the owner is not called back from inside its own
    // constructor call or setOptions(). If build 2 follows before build 1 has reported, the first
    // report finds 1 against 2 and stops. With this object as context, the timer is dropped when
    // the uploader is deleted.
    QTimer::singleShot(0, this, [this, build, valid] {
        if (build != m_build || m_validity == valid)
            return;
        // Stored before the callback, so validity() already gives the new answer if the owner asks
        // from there.
        m_validity = valid;
        if (m_options.onValidityChanged)
            m_options.onValidityChanged(valid);
    });
}

void ImageUploader::setUploading(bool uploading)
{
    m_uploading = uploading;
    m_upload->setUploading(uploading);
}

void ImageUploader::upload()
{
    if (m_uploading)
        return;
    // Set before the run starts, so a further press finds the box busy and returns above.
    setUploading(true);
    detach(UploadRun::execute(QPointer<ImageUploader>(this), m_options.onChanged, m_options.room));
}

UploadBox::UploadBox(int side, std::function<void()> onPress, QWidget* parent)
    : QWidget(parent)
    , m_onPress(std::move(onPress))
{
    setFixedSize(side, side);
    setCursor(Cursors::click);
    setAttribute(Qt::WA_Hover);
    const double glyphSide = 0.7 * side;
    m_glyph = UiIcon::svg(QStringLiteral("icon-add-image"), {.color = idleFrame, .width = glyphSide, .height = glyphSide});
    m_glyph->setParent(this);
    // Without this the glyph, which covers most of the box, would be the target of the clicks
    // meant for the box.
    m_glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_glyph->move((side - m_glyph->width()) / 2, (side - m_glyph->height()) / 2);
    // Cut to whole pixels: a side of 90 gives 58, which puts the dots 16 px from the left and top
    // edges.
    const int dotsSide = static_cast<int>(0.65 * side);
    m_dots = new LoadingDots(QColor(255, 255, 255, 179), dotsSide, this); // white at 70 %
    m_dots->setObjectName(QStringLiteral("image-uploader-loading"));
    m_dots->move((side - dotsSide) / 2, (side - dotsSide) / 2);
    m_dots->hide();
}

void UploadBox::setUploading(bool uploading)
{
    m_uploading = uploading;
    m_dots->setVisible(uploading);
    m_glyph->setVisible(!uploading);
    // The dashed frame is painted only while idle, so the box itself needs a repaint besides the
    // swap of its children.
    update();
}

void UploadBox::paintEvent(QPaintEvent*)
{
    if (m_uploading)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_hovered ? hoverFrame : idleFrame, 1);
    pen.setDashPattern({5, 3}); // in pen widths: 5 px dashes, 3 px gaps
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Half a pixel inwards, a 1 px line falls on whole pixels and is not cut at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void UploadBox::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // The press counts on release and only inside the box, so dragging off before letting go
    // cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onPress)
        m_onPress();
}

void UploadBox::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void UploadBox::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

ImagePreviewBox::ImagePreviewBox(QImage image, QSize size, Qt::Alignment alignment, ImageFit fit, bool bordered, QWidget* parent)
    : QWidget(parent)
    , m_image(std::move(image))
    , m_alignment(alignment)
    , m_fit(fit)
    , m_bordered(bordered)
{
    // A default QSize is invalid and leaves the widget's size alone, as the enlarged preview
    // needs.
    if (size.isValid())
        resize(size);
}

QString ImagePreviewBox::shownText() const
{
    return m_image.isNull() ? invalidText : QString();
}

QImage ImagePreviewBox::decode(const QByteArray& bytes, QSize room)
{
    return ImageLimits::decodeCovering(bytes, room);
}

// Scales the image to the box, starts from the centre and lets the alignment flags move it to an
// edge. A 400 x 400 image in a 160 x 90 box becomes 160 x 160 with cover, at y -35 when centred
// and 0 when aligned to the top; with contain it becomes 90 x 90, centred at x 35.
QRectF ImagePreviewBox::placed(QSizeF image, QRectF box, Qt::Alignment alignment, ImageFit fit)
{
    // An empty size has no aspect ratio to keep, so the box is returned as it is.
    if (image.isEmpty() || box.isEmpty())
        return box;
    const Qt::AspectRatioMode mode = fit == ImageFit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
    const QSizeF size = image.scaled(box.size(), mode);
    qreal x = box.left() + (box.width() - size.width()) / 2;
    qreal y = box.top() + (box.height() - size.height()) / 2;
    if (alignment & Qt::AlignLeft)
        x = box.left();
    else if (alignment & Qt::AlignRight)
        x = box.right() - size.width();
    if (alignment & Qt::AlignTop)
        y = box.top();
    else if (alignment & Qt::AlignBottom)
        y = box.bottom() - size.height();
    return QRectF(QPointF(x, y), size);
}

void ImagePreviewBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box(rect());
    if (m_image.isNull()) {
        painter.fillRect(box, Qt::black);
        QFont font = painter.font();
        font.setPixelSize(16);
        painter.setFont(font);
        painter.setPen(QColor(0xFFFFC0CBu)); // pink
        const QRectF inner = box.adjusted(5, 5, -5, -5);
        // Shortened to the inner width, so a narrow preview shows the start of the text with an
        // ellipsis.
        painter.drawText(inner, Qt::AlignCenter, painter.fontMetrics().elidedText(invalidText, Qt::ElideRight, static_cast<int>(inner.width())));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipRect(box);
        painter.drawImage(placed(m_image.size(), box, m_alignment, m_fit), m_image);
        painter.setClipping(false);
    }
    // Drawn last so that the frame lies over the image or the black ground.
    if (m_bordered) {
        painter.setPen(QPen(QColor(255, 255, 255, 31), 1)); // white at 12 %
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

} // namespace panel::detail
