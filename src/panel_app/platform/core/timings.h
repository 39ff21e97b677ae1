#pragma once

#include <chrono>

namespace panel {

using std::chrono::milliseconds;

// Every wait of the program in one place. The defaults are the product's
// timings; tests shorten them without changing behaviour.
struct Timings {
    // Device links
    milliseconds connectPollStep{100};      // a second connect waits for the first in these steps
    milliseconds replyLimit{5000};          // default time limit of a command's reply
    milliseconds replyQuietTcpUdp{150};     // quiet after a chunk that ends a TCP or UDP reply
    milliseconds replyQuietTelnet{250};     // quiet that ends a Telnet reply
    milliseconds telnetPromptPause{100};    // a Telnet console waits on its last line once its output has paused this long
    milliseconds telnetEchoWait{50};        // echo-mode login pause
    milliseconds linkConnectAttempt{15000}; // a client's connection attempt gives up after this
    milliseconds linkSendDefault{10000};    // a send's reply limit when the caller gives none
    milliseconds telnetLoginDefault{10000}; // waitLogin's limit when the caller gives none

    // Discovery and transfer
    milliseconds searchFirstDelay{300};
    milliseconds searchPeriod{3000};
    milliseconds offlineCheckDelay{500};
    milliseconds offlineAge{6000};
    milliseconds acceptTimeout{10000};      // the panel takes an announced file by itself
    milliseconds discoveryStartDelay{100};  // from opening the transfer dialog to the first search's start
    milliseconds addedAddressRepeat{100};   // a typed address is searched again this much later
    milliseconds addedAddressGiveUp{2100};  // and given up when it has not answered by then
    milliseconds transferReportDelay{1000}; // the panel's accept and file statuses follow their cause this much later
    milliseconds panelReloadDelay{100};     // the panel reloads this long after its transfer server has closed
    milliseconds receptionIdleLimit{15000}; // the panel ends a reception that has received nothing for this long
    milliseconds fileStatusWait{5000};      // the designer waits for the panel's file status this long past its reception's allowance
    milliseconds acceptStatusWait{15000};   // and on its answer to an announcement: the panel's accept timeout and 5 s
    milliseconds uploadRefreshPeriod{300};  // the transfer dialog shows an upload's progress this often
    milliseconds addAgainAtOnce{100};       // "Add" comes back after a request that ended at once
    milliseconds addAgainAfterSearch{2200}; // and after one whose search gives its verdict later
    milliseconds upgradeAgain{2000};        // "Upgrade" comes back this long after announcements were sent

    // Panel services
    milliseconds auxiliaryInstallPollStep{1000}; // looks this often whether the auxiliary application is in
    milliseconds auxiliaryInstallLimit{60000};   // and gives up on its installation after this

    // Application
    milliseconds loadingEnd{3000};       // the loading placeholder stays this long after load
    milliseconds configAlertDelay{3000}; // unreadable configuration reported this much later
    milliseconds ipCheckPeriod{10000};
    milliseconds logCheckFirst{30000};
    milliseconds logCheckPeriod{86400000};
    milliseconds windowWarningDelay{1000};
    milliseconds backKeyWindow{2000};
    milliseconds dialogPollStep{100};
    milliseconds dialogPollStepFast{50};
    milliseconds debugTapWindow{3000};      // the taps that unlock the debug tool fall within this
    milliseconds themeNotifyDelay{500};     // listeners hear of a new theme this much later
    milliseconds upgradeConfirmDelay{2000}; // the upgrade question comes this much after the package is found
    milliseconds debugToolTick{1000};       // the debug tool redraws, and its clock moves, this often
    milliseconds resetHideWait{100};        // a reset waits this long after hiding the window
    milliseconds resetShowWait{600};        // and this long before showing it again

    // Device commands of the running panel
    milliseconds recordSecond{1000};       // one second of the delays and intervals kept in configuration records
    milliseconds telnetSendPause{20};      // a Telnet command waits this long after the login
    milliseconds releaseLoginLimit{35000}; // a release waits this long for a pending Telnet login
    milliseconds releaseSendPause{30};     // and this much more once logged in
    milliseconds releaseReplyGrace{50};    // a released press's reply is waited for this long after its send, no longer if none has begun
    milliseconds settleRequery{800};       // a settling device is asked for its state again after this
    milliseconds triggerReopen{10000};     // a trigger's link closed for reading past its budget opens again after this
    milliseconds linkPauseFirst{10000};    // the program's own work leaves a device that refused its connect or login alone this long,
    milliseconds linkPauseMost{300000};    // twice as long after each refusal in a row, at most this long
    milliseconds linkOpenTurn{10};         // a turn opens background links for this much processor time, the rest later; with the ends of those
                                           // of the turn before (as costly), a turn spends about 20 ms on them
    milliseconds iconRenderTurn{100};      // a turn of the event loop renders a page's icons for this much processor time, the rest later

    // Interface
    milliseconds toastShowTime{4000};        // a toast stays this long once it is on screen
    milliseconds toastSlide{300};            // a toast slides in and out in this time (animated)
    milliseconds longPress{500};             // a press held this long is a long press
    milliseconds dialogFlash{150};           // a dialog's border flashes this long at a tap outside it
    milliseconds slideWizardDelay{100};      // a new Slide Layout page's wizard opens this long after the page dialog's Save
    milliseconds repeatUnit{100};            // a held button's repeat interval counts in these
    milliseconds replyPreviewClose{60000};   // a get-only reply's canvas closes by itself after this
    milliseconds editorPageReturn{250};      // a list dialog redraws its table this long after an editor page returns
    milliseconds editorScrollDelay{100};     // an editor scrolls to a new row this long after drawing it
    milliseconds templateImportSettle{1000}; // the device list shows a merged template this long after the merge
    milliseconds pingRunLimit{10000};        // a reachability check is stopped after this
    milliseconds guideAnimation{300};        // the guide's highlight, card and fade move in this time (animated)
    milliseconds guideCleanupDelay{350};     // the tour's clean-up after Close or Back runs this much after the press
    milliseconds guideTargetLimit{2000};     // the tour closes when the next step's part is not shown by then
    milliseconds guideTargetPollStep{25};    // the guide looks this often for its step's part and where it lies

    // Usage guide tour: each hook waits this long after an action that
    // opens something, so its part is shown before the next card is. All
    // stay below the clean-up delay of Close and Back.
    milliseconds tourCreateDialogWait{150}; // after opening the create dialog
    milliseconds tourOpenWait{100};         // after opening a dialog page, a dialog or a button editor
    milliseconds tourCreatedWait{300};      // after creating the demo configuration
    milliseconds tourAddPanelWait{180};     // after sliding the add panel in
    milliseconds tourReopenWait{200};       // after reopening the add panel or the page dialog on the way back

    // Factor on every animation's duration; 0 makes animations end at once.
    double animationScale{1.0};

    static const Timings& current();
    // Replaces the timings for the rest of the process (tests).
    static void set(const Timings& timings);
};

} // namespace panel
