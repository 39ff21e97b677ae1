/*
 * Runs the two-step wizard that creates source and sink buttons and hands them over at the end.
 * The content object owns both button lists and the remembered device; each step view gets a
 * pointer to its list and edits it in place. Going forward or back builds the incoming step if it
 * is not there, animates the pager to it and releases the outgoing step when the animation ends.
 * Saving and cancelling both set m_ended, after which neither they nor the page changes do
 * anything.
 */
#include "panel_app/views/components/dialog/matrix/matrix_dialog.h"

#include "panel_app/domain/button/sink_touch_button.h"
#include "panel_app/domain/button/source_touch_button.h"
#include "panel_app/views/components/dialog/matrix/matrix_button_rows.h"
#include "panel_app/views/components/dialog/matrix/matrix_steps.h"
#include "panel_app/views/components/dialog/matrix/paged_view.h"
#include "panel_app/views/components/dialog/ui_dialog.h"

#include <QVBoxLayout>

namespace panel {

void showMatrixDialog(int limit, MatrixButtonsCreated onCreate)
{
    // The lambda moves onCreate out of this function's parameter, so it may run only once and only
    // before this function returns.
    detail::showMatrixWizard([&] { return new UiMatrixButtonsDialogContent(std::move(onCreate), limit); }, QStringLiteral("Create Matrix Buttons"));
}

UiMatrixButtonsDialogContent::UiMatrixButtonsDialogContent(MatrixButtonsCreated onCreate, int limit, QWidget* parent)
    : UiDialogContent(parent)
    , m_onCreate(std::move(onCreate))
    , m_limit(limit)
{
    setObjectName(QStringLiteral("matrix-wizard"));
    m_sources << detail::newSourceButton(1);
    // The first source is already in the list, so with a limit of 8 the note starts at "1/8". It
    // must be set before buildSourceStep, which passes it to the step; there is no view to update
    // yet.
    updateNoteHint(false);
    m_pager = new detail::PagedView(2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pager);
    m_sourceStep = buildSourceStep();
    m_pager->setPage(0, m_sourceStep);
}

UiMatrixButtonsDialogContent::~UiMatrixButtonsDialogContent() = default;

// Defined here because turning the QPointer into a plain pointer needs the complete step type,
// which the header only declares.
detail::SourceButtonsStep* UiMatrixButtonsDialogContent::sourceStep() const
{
    return m_sourceStep;
}

detail::SinkButtonsStep* UiMatrixButtonsDialogContent::sinkStep() const
{
    return m_sinkStep;
}

void UiMatrixButtonsDialogContent::updateNoteHint(bool redraw)
{
    m_note = QStringLiteral("Note: You can create %1/%2 buttons.").arg(m_sources.size() + m_sinks.size()).arg(m_limit);
    if (!redraw)
        return;
    // Only one step is on screen at a time, so the other list, and with it
    // this step's limit, does not change while it is shown.
    if (m_sourceStep)
        m_sourceStep->setNote(m_note);
    if (m_sinkStep)
        m_sinkStep->setNote(m_note);
}

detail::SourceButtonsStep* UiMatrixButtonsDialogContent::buildSourceStep()
{
    // The limit is a function, so the step asks for it anew at each use: with a limit of 8 and 3
    // sinks, 5 sources fit.
    return new detail::SourceButtonsStep({.rules = {.rowLimit = [this] { return m_limit - static_cast<int>(m_sinks.size()); }},
        .sources = &m_sources,
        .note = m_note,
        .onRowsChanged = [this] { updateNoteHint(); },
        .onCancel = [this] { cancel(); },
        .onNext = [this] { next(); }});
}

detail::SinkButtonsStep* UiMatrixButtonsDialogContent::buildSinkStep()
{
    // When the sources already fill the limit, this gives 0 and the step starts without a sink.
    return new detail::SinkButtonsStep({.rules = {.rowLimit = [this] { return m_limit - static_cast<int>(m_sources.size()); }},
        .sinks = &m_sinks,
        .device = m_device,
        .sourceCount = static_cast<int>(m_sources.size()),
        .note = m_note,
        .onRowsChanged = [this] { updateNoteHint(); },
        .onBack = [this](std::optional<TouchDevice> device) { back(std::move(device)); },
        .onCreate = [this] { save(); }});
}

void UiMatrixButtonsDialogContent::next()
{
    if (m_ended)
        return;
    // A step still on its way out is shown again as it is.
    if (!m_sinkStep) {
        m_sinkStep = buildSinkStep();
        m_pager->setPage(1, m_sinkStep);
    }
    // The animation may end after this object is gone, hence the guarded pointer. The page is
    // checked as well, because the user may have turned back in the meantime, and then page 0 must
    // stay.
    QPointer<UiMatrixButtonsDialogContent> self(this);
    m_pager->animateTo(1, [self] {
        // The step that left the view is released; it is built again from
        // the lists when it returns.
        if (self && self->m_pager->currentPage() == 1) {
            // Reset before the page is cleared, so that back() builds a new step even if the old
            // view is not deleted at once.
            self->m_sourceStep = nullptr;
            self->m_pager->clearPage(0);
        }
    });
}

void UiMatrixButtonsDialogContent::back(std::optional<TouchDevice> device)
{
    if (m_ended)
        return;
    // Kept here because the sink step is about to be released; the next one is built with this
    // device selected.
    m_device = std::move(device);
    if (!m_sourceStep) {
        m_sourceStep = buildSourceStep();
        m_pager->setPage(0, m_sourceStep);
    }
    QPointer<UiMatrixButtonsDialogContent> self(this);
    m_pager->animateTo(0, [self] {
        if (self && self->m_pager->currentPage() == 0) {
            self->m_sinkStep = nullptr;
            self->m_pager->clearPage(1);
        }
    });
}

void UiMatrixButtonsDialogContent::save()
{
    if (m_ended)
        return;
    // Set before closing, so that a second click or a cancel during the close cannot end the
    // wizard twice.
    m_ended = true;
    UiDialog::close(this);
    // The lists and the callback are members read after the close, so this relies on close not
    // deleting the content on the spot.
    QList<std::shared_ptr<SourceAndSinkTouchButton>> buttons;
    for (const auto& source : m_sources)
        buttons << source;
    for (const auto& sink : m_sinks)
        buttons << sink;
    if (m_onCreate)
        m_onCreate(std::move(buttons));
}

void UiMatrixButtonsDialogContent::cancel()
{
    if (m_ended)
        return;
    m_ended = true;
    UiDialog::close(this);
}

} // namespace panel
