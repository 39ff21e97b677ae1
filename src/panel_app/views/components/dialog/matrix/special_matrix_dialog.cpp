/*
 * Edits the source and sink buttons of one page in a two-step wizard. The constructor splits the
 * layout's elements into two lists, which the steps change in place through pointers, while a
 * pager slides between the steps. Row changes and page changes both lead to updateNoteHint(),
 * which rebuilds the note and hands it to both steps. Only save() writes the lists back into the
 * layout; save() and cancel() share a flag, so the first of them ends the wizard and later calls
 * do nothing.
 */
#include "panel_app/views/components/dialog/matrix/special_matrix_dialog.h"

#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/domain/config/touch_layout.h"
#include "panel_app/domain/config/touch_layout_element.h"
#include "panel_app/domain/config/touch_page.h"
#include "panel_app/views/components/dialog/matrix/matrix_button_rows.h"
#include "panel_app/views/components/dialog/matrix/matrix_steps.h"
#include "panel_app/views/components/dialog/matrix/paged_view.h"
#include "panel_app/views/components/dialog/ui_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

namespace panel {

void showSpecialMatrixDialog(bool openSinkStep, SpecialMatrixSaved onSave, std::shared_ptr<TouchPage> page)
{
    // Without a page no dialog opens and onSave is never called.
    if (!page)
        return;
    // The factory captures the arguments by reference and moves them out, so it can build a usable
    // content object only once, and only before this function returns.
    detail::showMatrixWizard([&] { return new UiMatrixSpecialButtonsDialogContent(std::move(onSave), std::move(page), openSinkStep); },
        QStringLiteral("Create Special Matrix Buttons"));
}

UiMatrixSpecialButtonsDialogContent::UiMatrixSpecialButtonsDialogContent(SpecialMatrixSaved onSave, std::shared_ptr<TouchPage> page,
    bool openSinkStep, QWidget* parent)
    : UiDialogContent(parent)
    , m_onSave(std::move(onSave))
    , m_page(std::move(page))
{
    setObjectName(QStringLiteral("special-matrix-wizard"));
    // The code below and save() dereference the layout, so a page without one gets an empty matrix
    // layout before anything else happens.
    if (!m_page->layout)
        m_page->layout = std::make_shared<TouchLayout>(TouchLayout::Options{.type = TouchLayoutPositionType::matrix});
    const std::shared_ptr<TouchLayout>& layout = m_page->layout;

    // The page's buttons, by position: the sources first. A cell that holds
    // no button of the kind its position implies has nothing to edit and is
    // left out; Create writes the lists back without it.
    for (qsizetype i = 0; i < layout->elements.size(); ++i) {
        // The index counts empty cells too. With a source count of 3 and cell 1 empty, cells 0 and
        // 2 are tried as sources and cell 3 onwards as sinks. The lists share the button objects
        // with the layout; they are not copies.
        const std::shared_ptr<TouchLayoutElement>& element = layout->elements.at(i);
        if (!element)
            continue;
        if (i < layout->sourceButtonCount) {
            if (auto source = std::dynamic_pointer_cast<SourceTouchButton>(element->button))
                m_sources << source;
        } else if (auto sink = std::dynamic_pointer_cast<SinkTouchButton>(element->button)) {
            m_sinks << sink;
        }
    }
    // Each list starts with at least one row, so neither step opens empty.
    if (m_sources.isEmpty())
        m_sources << detail::newSourceButton(1);
    // The first sink's device stands for the whole list, as the sink step works with a single
    // device.
    if (!m_sinks.isEmpty())
        m_device = detail::configuredDevice(m_sinks.first()->device);
    else
        m_sinks << detail::newSinkButton(1);
    // The steps take a copy of the note when they are built, so its text must exist first. There
    // is nothing to redraw yet.
    updateNoteHint(0, false);

    m_pager = new detail::PagedView(2);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pager);
    // Both steps' rules, built once: GCC 12 takes the layout of a rules
    // temporary inside the steps' options for unset.
    const detail::MatrixStepRules rules{.special = true, .rowLimit = [] { return maxButtons; }, .layout = layout};
    m_sourceStep = new detail::SourceButtonsStep({.rules = rules,
        .sources = &m_sources,
        .note = m_note,
        .onRowsChanged =
            [this] {
                // The source step is built first, so this pointer is still null until the sink
                // step exists.
                if (m_sinkStep)
                    m_sinkStep->setSourceCount(static_cast<int>(m_sources.size()));
                updateNoteHint();
            },
        .onCancel = [this] { cancel(); },
        .onNext = [this] { next(); }});
    m_sinkStep = new detail::SinkButtonsStep({.rules = rules,
        .sinks = &m_sinks,
        .device = m_device,
        .sourceCount = static_cast<int>(m_sources.size()),
        .note = m_note,
        .onRowsChanged = [this] { updateNoteHint(); },
        .onBack = [this](std::optional<TouchDevice> device) { back(std::move(device)); },
        .onCreate = [this] { save(); }});
    m_pager->setPage(0, m_sourceStep);
    m_pager->setPage(1, m_sinkStep);
    connect(m_pager, &detail::PagedView::pageChanged, this, [this](int index) { updateNoteHint(index); });

