#pragma once

#include <QList>
#include <QMargins>
#include <QWidget>

namespace panel::detail {

struct DialogContentOptions {
    QList<QWidget*> children;
    qreal width = 0;
    QMargins padding;
};

// The body of an editor: its rows in a column of a fixed width, aligned to
// the start, inside the given padding. It takes ownership of the rows.
class DialogContent : public QWidget {
    Q_OBJECT
public:
    explicit DialogContent(DialogContentOptions options, QWidget* parent = nullptr);
};

} // namespace panel::detail
