#include "panel_app/views/components/form/text_input_filter.h"

#include <gtest/gtest.h>

namespace panel::test {
namespace {

struct EditCase {
    const char* name;
    CharacterClass allowed;
    std::optional<qsizetype> maxLength;
    QString before;
    QString after;
    QString expected;
};

TEST(TextInputFilterTest, KeepsWhatIsAllowedOfEachEdit)
{
    const QString long27 = QString(27, u'n');
    const std::vector<EditCase> cases{
        {"pasted letters are dropped, the rest stays", CharacterClasses::digitsAndDots, {}, "", "192.168.a.1", "192.168..1"},
        {"a typed letter changes nothing", CharacterClasses::digitsAndDots, {}, "10.0", "10.0x", "10.0"},
        {"a typed letter in the middle changes nothing", CharacterClasses::digits, {}, "8080", "80a80", "8080"},
        {"typing within the limit", {}, 5, "abcd", "abcde", "abcde"},
        {"typing past the limit is refused", {}, 5, "abcde", "abcdef", "abcde"},
        {"a paste is cut to what fits", {}, 5, "ab", "ab1234", "ab123"},
        {"a paste over a selection counts what it replaces", {}, 5, "abcde", "aXYZe", "aXYZe"},
        {"a text longer than the limit may shrink", {}, 25, long27, long27.left(26), long27.left(26)},
        {"a text longer than the limit may not grow", {}, 25, long27, long27 + u'x', long27},
        {"deleting is always taken", CharacterClasses::digits, 3, "123", "13", "13"},
        {"no class and no limit takes everything", {}, {}, "a", "a\nb c", "a\nb c"},
        {"a surrogate pair is never cut in half", {}, 3, "ab", QStringLiteral("ab\U0001F600"), "ab"},
    };
    for (const EditCase& c : cases) {
        const TextInputFilter filter(c.allowed, c.maxLength);
        EXPECT_EQ(filter.acceptedEdit(c.before, c.after).toStdString(), c.expected.toStdString()) << c.name;
    }
}

TEST(TextInputFilterTest, CursorEndsAfterWhatWasInserted)
{
    const TextInputFilter filter(CharacterClasses::digitsAndDots, {});
    int cursor = 99;
    EXPECT_EQ(filter.acceptedEdit("1.1", "1.a2b.1", &cursor), "1.2.1");
    EXPECT_EQ(cursor, 4); // "1.2.|1": the kept part of the insertion is "2."
}

} // namespace
} // namespace panel::test
