#pragma once

#include <QWidget>

namespace panel::detail {

// The debug tool's first panel: the column of service actions. Whether a
// button is enabled is decided when the panel is built.
class DebugToolBox : public QWidget {
    Q_OBJECT
public:
    explicit DebugToolBox(QWidget* parent = nullptr);

    static inline const QString cleanQuestion = QStringLiteral("Are you sure you want to clean all the logs?");
    static inline const QString resetQuestion = QStringLiteral("Are you sure you want to reset this software?");
};

} // namespace panel::detail
