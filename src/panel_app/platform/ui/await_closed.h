#pragma once

#include "panel_app/platform/core/timings.h"
#include "panel_app/platform/ui/overlay_handle.h"

#include <QCoroTask>

#include <chrono>

namespace panel {

// Waits until the entry has closed, looking every `step`: how a question
// that must return a value waits for its dialog's answer.
QCoro::Task<> awaitClosed(OverlayHandle entry, std::chrono::milliseconds step = Timings::current().dialogPollStep);

} // namespace panel
