/*
 * Checks the input filter as a plain function, without a widget. It is given the whole text before
 * and after an edit and returns the text the field should take, or nothing when the edit is
 * refused as a whole. One test runs a table of edits, the other checks the cursor position that
 * comes with an accepted edit.
 */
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
    // None: the edit changes nothing, the selection it would replace included.
    std::optional<QString> expected;
};

TEST(TextInputFilterTest, KeepsWhatIsAllowedOfEachEdit)
{
    const QString long27 = QString(27, u'n');
    // An empty `allowed` takes every character and an empty `maxLength` sets no limit. With a
    // limit of 5, "ab" pasted to "ab1234" has room for three of the four new characters and gives
    // "ab123".
    const std::vector<EditCase> cases{
        {"pasted letters are dropped, the rest stays", CharacterClasses::digitsAndDots, {}, "", "192.168.a.1", "192.168..1"},
        {"a typed letter changes nothing", CharacterClasses::digitsAndDots, {}, "10.0", "10.0x", std::nullopt},
        {"a typed letter in the middle changes nothing", CharacterClasses::digits, {}, "8080", "80a80", std::nullopt},
        {"typing within the limit", {}, 5, "abcd", "abcde", "abcde"},
        {"typing past the limit is refused", {}, 5, "abcde", "abcdef", std::nullopt},
        {"a paste is cut to what fits", {}, 5, "ab", "ab1234", "ab123"},
        {"a paste over a selection counts what it replaces", {}, 5, "abcde", "aXYZe", "aXYZe"},
        {"a text longer than the limit may shrink", {}, 25, long27, long27.left(26), long27.left(26)},
        {"a text longer than the limit may not grow", {}, 25, long27, long27 + u'x', std::nullopt},
        {"deleting is always taken", CharacterClasses::digits, 3, "123", "13", "13"},
        {"no class and no limit takes everything", {}, {}, "a", "a\nb c", "a\nb c"},
        {"a refused letter over a selection keeps it", CharacterClasses::digitsAndDots, {}, "10.0.0.1", "X", std::nullopt},
        {"a refused paste over a selection keeps it", CharacterClasses::digits, {}, "8080", "8abc", std::nullopt},
        {"a surrogate pair is never cut in half", {}, 3, "ab", QStringLiteral("ab\U0001F600"), std::nullopt},
    };
    for (const EditCase& c : cases) {
        // The filter keeps no text of its own between cases; a new one is made because class and
        // limit are fixed when it is built.
        const TextInputFilter filter(c.allowed, c.maxLength);
        EXPECT_EQ(filter.acceptedEdit(c.before, c.after), c.expected) << c.name;
    }
}

TEST(TextInputFilterTest, CursorEndsAfterWhatWasInserted)
{
    const TextInputFilter filter(CharacterClasses::digitsAndDots, {});
    // 99 lies outside the result, so the check passes only if the filter writes the position.
    int cursor = 99;
    EXPECT_EQ(filter.acceptedEdit("1.1", "1.a2b.1", &cursor), "1.2.1");
    EXPECT_EQ(cursor, 4); // "1.2.|1": the kept part of the insertion is "2."
}

} // namespace
} // namespace panel::test
