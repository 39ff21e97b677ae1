// Configurations at the reading limits load and their page views build;
// one entry past a limit is refused, naming the key.
#include "panel_app/domain/config/config_limits.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/json/json_object_reader.h"
#include "panel_app/domain/svg_touch_icon.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/platform/ui/carousel.h"
#include "panel_app/views/components/touch/ui_matrix_layout.h"
#include "panel_app/views/components/touch/ui_touch_button.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "panel_app/views/components/touch/ui_touch_matrix_button.h"
#include "touch_test_helpers.h"

#include <gmock/gmock.h>

#include <functional>

namespace panel::test {
namespace {

using testing::HasSubstr;

// A page with just its names and, unless one is given, an empty layout. The limit cases take it as
// a valid base and enlarge a single part.
Json page(Json layout = Json::object())
{
    return {{"friendlyName", "Room"}, {"tab", {{"name", "Room"}}}, {"layout", std::move(layout)}};
}

Json gridElement(int i)
{
    // Cells of 26 x 38 in rows of 32 across the page area.
    const double left = 2.0 + (i % 32) * 28.0;
    // The integer division gives the row and the remainder above gives the column. Element 33 is
    // column 1 of row 1: left 30, top 140, right 56, bottom 178. Steps of 28 and 40 leave gaps of
    // 2, so no two cells overlap, and the last column ends at 896.
    const double top = 100.0 + (i / 32) * 40.0;
    return {{"position", {left, top, left + 26.0, top + 38.0}}, {"shape", "entire"},
        {"button", {{"type", "setOnly"}, {"name", "B" + std::to_string(i)}, {"commands", {"X"}}, {"devices", {nullptr}}, {"delayTimes", {0}}}}};
}

Json gridLayout(qsizetype elements)
{
    // Starts as an array, so the value is a list even when no element is added.
    Json list = Json::array();
    for (int i = 0; i < elements; ++i)
        list.push_back(gridElement(i));
    return {{"elements", std::move(list)}, {"type", "normal"}};
}

Json matrixLayout(qsizetype elements)
{
    // Rounds down, and the sinks take the rest: 5 elements make 2 sources and 3 sinks, so the two
    // counts always add up to the total.
    const qsizetype sources = elements / 2;
    Json list = Json::array();
    for (qsizetype i = 0; i < elements; ++i) {
        const bool source = i < sources;
        // The number runs on from the sources into the sinks, as in s0, s1, k2, k3, k4, so every
        // id is used once.
        const std::string id = (source ? "s" : "k") + std::to_string(i);
        // All sources come before all sinks, in keeping with the stored source count, which marks
        // where the sinks begin.
        list.push_back({{"position", {0.0, 0.0, 1.0, 1.0}}, {"button", {{"type", source ? "source" : "sink"}, {"name", id}, {"id", id}}}});
    }
    return {{"elements", std::move(list)}, {"type", "matrix"}, {"sourceButtonCount", sources}, {"sinkButtonCount", elements - sources}};
}

Json withPages(Json pages)
{
    return {{"fileVersion", 3}, {"pages", std::move(pages)}};
}

// Builds a map of minimal entries, each stored under the uuid it also carries inside. The keys
// have to differ, or a later entry would replace an earlier one and the map would hold fewer than
// `count`. With a count of 1 the entry is "id-0", the name that the cases below put into their
// expected keys.
Json keyed(const char* map, qsizetype count)
{
    Json entries = Json::object();
    for (qsizetype i = 0; i < count; ++i) {
        const std::string uuid = "id-" + std::to_string(i);
        entries[uuid] = {{"uuid", uuid}};
    }
    return {{"fileVersion", 3}, {map, std::move(entries)}};
}

class ConfigLimitsTest : public TouchViewTest {
protected:
    // Writes the configuration as a pack and loads it as the designer and
    // the panel do.
    std::shared_ptr<TouchConfig> load(const Json& config)
    {
        const QString path = tempPath(QStringLiteral("limits.orvane"));
        panel::detail::Pack::pack(JsonText::dump(config), path);
        return *runTask(ConfigIO::loadAsInstance({.filepath = path}));
    }
    // Turns the outcome of a load into text, so that one comparison covers both results: the
    // message of a JsonReadError, or a fixed word when the load went through. Other exceptions are
    // not caught and fail the test.
    std::string loadError(const Json& config)
    {
        try {
            load(config);
        } catch (const JsonReadError& e) {
            return e.what();
        }
        return "(loaded)";
    }
};

TEST_F(ConfigLimitsTest, APackAtEachLimitLoadsAndOnePastItIsRefusedNamingTheKey)
{
    // `config` builds a configuration in which the measured part has exactly the given size, and
    // `key` is the quoted path that the refusal has to contain. Each path starts at the root of
    // the file and numbers the list entries on the way.
    struct Case {
        const char* what;
        qsizetype limit;
        std::function<Json(qsizetype)> config;
        const char* key;
    };
    const QList<Case> cases{
        {"pages", ConfigLimits::maxPages, [](qsizetype n) { return withPages(Json(static_cast<std::size_t>(n), page())); }, "\"pages\""},
        {"elements of a page", ConfigLimits::maxElementsPerPage, [](qsizetype n) { return withPages({page(gridLayout(n))}); },
            "\"pages[0].layout.elements\""},
        {"devices", ConfigLimits::maxDevices, [](qsizetype n) { return keyed("devices", n); }, "\"devices\""},
        {"triggers", ConfigLimits::maxTriggers, [](qsizetype n) { return keyed("triggers", n); }, "\"triggers\""},
        {"commands of a button", ConfigLimits::maxCommandsPerButton,
            [](qsizetype n) {
                Json layout = gridLayout(1);
                // Only the commands grow; the button's devices and delay times keep their single
                // entry, and the file still has to load at the limit.
                layout["elements"][0]["button"]["commands"] = Json(static_cast<std::size_t>(n), "X");
                return withPages({page(layout)});
            },
            "\"pages[0].layout.elements[0].button.commands\""},
        {"steps of a trigger", ConfigLimits::maxCommandsPerButton,
            [](qsizetype n) {
                Json config = keyed("triggers", 1);
                config["triggers"]["id-0"]["deviceCommandList"] = Json(static_cast<std::size_t>(n), Json{{"command", "X"}});
                return config;
            },
            "\"triggers.id-0.deviceCommandList\""},
        {"commands of a device", ConfigLimits::maxDeviceCommands,
            [](qsizetype n) {
                Json config = keyed("devices", 1);
                Json commands = Json::object();
                // Each command gets a key of its own, since the limit counts the entries of an
                // object here and repeated keys would merge.
                for (qsizetype i = 0; i < n; ++i)
                    commands["c" + std::to_string(i)] = "X";
                config["devices"]["id-0"]["presetCommands"] = std::move(commands);
                return config;
            },
            "\"devices.id-0.presetCommands\""},
        {"length of a name", ConfigLimits::maxNameLength,
            [](qsizetype n) {
                Json one = page();
                // One ASCII letter repeated, so the length is the same whether bytes or characters
                // are counted.
                one["friendlyName"] = std::string(static_cast<std::size_t>(n), 'n');
                return withPages({one});
            },
            "\"pages[0].friendlyName\""},
        {"length of a command", JsonObjectReader::maxTextLength,
            [](qsizetype n) {
                Json layout = gridLayout(1);
                // A single command of n letters. The refusal is expected to name the list, without
                // the index of the command in it.
                layout["elements"][0]["button"]["commands"] = {std::string(static_cast<std::size_t>(n), 'c')};
                return withPages({page(layout)});
            },
            "\"pages[0].layout.elements[0].button.commands\""},
        {"length of an icon's drawing", SvgTouchIcon::maxXmlLength,
            [](qsizetype n) {
                Json one = page();
                const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\"><!--";
                const std::string close = "--></svg>";
                // Fills an SVG comment so that the whole drawing is exactly n long. The opening
                // and closing parts take 44 + 9 = 53, so n = 1000 leaves 947 letters. The
                // subtraction is unsigned, so n must be at least 53. The filler has no hyphens,
                // because XML forbids a double hyphen inside a comment.
                one["tab"]["icon"] = {{"type", "svg"}, {"name", "big"}, {"xml", open + std::string(n - open.size() - close.size(), 'x') + close}};
                return withPages({one});
            },
            "\"pages[0].tab.icon.xml\""},
    };
    for (const Case& c : cases) {
        // The limit itself is still allowed. Checking both sides of it catches a comparison that
        // is off by one, and the failed load also has to blame the right key.
        EXPECT_EQ(loadError(c.config(c.limit)), "(loaded)") << c.what;
        EXPECT_THAT(loadError(c.config(c.limit + 1)), HasSubstr(c.key)) << c.what;
    }
}

TEST_F(ConfigLimitsTest, AFortyThousandCellPageIsRefusedBeforeAnyViewIsBuilt)
{
    // The refusal comes out of the load itself, so there is no configuration from which a view
    // could be built.
    const std::string error = loadError(withPages({page(gridLayout(40000))}));
    EXPECT_THAT(error, HasSubstr("\"pages[0].layout.elements\": holds more than the 4096 entries a configuration may have."));
}

TEST_F(ConfigLimitsTest, PageViewsBuildAndPaintAtTheElementLimit)
{
    // Both pages are full at once, which shows that the limit holds for each page and not for the
    // file as a whole.
    const std::shared_ptr<TouchConfig> config
        = load(withPages({page(gridLayout(ConfigLimits::maxElementsPerPage)), page(matrixLayout(ConfigLimits::maxElementsPerPage))}));
    ASSERT_NE(config, nullptr);

    // Lives on the stack although `content` is its parent: it is destroyed at the end of the test
    // and takes itself off the parent's list of children then.
    UiTouchLayout grid({.layout = config->pages[0]->layout, .title = config->pages[0]->friendlyName}, reports.callbacks(), content);
    grid.resize(920, 760);
    grid.show();
    // Every element has its button, including those in rows far below the 760 px of the view.
    EXPECT_EQ(grid.findChildren<UiTouchButton*>().size(), ConfigLimits::maxElementsPerPage);
    EXPECT_FALSE(picture(&grid).isNull());
    // The grid lives until the test ends, so it is hidden to keep it from being shown along with
    // the matrix view under the same parent.
    grid.hide();

    const std::shared_ptr<TouchPage> matrix = config->pages[1];
    UiMatrixLayout slide({.page = matrix, .title = matrix->friendlyName}, reports.callbacks(), content);
    slide.resize(920, 760);
    slide.show();
    EXPECT_EQ(slide.sourceElements().size() + slide.sinkElements().size(), ConfigLimits::maxElementsPerPage);
    // Searches the whole view without turning a page, so the buttons of all carousel pages have to
    // exist from the start.
    EXPECT_EQ(slide.findChildren<UiTouchMatrixButton*>().size(), ConfigLimits::maxElementsPerPage);
    EXPECT_FALSE(picture(&slide).isNull());
}

} // namespace
} // namespace panel::test
