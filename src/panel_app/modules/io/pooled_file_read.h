#pragma once

#include "panel_app/modules/io/regular_file_read.h"

#include <QCoroTask>
#include <QString>

namespace panel {

// RegularFileRead::of on a thread of Qt's global pool: a large file, or a
// slow disk, never holds the window's thread. The task resumes on the thread
// that awaits it, in its event loop; nothing else of the program runs on the
// pool, and the read touches no object of the program.
QCoro::Task<RegularFileRead> pooledFileRead(QString path, qint64 maxBytes);

} // namespace panel
