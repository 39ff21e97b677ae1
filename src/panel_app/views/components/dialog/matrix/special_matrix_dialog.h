#pragma once

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/views/components/dialog/ui_dialog_content.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace panel {

class SinkTouchButton;
class SourceTouchButton;
class TouchPage;

namespace detail {
class PagedView;
class SinkButtonsStep;
class SourceButtonsStep;
} // namespace detail

// Receives the edited page: the same object that the wizard was given.
using SpecialMatrixSaved = std::function<void(std::shared_ptr<TouchPage> page)>;

// "Create Special Matrix Buttons": the source and sink lists of a Slide
// Layout page, 18 buttons per list at most, edited in `page` (the caller's
// copy) and written into its layout on Create, which closes the dialog and
// then calls `onSave`. With `openSinkStep` it opens at the sink step.
// Cancel and the close button call nothing; the copy is then dropped.
void showSpecialMatrixDialog(bool openSinkStep, SpecialMatrixSaved onSave, std::shared_ptr<TouchPage> page);

// The wizard's content. Both steps stay alive while the other is shown, so
// their rows, checks and the chosen device last until the dialog closes.
class UiMatrixSpecialButtonsDialogContent : public UiDialogContent {
    Q_OBJECT
public:
    static constexpr int maxButtons = 18;

    UiMatrixSpecialButtonsDialogContent(SpecialMatrixSaved onSave, std::shared_ptr<TouchPage> page, bool openSinkStep, QWidget* parent = nullptr);
    ~UiMatrixSpecialButtonsDialogContent() override;

    // "Note: You can create n/18 Source buttons." (or " Sink buttons." on
    // step 2), n counting the rows of the step shown: of `pageIndex`, or of
    // the page the view stands at.
    QString note() const { return m_note; }
    void updateNoteHint(std::optional<int> pageIndex = std::nullopt, bool redraw = true);

    const std::shared_ptr<TouchPage>& page() const { return m_page; }
    const QList<std::shared_ptr<SourceTouchButton>>& sources() const { return m_sources; }
    const QList<std::shared_ptr<SinkTouchButton>>& sinks() const { return m_sinks; }
    const std::optional<TouchDevice>& rememberedDevice() const { return m_device; }

    detail::PagedView* pager() const { return m_pager; }
    detail::SourceButtonsStep* sourceStep() const { return m_sourceStep; }
    detail::SinkButtonsStep* sinkStep() const { return m_sinkStep; }

    void next();
    void back(std::optional<TouchDevice> device);
    void save();
    void cancel();

private:
    SpecialMatrixSaved m_onSave;
    std::shared_ptr<TouchPage> m_page;
    QString m_note;
    QList<std::shared_ptr<SourceTouchButton>> m_sources;
    QList<std::shared_ptr<SinkTouchButton>> m_sinks;
    std::optional<TouchDevice> m_device;
    detail::PagedView* m_pager = nullptr;
    detail::SourceButtonsStep* m_sourceStep = nullptr;
    detail::SinkButtonsStep* m_sinkStep = nullptr;
    bool m_ended = false;
};

} // namespace panel
