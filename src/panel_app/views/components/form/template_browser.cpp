/*
 * Lets the user pick a template file, reads it in a coroutine and hands the result to the owner's
 * callback. A click enters browse(), which sets the loading flag, redraws and starts TemplateLoad.
 * That coroutine fills the path controller, awaits the configuration, updates the invalid mark and
 * redraws again. The two flags are the whole visible state, and redraw() turns them into button,
 * dots and validator. Because the widget can be destroyed during the wait, the coroutine reaches
 * it through guarded pointers.
 */
#include "panel_app/views/components/form/template_browser.h"

#include "panel_app/domain/config/touch_config.h"
#include "panel_app/modules/io/config_io.h"
#include "panel_app/platform/core/detach.h"
#include "panel_app/platform/core/error_sink.h"
#include "panel_app/platform/ui/button_base.h"
#include "panel_app/utils/helper/validators.h"
#include "panel_app/utils/logger/logger.h"
#include "panel_app/views/components/form/text_controller.h"
#include "panel_app/views/components/form/ui_input.h"
#include "panel_app/views/components/form/ui_labeled.h"
#include "panel_app/views/components/others/loading_dots.h"
#include "panel_app/views/components/others/ui_button.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

namespace panel::detail {

namespace {

constexpr int browseWidth = 40;
constexpr int browseHeight = 32;
constexpr int browseGap = 5;

// Rethrowing is how the type behind an exception_ptr is reached. The pointer must not be null,
// since rethrowing a null one is undefined; the caller checks that first.
QString messageOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

// One read of a template. The browser may be gone when the dialog answers
// or the file has been read: then nothing more happens.
struct TemplateLoad {
    // The guarded pointer is taken by value, so its copy lives in the coroutine's frame across the
    // wait. It must point to a live browser on entry, because the path is read before the first
    // check.
    static QCoro::Task<> execute(QPointer<TemplateBrowser> view)
    {
        QPointer<TextController> path(view->m_path);
        std::exception_ptr failure;
        std::shared_ptr<TouchConfig> config;
        try {
            QCoro::Task<std::shared_ptr<TouchConfig>> loading
                = ConfigIO::loadAsInstance({.dialogTitle = QStringLiteral("Please select a template file"),
                    .extension = QStringLiteral("template"),
                    .onFilepathChanged = [path](const QString& chosen) {
                        // The controller has its own guard, as the dialog can report a path after
                        // the browser and its controller are gone.
                        if (path)
                            path->setText(chosen);
                    }});
            config = co_await std::move(loading);
            // A null configuration without an exception is no failure: the owner hears nothing and
            // an earlier invalid mark stays as it was.
            if (config && view) {
                // The mark is cleared before the owner is called. If the owner then throws, the
                // failure branch sets it again and calls the owner a second time, with null.
                view->m_invalid = false;
                // Inside the guard: an error of the owner counts as a failed read.
                if (view->m_options.onLoaded)
                    view->m_options.onLoaded(config);
            }
        } catch (...) {
            // An expected failure: its warning below is all the log gets.
            failure = std::current_exception();
        }
        // Checked again here because the wait, or the owner's own callback, may have ended the
        // browser.
        if (!view)
            co_return;
        if (failure) {
            Log::warning(QStringLiteral("Cannot load template."), {.error = messageOf(failure), .stackTrace = currentStackTrace()});
            view->m_invalid = true;
            if (view->m_options.onLoaded)
                view->m_options.onLoaded(nullptr);
        }
        view->m_loading = false;
        view->redraw();
    }
};

TemplateBrowser::TemplateBrowser(TemplateBrowserOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    m_path = new TextController(this);
    // The width comes to 360 - 5 - 40 = 315 px, so that field, gap and button together fill 360
    // px.
    m_field = new UiInput({.controller = m_path,
        .hint = QStringLiteral("Click the right button to browser a template file."),
        .width = 360 - browseGap - browseWidth,
        .required = true,
        .editable = false,
        .validators = {Validators::condition(true)}});

    auto* browseBox = new QWidget;
    // The box keeps its fixed size while the button inside is hidden, so the row does not shift
    // when the dots take the button's place.
    browseBox->setFixedSize(browseWidth, browseHeight);
    m_browse = UiButton::text([this] { browse(); }, QStringLiteral("..."),
        {.height = browseHeight, .key = QStringLiteral("template-browser-browse"), .minWidth = browseWidth});
    // The box sets the button's size: its label fits, its padding gives way.
    m_browse->setParent(browseBox);
    m_browse->setFixedSize(browseWidth, browseHeight);
    m_browse->move(0, 0);
    m_dots = new LoadingDots(QColor(255, 255, 255, 138), 25, browseBox); // white at 54 %
    m_dots->setObjectName(QStringLiteral("template-browser-loading"));
    // Centres the 25 px dots by whole-number division: (40 - 25) / 2 = 7 px from the left and (32
    // - 25) / 2 = 3 px from the top.
    m_dots->move((browseWidth - 25) / 2, (browseHeight - 25) / 2);
    m_dots->hide();

    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(browseGap);
    rowLayout->addWidget(m_field, 0, Qt::AlignTop);
    rowLayout->addWidget(browseBox, 0, Qt::AlignTop);
    rowLayout->addStretch(1);

    m_labeled = new UiLabeled({.label = QStringLiteral("Load Template:"), .child = row, .required = true}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_labeled);
}

TemplateBrowser::~TemplateBrowser()
{
    // The field goes first: it must not outlive the controller it shows.
    delete m_labeled;
    // The controller is also a child of this widget, so it is deleted along with it, and the
    // deferred deletion posted here goes with it.
    m_path->dispose();
}

void TemplateBrowser::browse()
{
    if (m_loading)
        return;
    // Set before the coroutine starts, as a QCoro task runs at once up to its first suspension.
    // Set afterwards, it could overwrite the reset of a load that had already finished, and later
    // clicks would be ignored.
    m_loading = true;
    redraw();
    detach(TemplateLoad::execute(QPointer<TemplateBrowser>(this)));
}

void TemplateBrowser::redraw()
{
    m_browse->setVisible(!m_loading);
    m_dots->setVisible(m_loading);
    // The validator is built from the present value of the mark, so a changed mark shows only
    // after the options are copied, given a new validator and set again.
    UiInputOptions options = m_field->options();
    options.validators = {Validators::condition(!m_invalid)};
    m_field->setOptions(std::move(options));
    // With the cursor at the end, a path too long for the field shows its last part, where the
    // file name is.
    if (auto* line = qobject_cast<QLineEdit*>(m_field->field()))
        line->setCursorPosition(static_cast<int>(line->text().size()));
}

} // namespace panel::detail
