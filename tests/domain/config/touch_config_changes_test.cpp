/*
 * Checks when a configuration tells its listeners about an edit. Edits go through the
 * configuration's own methods, and the callback that does the work returns whether it changed
 * something; that result decides whether listeners are called. The table-driven test runs one edit
 * per case on a fresh two-page configuration, and a separate test covers the lifetime of listeners
 * and what a copy takes along.
 */
#include "panel_app/domain/config/touch_config.h"

#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace panel {
namespace {

std::shared_ptr<TouchPage> namedPage(const QString& name)
{
    return std::make_shared<TouchPage>(TouchPage::Options{.friendlyName = name});
}

using Pages = QList<std::shared_ptr<TouchPage>>;

// One edit of a configuration of the pages "A" and "B", and whether it
// reaches the listeners.
struct ChangeCase {
    std::string name;
    std::function<void(TouchConfig& config)> edit;
    bool heard = false;
    QString firstTitle; // the first page's title afterwards
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of ChangeCase.
void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class TouchConfigChangesTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(TouchConfigChangesTest, AnEditThroughTheConfigurationIsHeardOnlyWhenItChangedSomething)
{
    TouchConfig config(TouchConfig::Options{.pages = {namedPage(QStringLiteral("A")), namedPage(QStringLiteral("B"))}});
    int heard = 0;
    // The handle is kept in a variable because listening ends when it is dropped. It is declared
    // after the counter, so it is destroyed before the counter its callback refers to.
    const ChangeNotifier::Handle listening = config.listen([&] { ++heard; });

    GetParam().edit(config);

    // Compares with exactly 1, so an edit that notified twice would fail as well as one that
    // stayed silent.
    EXPECT_EQ(heard, GetParam().heard ? 1 : 0);
    EXPECT_EQ(config.pages.first()->friendlyName, GetParam().firstTitle);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchConfigChangesTest,
    testing::Values(
        ChangeCase{
            .name = "appendPage",
            .edit = [](TouchConfig& config) { config.appendPage(namedPage(QStringLiteral("C"))); },
            .heard = true,
            .firstTitle = QStringLiteral("A"),
        },
        ChangeCase{
            .name = "editPagesThatMoves",
            .edit =
                [](TouchConfig& config) {
                    // Moving index 1 to index 0 turns A, B into B, A, hence the expected first
                    // title "B".
                    config.editPages([](Pages& pages) {
                        pages.move(1, 0);
                        return true;
                    });
                },
            .heard = true,
            .firstTitle = QStringLiteral("B"),
        },
        ChangeCase{
            .name = "editPagesThatChangesNothing",
            .edit = [](TouchConfig& config) { config.editPages([](Pages&) { return false; }); },
            .heard = false,
            .firstTitle = QStringLiteral("A"),
        },
        ChangeCase{
            .name = "editPageOfItsOwn",
            .edit =
                [](TouchConfig& config) {
                    config.editPage(config.pages.first(), [](TouchPage& page) {
                        page.friendlyName = QStringLiteral("Renamed");
                        return true;
                    });
                },
            .heard = true,
            .firstTitle = QStringLiteral("Renamed"),
        },
        ChangeCase{
            .name = "editPageOfAnotherConfiguration",
            .edit =
                [](TouchConfig& config) {
                    // The callback claims a change, so the false result and the silent listener
                    // can come only from the page not belonging to this configuration.
                    const bool ran = config.editPage(namedPage(QStringLiteral("X")), [](TouchPage&) { return true; });
                    EXPECT_FALSE(ran);
                },
            .heard = false,
            .firstTitle = QStringLiteral("A"),
        }),
    [](const testing::TestParamInfo<ChangeCase>& caseInfo) { return caseInfo.param.name; });

TEST(TouchConfigListenersTest, ADroppedHandleHearsNoMoreAndACopyHasNoListeners)
{
    TouchConfig config(TouchConfig::Options{.pages = {namedPage(QStringLiteral("A"))}});
    int first = 0;
    int second = 0;
    ChangeNotifier::Handle firstHandle = config.listen([&] { ++first; });
    const ChangeNotifier::Handle secondHandle = config.listen([&] { ++second; });
    const Json stored = config.toJson();

    config.appendPage(namedPage(QStringLiteral("B")));
    // Dropped between two edits: the first listener hears the page "B" and stops at 1, while the
    // second also hears "C" and reaches 2.
    firstHandle.reset();
    config.appendPage(namedPage(QStringLiteral("C")));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);

    const std::shared_ptr<TouchConfig> copy = config.copy();
    // Edits the copy alone. The second listener's handle is still alive, so a count above 2 would
    // mean the copy had taken over the listeners.
    copy->appendPage(namedPage(QStringLiteral("D")));
    EXPECT_EQ(second, 2);

    // Listening leaves the stored form as it was.
    config.editPages([](Pages& pages) {
        // Cuts the pages back to "A", the single page there was when the stored form was taken, so
        // that the two can be compared.
        pages.resize(1);
        return true;
    });
    EXPECT_EQ(config.toJson(), stored);
}

} // namespace
} // namespace panel
