#pragma once

#include "panel_app/app/panel_app_export.h"

#include <QApplication>

namespace panel {

// The application object of both roles. An exception that escapes an event
// handler, or that nothing catches at all, goes to the error handler.
class PANEL_APP_EXPORT GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace panel
