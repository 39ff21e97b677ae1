#pragma once

#include <QList>
#include <QTextDocument>
#include <QTextFormat>
#include <QWidget>

#include <memory>

namespace panel {

// A text of a guide card: wraps to its width (or keeps one line), draws the
// card's black shadow under its glyphs and the wavy underline of the
// underlined spans. Its document is built by GuideText and never parsed from
// markup, so any text shows as written.
class GuideTextView : public QWidget {
    Q_OBJECT
public:
    // Takes the document; `wrap` false keeps it on one line at its natural width.
    GuideTextView(std::unique_ptr<QTextDocument> document, bool wrap, QWidget* parent = nullptr);
    ~GuideTextView() override;

    // The text as shown, without its formats and inline icons.
    QString text() const;
    const QTextDocument& document() const { return *m_document; }

    // Sets every glyph's size (the inline icons keep theirs).
    void setTextPixelSize(int size);

    // Whether the view's height holds its shadow's reach below the glyphs;
    // a line with another line right under it needs no room for it.
    void setShadowRoom(bool room);

    bool hasHeightForWidth() const override { return m_wrap; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // How far the shadow reaches below the glyphs; the view's height holds it.
    static constexpr int shadowReach = 2;

    // The property that marks a fragment for the wavy underline.
    static constexpr int underlineProperty = QTextFormat::UserProperty + 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintUnderlines(QPainter& painter) const;
    // Lays the text out `width` wide (none: on one line).
    void layOut(qreal width) const;

    std::unique_ptr<QTextDocument> m_document;
    std::unique_ptr<QTextDocument> m_shadow;
    bool m_wrap;
    bool m_shadowRoom = true;
    // Where blanks were made line breaks for the present width.
    mutable QList<int> m_breaks;
};

} // namespace panel