    // Once the wizard is on screen: to the asked step, with its note.
    QPointer<UiMatrixSpecialButtonsDialogContent> self(this);
    // The queued call waits for the event loop, by which time the content may have been deleted;
    // hence the guarded pointer.
    QMetaObject::invokeMethod(
        this,
        [self, openSinkStep] {
            if (!self)
                return;
            if (openSinkStep) {
                self->next();
                // The slide has only just begun and the pager still reports page 0, so the sink
                // page is named explicitly.
                self->updateNoteHint(1);
            } else {
                self->updateNoteHint(0);
            }
        },
        Qt::QueuedConnection);
}

UiMatrixSpecialButtonsDialogContent::~UiMatrixSpecialButtonsDialogContent() = default;

void UiMatrixSpecialButtonsDialogContent::updateNoteHint(std::optional<int> pageIndex, bool redraw)
{
    // An explicit index wins over the pager's. Before the pager exists, page 0 is assumed.
    const int index = pageIndex.value_or(m_pager ? m_pager->currentPage() : 0);
    const bool sinks = index == 1;
    m_note = QStringLiteral("Note: You can create %1/%2%3")
                 .arg(sinks ? m_sinks.size() : m_sources.size())
                 .arg(maxButtons)
                 .arg(sinks ? QStringLiteral(" Sink buttons.") : QStringLiteral(" Source buttons."));
    if (!redraw)
        return;
    if (m_sourceStep)
        m_sourceStep->setNote(m_note);
    if (m_sinkStep)
        m_sinkStep->setNote(m_note);
}

void UiMatrixSpecialButtonsDialogContent::next()
{
    if (m_ended)
        return;
    // Refreshes the count the sink step was given when it was built, before that step slides into
    // view.
    m_sinkStep->setSourceCount(static_cast<int>(m_sources.size()));
    m_pager->animateTo(1);
}

void UiMatrixSpecialButtonsDialogContent::back(std::optional<TouchDevice> device)
{
    if (m_ended)
        return;
    m_device = std::move(device);
    m_pager->animateTo(0);
}

void UiMatrixSpecialButtonsDialogContent::save()
{
    if (m_ended)
        return;
    // Set before closing, so that a second call arriving meanwhile cannot write the page or call
    // onSave again.
    m_ended = true;
    UiDialog::close(this);
    TouchLayout& layout = *m_page->layout;
    // Only the elements and the two counts are replaced. The layout object itself stays, and with
    // it the per-page counts that the steps set through their shared pointer. The buttons survive
    // the clearing because the lists also own them.
    layout.elements.clear();
    const auto place = [&layout](std::shared_ptr<ITouchButton> button) {
        layout.elements << std::make_shared<TouchLayoutElement>(
            TouchLayoutElement::Options{.position = TouchRect{0, 0, 0, 0}, .shape = TouchButtonShape::entire, .button = std::move(button)});
    };
    // Sources must go first, because reopening the page tells the kinds apart by position alone.
    // With 3 sources and 5 sinks, elements 0 to 2 are sources and 3 to 7 are sinks.
    for (const auto& source : m_sources)
        place(source);
    for (const auto& sink : m_sinks)
        place(sink);
    layout.sourceButtonCount = static_cast<int>(m_sources.size());
    layout.sinkButtonCount = static_cast<int>(m_sinks.size());
    if (m_onSave)
        m_onSave(m_page);
}

void UiMatrixSpecialButtonsDialogContent::cancel()
{
    if (m_ended)
        return;
    m_ended = true;
    UiDialog::close(this);
}

} // namespace panel
