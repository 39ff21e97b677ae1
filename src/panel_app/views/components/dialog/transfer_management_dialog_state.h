#pragma once

#include "panel_app/views/components/form/text_controller.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace panel {

// What the transfer dialog shows and edits; one per opening of the dialog.
struct TransferManagementDialogState {
    // Column titles with their widths; none takes the width that remains.
    QList<QPair<QString, std::optional<int>>> tableHeaders{
        {QStringLiteral("Check"), 90},
        {QStringLiteral("IP Address"), 140},
        {QStringLiteral("Device Name"), 200},
        {QStringLiteral("Version"), 120},
        {QStringLiteral("File Name"), std::nullopt},
        {QStringLiteral("Status"), 120},
    };
    bool addBtnStatus = true;
    bool submitBtnStatus = false;
    TextController addressController;
    // The full path of the chosen configuration file.
    TextController filePathController;
    // One tick per listed panel, in the order of the discovery list.
    QList<bool> checkList;
};

} // namespace panel
