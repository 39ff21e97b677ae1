#pragma once

#include <QCoroTask>
#include <QString>

namespace panel {

// The call of the "orvane/install_plugin" channel.
class InstallPlugin {
public:
    InstallPlugin() = delete;

    // Installs the package file at `filePath`; an empty path installs the
    // auxiliary application named by `appId`. The answer is a text for the
    // log. Throws NativeChannelError or NativeAnswerTypeError.
    static QCoro::Task<QString> installApk(QString filePath, QString appId);
};

} // namespace panel
