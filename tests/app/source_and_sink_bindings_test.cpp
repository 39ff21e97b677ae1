/*
 * Saves the routes between sinks and sources to a JSON file and loads them into a second
 * configuration. The file maps a sink's id to the id of its source, so buttons are matched by id
 * and the routes survive although the second configuration consists of new objects. The tests
 * route a sink through its source reference, save, load into a fresh copy and read the route back
 * there. Others write the file by hand to see what unknown ids and damaged text do.
 */
#include "panel_app/app/source_and_sink_bindings.h"
#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"

#include "support/app_test.h"
#include "support/files.h"

#include <QFile>

namespace panel {
namespace {

class SourceAndSinkBindingsTest : public test::AppTest {
protected:
    // One page of two sources ("s1", "s2") and two sinks ("k1", "k2").
    static std::shared_ptr<TouchConfig> config()
    {
        QList<std::shared_ptr<TouchLayoutElement>> elements;
        for (const char* id : {"s1", "s2"})
            elements << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{
                .button = std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.id = QString::fromLatin1(id)})});
        for (const char* id : {"k1", "k2"})
            elements << std::make_shared<TouchLayoutElement>(
                TouchLayoutElement::Options{.button = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.id = QString::fromLatin1(id)})});
        auto result = std::make_shared<TouchConfig>();
        result->pages << std::make_shared<TouchPage>(
            TouchPage::Options{.layout = std::make_shared<TouchLayout>(TouchLayout::Options{.elements = elements})});
        return result;
    }
    // The cast is unchecked, so the index must fit the kind asked for: in config() the indexes 0
    // and 1 are sources, 2 and 3 are sinks.
    template<typename Button>
    static std::shared_ptr<Button> at(const TouchConfig& config, int index)
    {
        return std::static_pointer_cast<Button>(config.pages.first()->layout->elements.at(index)->button);
    }
    static QString routedSource(const TouchConfig& config, int sinkIndex)
    {
        // The reference does not own the source, so it has to be locked first. No route and a
        // source that is gone both come out as an empty string.
        const auto source = at<SinkTouchButton>(config, sinkIndex)->source.value().lock();
        return source ? source->id : QString();
    }

    QString path() const { return tempPath(SourceAndSinkBindings::fileName); }
};

TEST_F(SourceAndSinkBindingsTest, SavedRoutesComeBackInAFreshCopy)
{
    const auto saved = config();
    auto source = at<SourceTouchButton>(*saved, 1);
    auto sink = at<SinkTouchButton>(*saved, 2);
    // Setting the sink's side alone is enough for save to see the route. Index 2 is k1 and index 1
    // is s2, hence the single pair below; the unrouted k2 gets no key.
    sink->source.set(ButtonRef<SourceTouchButton>(source));
    ASSERT_EQ(SourceAndSinkBindings::save(saved.get(), path()), std::nullopt);
    EXPECT_EQ(test::readFile(path()), R"({"k1":"s2"})");

    const auto restored = config();
    SourceAndSinkBindings::load(*restored, path());
    EXPECT_EQ(routedSource(*restored, 2), QStringLiteral("s2"));
    EXPECT_EQ(routedSource(*restored, 3), QString());
    // Loading must fill both directions, the sink's source and the source's set of sinks.
    EXPECT_TRUE(at<SourceTouchButton>(*restored, 1)->sinks.value().contains(at<SinkTouchButton>(*restored, 2).get()));
}

TEST_F(SourceAndSinkBindingsTest, NoRoutedSinkDeletesTheFile)
{
    // The file has to exist beforehand, or its absence after the save would prove nothing.
    test::writeFile(path(), R"({"k1":"s1"})");
    EXPECT_EQ(SourceAndSinkBindings::save(config().get(), path()), std::nullopt);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(SourceAndSinkBindings::save(nullptr, path()), std::nullopt);
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(SourceAndSinkBindingsTest, OnlyPairsWhoseButtonsBothExistAreBound)
{
    // One pair names a missing source and one a missing sink. Both are skipped without an error,
    // and k2, which stands between them, is still bound.
    test::writeFile(path(), R"({"k1":"gone","k2":"s1","old":"s2"})");
    const auto restored = config();
    SourceAndSinkBindings::load(*restored, path());
    EXPECT_EQ(routedSource(*restored, 2), QString());
    EXPECT_EQ(routedSource(*restored, 3), QStringLiteral("s1"));
}

TEST_F(SourceAndSinkBindingsTest, ADamagedFileBindsNothing)
{
    // A value that is not a text, a list at the root and a missing closing brace. The first text
    // starts with a good pair, so it also shows that k1 stays unbound when a later pair is bad.
    for (const QByteArray& text : {QByteArray(R"({"k1":"s1","k2":7})"), QByteArray(R"(["k1","s1"])"), QByteArray(R"({"k1":"s1")")}) {
        SCOPED_TRACE(text.toStdString());
        test::writeFile(path(), text);
        const auto restored = config();
        EXPECT_ANY_THROW(SourceAndSinkBindings::load(*restored, path()));
        EXPECT_EQ(routedSource(*restored, 2), QString());
        EXPECT_EQ(routedSource(*restored, 3), QString());
    }
}

TEST_F(SourceAndSinkBindingsTest, RoutesOfMoreSinksThanAnObjectOfAFileHoldsComeBack)
{
    // Pages of sinks, all routed to one source: one key a sink.
    const auto make = [] {
        // 10 pages of 500 sinks make 5000 keys, from k0-0 to k9-499. Page 0 starts with the
        // source, so its first sink is at index 1.
        auto result = std::make_shared<TouchConfig>();
        for (int p = 0; p < 10; ++p) {
            QList<std::shared_ptr<TouchLayoutElement>> elements;
            if (p == 0)
                elements << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{
                    .button = std::make_shared<SourceTouchButton>(SourceTouchButton::Options{.id = QStringLiteral("s")})});
            for (int k = 0; k < 500; ++k)
                elements << std::make_shared<TouchLayoutElement>(TouchLayoutElement::Options{
                    .button = std::make_shared<SinkTouchButton>(SinkTouchButton::Options{.id = QStringLiteral("k%1-%2").arg(p).arg(k)})});
            result->pages << std::make_shared<TouchPage>(
                TouchPage::Options{.layout = std::make_shared<TouchLayout>(TouchLayout::Options{.elements = elements})});
        }
        return result;
    };
    const auto saved = make();
    const auto source = at<SourceTouchButton>(*saved, 0);
    for (const auto& page : saved->pages) {
        for (const auto& element : page->layout->elements) {
            if (auto sink = std::dynamic_pointer_cast<SinkTouchButton>(element->button))
                sink->source.set(ButtonRef<SourceTouchButton>(source));
        }
    }
    ASSERT_EQ(SourceAndSinkBindings::save(saved.get(), path()), std::nullopt);
    const auto restored = make();
    SourceAndSinkBindings::load(*restored, path());
    EXPECT_EQ(routedSource(*restored, 1), QStringLiteral("s"));
    const auto last = std::static_pointer_cast<SinkTouchButton>(restored->pages.last()->layout->elements.last()->button);
    ASSERT_TRUE(last->source.value().lock());
    EXPECT_EQ(last->source.value().lock()->id, QStringLiteral("s"));
}

} // namespace
} // namespace panel
