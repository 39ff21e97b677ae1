/*
 * Tests the two edits of a page list, moving and deleting, on plain lists without any window.
 * Pages are written as letters, so pagesNamed() turns "ABC" into three pages and namesOf() turns a
 * list back into a string to compare. The parameterized cases carry the expected order or the page
 * to show next, and the deletion cases also read the log, which is why their fixture derives from
 * LoggingTest.
 */
#include "panel_app/views/home/page_list_editing.h"

#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/config/touch_tab.h"

#include "app/app_test_helpers.h"
#include "views/home/logging_test_fixture.h"

#include <gmock/gmock.h>

namespace panel {
namespace {

using test::findLogged;

// Pages named "A", "B", "C" … with tabs of the same names.
QList<std::shared_ptr<TouchPage>> pagesNamed(const QString& names)
{
    QList<std::shared_ptr<TouchPage>> pages;
    for (const QChar name : names) {
        pages << std::make_shared<TouchPage>(TouchPage::Options{
            .friendlyName = name,
            .tab = std::make_shared<TouchTab>(TouchTab{.name = name}),
        });
    }
    return pages;
}

QString namesOf(const QList<std::shared_ptr<TouchPage>>& pages)
{
    QString names;
    for (const auto& page : pages)
        names += page->friendlyName;
    return names;
}

// Returns the very page object held in the list, or null when no page has that name, so results
// can be compared by pointer.
std::shared_ptr<TouchPage> named(const QList<std::shared_ptr<TouchPage>>& pages, QChar name)
{
    for (const auto& page : pages) {
        if (page->friendlyName == name)
            return page;
    }
    return nullptr;
}

struct MoveCase {
    qsizetype from;
    qsizetype to;
    bool moved;
    const char* after;
};

// PrintToStringParamName builds the test's name from this text, and GoogleTest allows no minus
// sign there: from -1 to 0 reads "FromMinus1To0".
void PrintTo(const MoveCase& c, std::ostream* os)
{
    const auto number = [](qsizetype n) { return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n); };
    *os << "From" << number(c.from) << "To" << number(c.to);
}

class PageOrderTest : public testing::TestWithParam<MoveCase> {};

TEST_P(PageOrderTest, MovesThePageIntoTheShortenedList)
{
    const MoveCase& c = GetParam();
    auto pages = pagesNamed(QStringLiteral("ABC"));
    EXPECT_EQ(movePage(pages, c.from, c.to), c.moved);
    EXPECT_EQ(namesOf(pages), QString::fromUtf8(c.after));
}

// The target counts in the list without the moved page: for 0 to 2, taking out A leaves BC, and A
// goes in at 2, giving BCA. A target beyond the end, 9, appends. Moving a page to its own place
// still reports true, while a source outside the list reports false and changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, PageOrderTest,
    testing::Values(MoveCase{0, 2, true, "BCA"}, MoveCase{2, 0, true, "CAB"}, MoveCase{1, 1, true, "ABC"}, MoveCase{0, 1, true, "BAC"},
        MoveCase{0, 9, true, "BCA"}, MoveCase{3, 0, false, "ABC"}, MoveCase{-1, 0, false, "ABC"}),
    testing::PrintToStringParamName());

struct PageDeleteCase {
    const char* pages;
    char shown; // 0: no page shown
    char deleted;
    char shownAfter; // 0: none
};

void PrintTo(const PageDeleteCase& c, std::ostream* os)
{
    *os << QStringLiteral("%1Shown%2Deleted%3")
               .arg(QString::fromLatin1(c.pages), c.shown ? QString(QLatin1Char(c.shown)) : QStringLiteral("None"), QString(QLatin1Char(c.deleted)))
               .toStdString();
}

class PageDeleteTest : public test::LoggingTest, public testing::WithParamInterface<PageDeleteCase> {};

TEST_P(PageDeleteTest, SelectsThePageToShow)
{
    const PageDeleteCase& c = GetParam();
    auto pages = pagesNamed(QString::fromUtf8(c.pages));
    // Looked up before the deletion, as named() could no longer find the page afterwards.
    const auto page = named(pages, QLatin1Char(c.deleted));
    const auto shown = c.shown ? named(pages, QLatin1Char(c.shown)) : nullptr;

    const PageDeletion result = deletePage(pages, page, shown);

    EXPECT_TRUE(result.deleted);
    EXPECT_FALSE(pages.contains(page));
    // The expected page is looked up in the shortened list, so it must be one that remains.
    EXPECT_EQ(result.pageToShow, c.shownAfter ? named(pages, QLatin1Char(c.shownAfter)) : nullptr);
    const auto line = findLogged(QStringLiteral(") was deleted."), LogLevel::info);
    ASSERT_TRUE(line);
    EXPECT_THAT(line->lines.join(QLatin1Char('\n')).toStdString(),
        testing::ContainsRegex(QStringLiteral("The page `%1`\\(#[0-9]+\\) was deleted\\.").arg(QLatin1Char(c.deleted)).toStdString()));
}

INSTANTIATE_TEST_SUITE_P(Cases, PageDeleteTest,
    testing::Values(PageDeleteCase{"ABC", 'B', 'B', 'C'}, // the page that took its place
        PageDeleteCase{"ABC", 'C', 'C', 'B'},             // the new last page
        PageDeleteCase{"ABC", 'A', 'B', 'A'},             // another page: the shown one stays
        PageDeleteCase{"ABC", 0, 'B', 'A'},               // none shown: the first page
        PageDeleteCase{"A", 'A', 'A', 0}),                // the only page: none
    testing::PrintToStringParamName());

TEST(PageDelete, APageNotInTheListChangesNothing)
{
    auto pages = pagesNamed(QStringLiteral("AB"));
    // Comes from a list of its own, so no entry of `pages` is the same object.
    const auto stranger = pagesNamed(QStringLiteral("X")).first();
    const PageDeletion result = deletePage(pages, stranger, pages[1]);
    EXPECT_FALSE(result.deleted);
    // The page shown before stays the one to show.
    EXPECT_EQ(result.pageToShow, pages[1]);
    EXPECT_EQ(namesOf(pages), QStringLiteral("AB"));
}

} // namespace
} // namespace panel
