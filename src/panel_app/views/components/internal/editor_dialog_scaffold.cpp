/*
 * Stacks an editor's header, body and buttons in one column in which only the body stretches. The
 * body is wrapped in a box that places it horizontally, and that box goes either into a scroll
 * area or straight into the column. Below it stands the caller's footer or a ButtonGroup built
 * from the labels and callbacks. The choices are made once, in the constructor, and the pointer of
 * a part that wasn't built stays null.
 */
#include "panel_app/views/components/internal/editor_dialog_scaffold.h"

#include "panel_app/views/components/internal/button_group.h"
#include "panel_app/views/components/internal/scroll_area.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace panel::detail {

namespace {

// Background and border are both cleared, so the divider shows as empty space of the given height,
// not as a line.
QWidget* divider(int height)
{
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("editor-divider"));
    line->setFixedHeight(height);
    line->setStyleSheet(QStringLiteral("QFrame { background: transparent; border: none; }"));
    return line;
}

// A full-width box that centres `body` horizontally (and, when `vertical`,
// vertically too).
QWidget* centring(QWidget* body, bool vertical, bool centred = true)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // Stretches on both sides centre the body; without this one, the stretch after it pushes the
    // body to the left.
    if (centred)
        row->addStretch(1);
    // The box can be taller than the body. A scrolled form then stays at the top, while a fixed
    // one sits in the middle.
    if (body)
        row->addWidget(body, 0, vertical ? Qt::AlignVCenter : Qt::AlignTop);
    row->addStretch(1);
    return box;
}

} // namespace

EditorDialogScaffold::EditorDialogScaffold(EditorDialogScaffoldOptions options, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (options.header) {
        column->addWidget(options.header, 0, Qt::AlignLeft);
        column->addWidget(divider(10));
    }

    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("editor-body"));
    auto* areaLayout = new QVBoxLayout(area);
    // The body fills the height between the header and the buttons: the
    // forms hold their own room above and below. At the sides the scroll
    // bar has room of its own.
    areaLayout->setContentsMargins(5, 0, 5, 0);
    if (options.scrollable) {
        // A scroll area passed in gets the same settings as a new one, and the layout below makes
        // it a child of this widget.
        m_scroll = options.scrollController ? options.scrollController : new QScrollArea;
        m_scroll->setFrameShape(QFrame::NoFrame);
        // The box follows the viewport's width, which gives the stretches in it room to place the
        // body.
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        ScrollArea::useThinBars(m_scroll);
        ScrollArea::laysBarsOver(m_scroll);
        m_scroll->setWidget(centring(options.body, false, options.centred));
        areaLayout->addWidget(m_scroll);
    } else {
        // The centred option isn't passed on here, so it matters only for a scrolling body.
        areaLayout->addWidget(centring(options.body, true));
    }
    // The other parts have no stretch, so the body takes the height they leave.
    column->addWidget(area, 1);

    // With a footer, the labels, callbacks and submit wrapper in the options go unused.
    if (options.footer) {
        column->addWidget(divider(10));
        column->addWidget(options.footer);
    } else {
        m_buttons = new ButtonGroup({.cancelLabel = options.cancelLabel,
            .submitLabel = options.submitLabel,
            .submitEnabled = options.submitEnabled,
            .onCancel = std::move(options.onCancel),
            .onSubmit = std::move(options.onSubmit),
            .submitWrapper = std::move(options.submitWrapper)});
        column->addWidget(m_buttons);
        column->addSpacing(30);
    }
}

void EditorDialogScaffold::setSubmitEnabled(bool enabled)
{
    // An editor with its own footer has no button pair, so the call does nothing there.
    if (m_buttons)
        m_buttons->setSubmitEnabled(enabled);
}

} // namespace panel::detail
