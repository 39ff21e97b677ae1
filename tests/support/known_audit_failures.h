#pragma once

#include "support/screen_audit.h"

#include <QList>
#include <QString>

#include <optional>

namespace panel::test {

// The failures of the screen audit that are known and still to mend, one a
// line as tests/support/screen_audit_known_failures.txt lists them:
//   screen | widget | text | what is wrong
// with "*" for any screen or text. A line holds for a failure of the same
// kind (the first word of what is wrong) and, where the audit measured it,
// for the value the line names or a better one: a contrast listed at
// 3.19 : 1 holds for 3.19 : 1 and above, a cut listed as needing 12 px more
// holds for 12 px or less. A line naming no value holds only for a failure
// that has none.
class KnownAuditFailures {
public:
    // The lines of `text`; blank lines and those starting with "#" are skipped.
    static KnownAuditFailures parse(const QString& text);
    // The list in tests/support, read once.
    static const KnownAuditFailures& listed();

    bool holds(const AuditFailure& failure) const;

private:
    // What the audit measured of a failure, with the direction that is better.
    struct Measure {
        enum class Kind { ratio, missingPixels };
        Kind kind;
        double value;
        bool noWorseThan(const Measure& listed) const;
    };
    static std::optional<Measure> measureOf(const QString& problem);

    struct Entry {
        QString screen;
        QString object;
        QString text;
        QString kind;
        std::optional<Measure> measure;
    };
    QList<Entry> m_entries;
};

} // namespace panel::test
