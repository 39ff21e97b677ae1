#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace panel {

class LoadingDots;
class UiLabeled;
class UiZoomPreview;

namespace detail {

enum class ImageFit {
    cover,   // fills the box, cropped
    contain, // shown whole inside the box
};

struct ImageUploaderOptions {
    QString label;
    bool zoomable = false;           // a valid image opens enlarged on a tap
    bool bordered = false;           // a faint white frame around the preview
    std::optional<QByteArray> image; // the image file's bytes
    QSize size{160, 90};             // the preview; its height is also the upload box's side
    Qt::Alignment alignment = Qt::AlignCenter;
    ImageFit fit = ImageFit::cover;
    // The picked bytes, or none when the choice was cancelled.
    std::function<void(const std::optional<QByteArray>& bytes)> onChanged;
    // Whether the shown bytes decode; told after the frame of each build.
    std::function<void(bool valid)> onValidityChanged;
    // The characters of the configuration's JSON text a picked image may
    // take, asked as the file dialog opens; a larger one is refused with a
    // notice. Unset: no limit.
    std::function<qint64()> room;
};

class ImagePreviewBox;
class UploadBox;

// The image field of the get-only editor and the settings: a dashed upload
// box that picks an image file, and beside it the preview of the current
// bytes. The bytes are decoded before anything is said about them, so the
// owner hears "valid" only for an image that can be shown; bytes that don't
// decode show "Invalid Image" and are reported invalid. It keeps nothing:
// the owner holds the bytes and builds the field again.
class ImageUploader : public QWidget {
    Q_OBJECT
public:
    explicit ImageUploader(ImageUploaderOptions options, QWidget* parent = nullptr);

    // The owner's rebuild: validity is known afresh and told again.
    void setOptions(ImageUploaderOptions options);

    // None until the report after the build's frame.
    std::optional<bool> validity() const { return m_validity; }
    bool isUploading() const { return m_uploading; }

    UploadBox* uploadBox() const { return m_upload; }
    // The preview (null without bytes) and its enlarging wrapper (null
    // unless zoomable and valid).
    ImagePreviewBox* preview() const { return m_preview; }
    UiZoomPreview* zoom() const { return m_zoom; }

private:
    friend struct UploadRun;
    void build();
    void setUploading(bool uploading);
    void upload();

    ImageUploaderOptions m_options;
    std::optional<bool> m_validity;
    bool m_uploading = false;
    quint64 m_build = 0;
    UiLabeled* m_labeled = nullptr;
    QWidget* m_row = nullptr;
    UploadBox* m_upload = nullptr;
    QWidget* m_shown = nullptr;
    ImagePreviewBox* m_preview = nullptr;
    UiZoomPreview* m_zoom = nullptr;
};

// The square that picks a file (key "image-uploader-add"): a dashed frame
// around the add-image glyph, or the busy dots while the dialog is open.
class UploadBox : public QWidget {
    Q_OBJECT
public:
    UploadBox(int side, std::function<void()> onPress, QWidget* parent = nullptr);

    void setUploading(bool uploading);
    bool isUploading() const { return m_uploading; }
    bool isHovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void()> m_onPress;
    bool m_uploading = false;
    bool m_hovered = false;
    QWidget* m_glyph = nullptr;
    LoadingDots* m_dots = nullptr;
};

// The decoded image placed by alignment and fit, or "Invalid Image" on
// black when the bytes did not decode.
class ImagePreviewBox : public QWidget {
    Q_OBJECT
public:
    ImagePreviewBox(QImage image, QSize size, Qt::Alignment alignment, ImageFit fit, bool bordered, QWidget* parent = nullptr);

    bool isValid() const { return !m_image.isNull(); }
    const QImage& image() const { return m_image; }
    // "Invalid Image" for bytes that did not decode, else empty.
    QString shownText() const;

    // The image's rectangle in the box for that fit and alignment.
    static QRectF placed(QSizeF image, QRectF box, Qt::Alignment alignment, ImageFit fit);
    // The bytes as an image, as the panel decodes its pictures: at most at
    // the size that covers `room`, and null when they don't decode or are
    // past a picture's bounds (a warning says which).
    static QImage decode(const QByteArray& bytes, QSize room);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    Qt::Alignment m_alignment;
    ImageFit m_fit;
    bool m_bordered;
};

} // namespace detail
} // namespace panel
