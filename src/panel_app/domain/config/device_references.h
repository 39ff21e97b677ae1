#pragma once

#include "panel_app/domain/value/command_format.h"

#include <QString>

namespace panel {

class TouchConfig;

// What the buttons of a configuration hold of one device, changed when the
// device goes or changes its command format.
namespace DeviceReferences {

// The device is gone: get-only, set & get and sink buttons that name it name
// none; a set-only button's rows that name it name none and keep their
// commands. Press rows, source and all-in-one buttons and triggers keep
// what they have.
void forget(TouchConfig& config, const QString& deviceUuid);

// The device now reads its commands in `format`: the commands that buttons
// send to it are rewritten (a set-only button's rows that name it; every
// command of a get-only button that names it; the query, the set commands
// and the expected replies of a set & get button that names it). Press and
// release commands, sink buttons and triggers keep their text.
void convertCommands(TouchConfig& config, const QString& deviceUuid, CommandFormat format);

} // namespace DeviceReferences

} // namespace panel
