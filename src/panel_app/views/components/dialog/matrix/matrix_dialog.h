#pragma once

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/views/components/dialog/ui_dialog_content.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace panel {

class SinkTouchButton;
class SourceAndSinkTouchButton;
class SourceTouchButton;

namespace detail {
class PagedView;
class SinkButtonsStep;
class SourceButtonsStep;
} // namespace detail

// Receives the new buttons: the sources in row order, then the sinks.
using MatrixButtonsCreated = std::function<void(QList<std::shared_ptr<SourceAndSinkTouchButton>> buttons)>;

// "Create Matrix Buttons": source and sink buttons for a grid page in two
// steps, at most `limit` in all. Create closes the dialog and then hands the
// new buttons over; Cancel and the close button hand nothing over.
void showMatrixDialog(int limit, MatrixButtonsCreated onCreate);

// The wizard's content: its two lists of new buttons, the device the sinks
// share, and the step on screen. A step view lives only while it is shown;
// its rows write through to the buttons, so nothing is lost between steps.
class UiMatrixButtonsDialogContent : public UiDialogContent {
    Q_OBJECT
public:
    UiMatrixButtonsDialogContent(MatrixButtonsCreated onCreate, int limit, QWidget* parent = nullptr);
    ~UiMatrixButtonsDialogContent() override;

    // "Note: You can create n/limit buttons.", n counting both lists.
    QString note() const { return m_note; }
    void updateNoteHint(bool redraw = true);

    const QList<std::shared_ptr<SourceTouchButton>>& sources() const { return m_sources; }
    const QList<std::shared_ptr<SinkTouchButton>>& sinks() const { return m_sinks; }
    const std::optional<TouchDevice>& rememberedDevice() const { return m_device; }
    int limit() const { return m_limit; }

    detail::PagedView* pager() const { return m_pager; }
    // The step views on screen (null while another is shown).
    detail::SourceButtonsStep* sourceStep() const;
    detail::SinkButtonsStep* sinkStep() const;

    void next();
    void back(std::optional<TouchDevice> device);
    void save();
    void cancel();

private:
    detail::SourceButtonsStep* buildSourceStep();
    detail::SinkButtonsStep* buildSinkStep();

    MatrixButtonsCreated m_onCreate;
    int m_limit;
    QString m_note;
    QList<std::shared_ptr<SourceTouchButton>> m_sources;
    QList<std::shared_ptr<SinkTouchButton>> m_sinks;
    std::optional<TouchDevice> m_device;
    detail::PagedView* m_pager = nullptr;
    QPointer<detail::SourceButtonsStep> m_sourceStep;
    QPointer<detail::SinkButtonsStep> m_sinkStep;
    bool m_ended = false;
};

} // namespace panel
