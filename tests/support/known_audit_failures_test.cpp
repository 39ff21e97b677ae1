// Checks of the list of the audit's known failures: a line holds for the
// failure it names, measured no worse than it was listed.
#include "support/known_audit_failures.h"

#include <gtest/gtest.h>

namespace panel::test {
namespace {

// The first line splits into four fields at its bars, as an entry does, so only its leading "#"
// keeps it out. The last entry names no measure.
const QString listed = QStringLiteral("# a comment | with | bars | in it\n"
                                      "\n"
                                      "* | dropdown-child | * | contrast 3.19 : 1, #919191 on #424242\n"
                                      "designer/transfer | dialog-add | Add | contrast 4.20 : 1, #57b994 on #424242\n"
                                      "* | tour-card | * | line cut at the bottom: needs 40 px, has 30\n"
                                      "* | page-tabs | * | cut by the window: 80 × 20 of 100 × 20 px shown\n"
                                      "* | probe | * | covered at its centre by barrier\n");

TEST(KnownAuditFailures, ALineHoldsForItsMeasureOrABetterOne)
{
    struct Case {
        const char* name;
        AuditFailure failure;
        bool known;
    };
    // Some problems hold "×", which isn't ASCII, so the texts must be read as UTF-8 for the
    // patterns to match.
    const auto failure = [](const char* screen, const char* object, const char* text, const char* problem) {
        return AuditFailure{QString::fromUtf8(screen), QString::fromUtf8(object), QString::fromUtf8(text), QString::fromUtf8(problem)};
    };
    // Contrasts: 3.19 and 3.80 pass the listed 3.19, 3.18 does not; the "4.5 : 1" behind is
    // ignored, since the first ratio counts. Cuts compare missing pixels, whatever the wording: 30
    // in 20 lacks 10, as the listed 40 − 30 does, while 41 − 30 lacks 11. For the window the
    // listed hidden area is 2000 − 1600 = 400; 90 × 20 hides 200 and 70 × 20 hides 600. The
    // "covered" texts have no measure, so only their first word must agree and "nothing" matches
    // "barrier".
    const Case cases[] = {
        {"the listed contrast", failure("designer/devices", "dropdown-child", "Projector", "contrast 3.19 : 1 (#919191 on #424242), needs 4.5 : 1"),
            true},
        {"a better contrast", failure("designer/devices", "dropdown-child", "Projector", "contrast 3.80 : 1 (#a0a0a0 on #424242), needs 4.5 : 1"),
            true},
        {"a worse contrast", failure("designer/devices", "dropdown-child", "Projector", "contrast 3.18 : 1 (#909090 on #424242), needs 4.5 : 1"),
            false},
        {"another widget", failure("designer/devices", "dropdown-error", "Projector", "contrast 3.19 : 1 (#919191 on #424242), needs 4.5 : 1"),
            false},
        {"its own screen and text", failure("designer/transfer", "dialog-add", "Add", "contrast 4.20 : 1 (#57b994 on #424242), needs 4.5 : 1"), true},
        {"another screen", failure("designer/devices", "dialog-add", "Add", "contrast 4.20 : 1 (#57b994 on #424242), needs 4.5 : 1"), false},
        {"another kind", failure("designer/transfer", "dialog-add", "Add", "text cut at the right: needs 50 px, has 49"), false},
        {"a cut as deep", failure("designer/tour", "tour-card", "Next", "line cut at the bottom: a 30 px line in 20 px"), true},
        {"a deeper cut", failure("designer/tour", "tour-card", "Next", "line cut at the bottom: needs 41 px, has 30"), false},
        {"less hidden", failure("panel/home", "page-tabs", "Main", "cut by the window: 90 × 20 of 100 × 20 px shown"), true},
        {"more hidden", failure("panel/home", "page-tabs", "Main", "cut by the window: 70 × 20 of 100 × 20 px shown"), false},
        {"nothing measured", failure("designer/alert", "probe", "OK", "covered at its centre by nothing"), true},
    };
    const KnownAuditFailures known = KnownAuditFailures::parse(listed);
    // Expected, not asserted, so one wrong case doesn't hide the others.
    for (const Case& c : cases)
        EXPECT_EQ(known.holds(c.failure), c.known) << c.name;
}

TEST(KnownAuditFailures, ALineWithoutTheMeasureHoldsNoMeasuredFailure)
{
    // None of the measuring patterns matches here, so the entry is stored with its kind,
    // "contrast", and no measure.
    const KnownAuditFailures known = KnownAuditFailures::parse(QStringLiteral("* | probe | * | contrast too low\n"));
    EXPECT_TRUE(known.holds({QStringLiteral("s"), QStringLiteral("probe"), QStringLiteral("t"), QStringLiteral("contrast too low")}));
    // Same widget and kind, but 1.20 has nothing listed to compare with; were it held, a vague
    // line would hide a contrast however poor.
    EXPECT_FALSE(known.holds({QStringLiteral("s"), QStringLiteral("probe"), QStringLiteral("t"),
        QStringLiteral("contrast 1.20 : 1 (#444444 on #424242), needs 4.5 : 1")}));
}

} // namespace
} // namespace panel::test
