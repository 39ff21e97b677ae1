#include "support/known_audit_failures.h"
#include "support/source_folders.h"

#include <QFile>
#include <QRegularExpression>

namespace panel::test {

namespace {

const QString any = QStringLiteral("*");

// The kind of a problem: its first word ("contrast", "cut", "line", "light", ...).
QString kindOf(const QString& problem)
{
    return problem.section(QLatin1Char(' '), 0, 0);
}

} // namespace

bool KnownAuditFailures::Measure::noWorseThan(const Measure& listed) const
{
    if (kind != listed.kind)
        return false;
    // The values compared are both as the audit prints them (two decimals
    // for a ratio, whole pixels): equal prints are the same measure.
    constexpr double printed = 1e-9;
    return kind == Kind::ratio ? value >= listed.value - printed : value <= listed.value + printed;
}

std::optional<KnownAuditFailures::Measure> KnownAuditFailures::measureOf(const QString& problem)
{
    // "contrast 3.19 : 1 (#919191 on #424242), needs 4.5 : 1": the first
    // ratio is the one measured; higher is better.
    static const QRegularExpression ratio(QStringLiteral("(\\d+(?:\\.\\d+)?) : 1"));
    // "text cut at the right: needs 120 px, has 100", "line cut at the
    // bottom: a 17 px line in 12 px": the pixels missing; fewer is better.
    static const QRegularExpression needs(QStringLiteral("needs (\\d+) px, has (\\d+)"));
    static const QRegularExpression line(QStringLiteral("a (\\d+) px line in (?:a )?(\\d+) px"));
    // "cut by the window: 80 × 20 of 100 × 20 px shown": the pixels not shown.
    static const QRegularExpression shown(QStringLiteral("(\\d+) × (\\d+) of (\\d+) × (\\d+) px shown"));
    if (const QRegularExpressionMatch m = ratio.match(problem); m.hasMatch())
        return Measure{Measure::Kind::ratio, m.captured(1).toDouble()};
    for (const QRegularExpression* shortfall : {&needs, &line}) {
        if (const QRegularExpressionMatch m = shortfall->match(problem); m.hasMatch())
            return Measure{Measure::Kind::missingPixels, m.captured(1).toDouble() - m.captured(2).toDouble()};
    }
    if (const QRegularExpressionMatch m = shown.match(problem); m.hasMatch()) {
        const double whole = m.captured(3).toDouble() * m.captured(4).toDouble();
        return Measure{Measure::Kind::missingPixels, whole - m.captured(1).toDouble() * m.captured(2).toDouble()};
    }
    return std::nullopt;
}

KnownAuditFailures KnownAuditFailures::parse(const QString& text)
{
    KnownAuditFailures known;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QStringLiteral(" | "));
        if (fields.size() < 4)
            continue;
        const QString problem = fields.mid(3).join(QStringLiteral(" | "));
        known.m_entries << Entry{fields.at(0), fields.at(1), fields.at(2), kindOf(problem), measureOf(problem)};
    }
    return known;
}

const KnownAuditFailures& KnownAuditFailures::listed()
{
    static const KnownAuditFailures known = [] {
        QFile file(testSupportDir() + QStringLiteral("/screen_audit_known_failures.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return KnownAuditFailures();
        return parse(QString::fromUtf8(file.readAll()));
    }();
    return known;
}

bool KnownAuditFailures::holds(const AuditFailure& failure) const
{
    const QString kind = kindOf(failure.problem);
    const std::optional<Measure> measured = measureOf(failure.problem);
    for (const Entry& entry : m_entries) {
        if ((entry.screen != any && entry.screen != failure.screen) || entry.object != failure.object
            || (entry.text != any && entry.text != failure.text) || entry.kind != kind)
            continue;
        if (entry.measure ? measured && measured->noWorseThan(*entry.measure) : !measured)
            return true;
    }
    return false;
}

} // namespace panel::test
