// The configuration reader followed by the panel's page views: JSON text as
// a pack holds it, read into the records, then every page built offscreen
// as the panel shows it (a grid page or a Slide Layout page, and its tab in
// the page list) and painted once. Whatever a file holds, reading refuses it
// or the views build and paint: no crash, no overflow, no leak.
#include "panel_app/app/app_logic.h"
#include "panel_app/domain/config/touch_config.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/domain/json/json.h"
#include "panel_app/domain/preset_assets.h"
#include "panel_app/modules/compatibility/config_file_version_convertor.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/platform/state_container.h"
#include "panel_app/views/components/touch/ui_matrix_layout.h"
#include "panel_app/views/components/touch/ui_touch_layout.h"
#include "panel_app/views/components/touch/ui_touch_tab.h"

#include <QApplication>
#include <QImage>

#include <cstdint>
#include <memory>

namespace {

// The page area of the panel's screen.
constexpr QSize pageArea(920, 760);

void paintOnce(QWidget& view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
}

void showPage(const std::shared_ptr<panel::TouchPage>& page, bool editable)
{
    std::unique_ptr<QWidget> view;
    if (page->layout->type == panel::TouchLayoutPositionType::matrix)
        view = std::make_unique<panel::UiMatrixLayout>(panel::UiMatrixLayoutProps{.page = page, .title = page->friendlyName, .editable = editable},
            panel::TouchPageCallbacks{});
    else
        view = std::make_unique<panel::UiTouchLayout>(panel::UiTouchLayoutProps{.layout = page->layout,
                                                          .title = page->friendlyName,
                                                          .editable = editable},
            panel::TouchPageCallbacks{});
    view->resize(pageArea);
    paintOnce(*view);

    panel::UiTouchTab tab({.tab = page->tab, .editable = editable, .selected = true}, {});
    tab.resize(280, 60);
    paintOnce(tab);
}

} // namespace

// The system's font configuration and Qt's own process-wide painting state
// keep allocations for the life of the process: not the program's to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libQt6Gui.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    // The state the page views read: the carousel pages remembered per page.
    panel::StateContainer::instance().put(std::make_unique<panel::AppLogic>());
    panel::PresetAssets::load();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::shared_ptr<panel::TouchConfig> config;
    try {
        panel::Json value = panel::JsonText::parse(text);
        panel::ConfigIO::upgrade(value, QStringLiteral("/fuzz/input.vmt"));
        config = panel::TouchConfig::fromJson(value);
    } catch (const panel::JsonReadError&) {
        return 0;
    } catch (const panel::FileVersionError&) {
        return 0;
    }
    for (qsizetype i = 0; i < config->pages.size(); ++i)
        showPage(config->pages[i], i % 2 == 1);
    // As after a load: the remembered carousel pages go with the configuration.
    if (auto* state = panel::StateContainer::instance().find<panel::AppLogic>())
        state->touchPageMap().clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
