#pragma once

#include <QString>

#include <optional>

namespace panel {

// Copies a file over another one as a whole: the bytes go to a temporary
// file beside the target, which then replaces it. An existing target is
// replaced (QFile::copy refuses to), a link at the target's place too (its
// target is not written), and a failed copy leaves the target as it was and
// no partial file behind.
struct FileCopy {
    // None on success, else what went wrong.
    static std::optional<QString> replace(const QString& source, const QString& target);
};

} // namespace panel
