#pragma once

#include "panel_app/domain/discovery/udp_search_response_entity.h"

#include <QString>

#include <memory>

namespace panel {

// What the designer's discovery tells the transfer screen while it is open
// (an upload's end is the result the screen awaits). The clients reach the
// screen only through here: its controller gives the way to find it
// (setLookup) when it is first made.
class TransferListener {
public:
    using Record = std::shared_ptr<UdpSearchResponseEntity>;

    virtual ~TransferListener() = default;

    static inline const QString noLogicMessage = QStringLiteral("notifyLogic TransferManagementDialogLogic no exist");

    // How the open screen's listener is found (null when none is open).
    static void setLookup(TransferListener* (*lookup)());
    // The open screen's listener, or null (logged).
    static TransferListener* find();
    // Asks the listener to refresh once the current events are handled (at
    // most once a frame); only logs when there is none. Never throws.
    static void notify();

    // A panel was added to the discovery list.
    virtual void addCheckItem() = 0;
    // Whether the panel at `index` must keep its row: ticked, or with an
    // announcement or upload under way.
    virtual bool holds(int index) const = 0;
    // The panel accepted its announcement.
    virtual void uploadFile(const Record& record) = 0;
    // The panel refused its announcement.
    virtual void onUploadRejected(const Record& record) = 0;
    // The panel reported that it stored the file of its upload.
    virtual void onFileReceived(const Record& record) = 0;

protected:
    virtual void refreshSoon() = 0;
};

} // namespace panel
