#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace panel {

struct UiLabeledOptions {
    QString label;
    QWidget* child = nullptr;    // the control under the caption
    QWidget* trailing = nullptr; // at the right end of the caption row
    std::optional<qreal> width;  // of the caption row; none: 360
    bool required = false;       // the red star before the caption
};

// The labelled row: a caption over a control, the red star of a required
// field in a narrow column to their left, and 20 px of space below. The row
// takes ownership of the child and the trailing view.
class UiLabeled : public QWidget {
    Q_OBJECT
public:
    explicit UiLabeled(UiLabeledOptions options, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    QWidget* trailing() const { return m_trailing; }
    QString label() const;

    void setLabel(const QString& label);
    void setRequired(bool required);
    // Replaces the trailing view (deleting the old one); null removes it.
    void setTrailing(QWidget* trailing);
    // The caption row's height as its caption and trailing view need it.
    int captionHeight() const;
    // Makes the caption row at least `height` tall, the caption centred in
    // it: fields side by side line their controls up under captions of
    // which only some have a trailing menu.
    void setCaptionMinimumHeight(int height);

private:
    QLabel* m_star = nullptr;
    QLabel* m_caption = nullptr;
    QWidget* m_captionRow = nullptr;
    QWidget* m_child = nullptr;
    QWidget* m_trailing = nullptr;
};

} // namespace panel
