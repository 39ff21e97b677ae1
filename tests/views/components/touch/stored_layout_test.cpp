// Layouts as other tools and hand edits store them, read from a real pack
// and shown by the page views.
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/modules/io/pack.h"
#include "panel_app/platform/ui/carousel.h"
#include "panel_app/views/components/touch/ui_matrix_layout.h"
#include "panel_app/views/components/touch/ui_touch_button.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "panel_app/views/components/touch/ui_touch_matrix_button.h"
#include "touch_test_helpers.h"

namespace panel::test {
namespace {

// Packs hand-written JSON and loads it through ConfigIO, so the tests cover the whole way from the
// stored text to the widgets.
class StoredLayoutTest : public TouchViewTest {
protected:
    // Takes raw text rather than a Json value, so that each test shows the file just as it is
    // stored, odd types and wrong counts included.
    std::shared_ptr<TouchConfig> load(const char* json)
    {
        const QString path = tempPath(QStringLiteral("stored.orvane"));
        panel::detail::Pack::pack(QByteArray(json), path);
        return *runTask(ConfigIO::loadAsInstance({.filepath = path}));
    }
};

TEST_F(StoredLayoutTest, ALayoutTypeAndASetOnlyModeOfAnyJsonTypeNeverFailTheFile)
{
    // The first page stores the number 1 as layout type and as mode; the second has an object as
    // type and null as mode. Neither type is text, so both pages are to be read as normal grids.
    const std::shared_ptr<TouchConfig> config = load(R"({"fileVersion":3,"pages":[
        {"tab":{},"layout":{"type":1,"elements":[{"position":[10.0,10.0,200.0,200.0],"button":{"type":"setOnly","name":"Hold","mode":1}}]}},
        {"tab":{},"layout":{"type":{"matrix":true},"elements":[{"position":[10.0,10.0,200.0,200.0],"button":{"type":"setOnly","mode":null}}]}}]})");
    ASSERT_NE(config, nullptr);
    // Has to stop the test on failure, since both pages are reached by index below.
    ASSERT_EQ(config->pages.size(), 2);
    for (const auto& page : config->pages)
        EXPECT_EQ(page->layout->type, TouchLayoutPositionType::normal);
    const auto hold = std::dynamic_pointer_cast<SetOnlyTouchButton>(config->pages[0]->layout->elements[0]->button);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->mode, SetOnlyTouchButtonMode::pressAndRelease) << "any stored mode but the normal one";
    // A stored null counts as no mode at all and gives the normal one, unlike the 1 on the first
    // page, which gives pressAndRelease.
    EXPECT_EQ(std::dynamic_pointer_cast<SetOnlyTouchButton>(config->pages[1]->layout->elements[0]->button)->mode, SetOnlyTouchButtonMode::normal);

    // The page is drawn as the grid it is read as.
    UiTouchLayout view({.layout = config->pages[0]->layout, .title = QStringLiteral("Room")}, reports.callbacks(), content);
    view.show();
    // A layout taken for a matrix would not yield this one grid button.
    EXPECT_EQ(view.findChildren<UiTouchButton*>().size(), 1);
}

TEST_F(StoredLayoutTest, EverySinkAfterTheSourcesIsShownWhateverTheStoredSinkCount)
{
    // Two sources, five sinks, and a sink count that says two.
    const std::shared_ptr<TouchConfig> config = load(R"({"fileVersion":3,"pages":[{"tab":{},"layout":{"type":"matrix",
        "sourceButtonCount":2,"sinkButtonCount":2,"sinkPerCount":6,"elements":[
        {"position":[0.0,0.0,1.0,1.0],"button":{"type":"source","id":"s1","name":"S1"}},
        {"position":[0.0,0.0,1.0,1.0],"button":{"type":"source","id":"s2","name":"S2"}},
        {"position":[0.0,0.0,1.0,1.0],"button":{"type":"sink","id":"k1","name":"K1"}},
        {"position":[0.0,0.0,1.0,1.0],"button":{"type":"sink","id":"k2","name":"K2"}},
        {"position":[0.0,0.0,1.0,1.0],"button":{"type":"sink","id":"k3","name":"K3"}},
        {"position":[0.0,0.0,1.0,1.0],"button":{"type":"sink","id":"k4","name":"K4"}},
        {"position":[0.0,0.0,1.0,1.0],"button":{"type":"sink","id":"k5","name":"K5"}}]}}]})");
    ASSERT_NE(config, nullptr);
    const std::shared_ptr<TouchPage> page = config->pages[0];
    UiMatrixLayout view({.page = page, .title = page->friendlyName}, reports.callbacks(), content);
    view.show();
    // The source count alone splits the list: 7 elements less 2 sources leave 5 sinks. Going by
    // the stored sink count would lose K3, K4 and K5.
    EXPECT_EQ(view.sinkElements().size(), 5);
    // With a stored sinkPerCount of 6, the five sinks are expected on a single page. The check has
    // to pass before page 0 is used.
    ASSERT_EQ(view.sinkCarousel()->pageCount(), 1);
    // Counts the buttons really built on the page, as a sink could be in the list above and still
    // not be shown.
    EXPECT_EQ(view.sinkCarousel()->page(0)->findChildren<UiTouchMatrixButton*>().size(), 5);
    EXPECT_EQ(view.sourceCarousel()->page(0)->findChildren<UiTouchMatrixButton*>().size(), 2);
}

} // namespace
} // namespace panel::test
