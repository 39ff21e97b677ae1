#pragma once

#include "panel_app/domain/device/touch_device.h"
#include "panel_app/views/components/dialog/matrix/matrix_button_rows.h"
#include "panel_app/views/components/internal/editor_state.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace panel {

class ButtonBase;
class TouchLayout;

namespace detail {

class ButtonGroup;
class DeviceSelector;
class PageSelector;

// How a step of a matrix wizard behaves. The grid wizard shares one limit
// between both lists and lets every row go; the Slide Layout wizard
// ("special") keeps 18 rows per list, keeps the first row, needs an icon on
// every row, lets rows be reordered and writes the buttons per page into
// the page's layout.
struct MatrixStepRules {
    bool special = false;
    // The rows this step may hold now.
    std::function<int()> rowLimit;
    // Special: the layout whose per-page counts the step shows and sets.
    std::shared_ptr<TouchLayout> layout;
};

// What both steps share: the header, the rows built again from the
// wizard's list on every change with the add button under them, the Slide
// Layout's page selector, and the footer with its note.
class MatrixButtonsStep : public QWidget, public EditorState {
    Q_OBJECT
public:
    ~MatrixButtonsStep() override;

    void setNote(const QString& note);
    QString note() const;
    void onPageCountChanged(int count);

    QWidget* row(int index) const;
    ButtonBase* addButton() const { return m_add; }

    virtual void add() = 0;
    // As the reorderable list reports it: the new index counts before the removal.
    virtual void changeOrder(int oldIndex, int newIndex) = 0;
    // Builds the rows again from the wizard's list.
    virtual void redraw() = 0;

protected:
    // `perPage`: the layout's count of this step's buttons per page.
    MatrixButtonsStep(MatrixStepRules rules, int TouchLayout::*perPage, std::function<void()> onRowsChanged, QWidget* parent);

    const MatrixStepRules& rules() const { return m_rules; }
    void frame(const QString& header, StepFooter footer);
    ButtonGroup* footerButtons() const { return m_footer.buttons; }
    // The body again from the row views, `selectors` and then the page
    // selector of the Slide Layout's wizard above them.
    void showRows(QList<QWidget*> rowViews, QList<QWidget*> selectors, qreal width, int rowCount);
    // After a row was added or removed: redraws and tells the wizard.
    void rowsChanged();
    // The wizard's note counts the rows once the step is on screen.
    void rowsChangedLater();

private:
    MatrixStepRules m_rules;
    int TouchLayout::*m_perPage = nullptr;
    std::function<void()> m_onRowsChanged;
    QVBoxLayout* m_bodyLayout = nullptr;
    QPointer<QWidget> m_body;
    QList<QWidget*> m_rowViews;
    ButtonBase* m_add = nullptr;
    PageSelector* m_pageSelector = nullptr;
    StepFooter m_footer;
};

struct SourceStepOptions {
    MatrixStepRules rules;
    QList<std::shared_ptr<SourceTouchButton>>* sources = nullptr; // the wizard's list, edited in place
    QString note;
    std::function<void()> onRowsChanged; // the wizard updates its note
    std::function<void()> onCancel;
    std::function<void()> onNext;
};

// Step 1: the source buttons.
class SourceButtonsStep : public MatrixButtonsStep {
    Q_OBJECT
public:
    explicit SourceButtonsStep(SourceStepOptions options, QWidget* parent = nullptr);
    ~SourceButtonsStep() override;

    void add() override;
    void remove(int index);
    void changeOrder(int oldIndex, int newIndex) override;
    void onIconChanged(int index, std::optional<TouchIcon> icon);
    void onColorChanged(int index, const TouchColor& color);
    bool nextEnabled() const;

    const QList<SourceButtonEditItem>& rows() const { return m_rows; }

    void redraw() override;

protected:
    void rebuild() override;

private:
    SourceStepOptions m_options;
    QList<SourceButtonEditItem> m_rows;
};

struct SinkStepOptions {
    MatrixStepRules rules;
    QList<std::shared_ptr<SinkTouchButton>>* sinks = nullptr;
    std::optional<TouchDevice> device; // the wizard's remembered device
    int sourceCount = 0;               // when the step was built
    QString note;
    std::function<void()> onRowsChanged;
    std::function<void(std::optional<TouchDevice>)> onBack;
    std::function<void()> onCreate;
};

// Step 2: the sink buttons, all commanding one device.
class SinkButtonsStep : public MatrixButtonsStep {
    Q_OBJECT
public:
    explicit SinkButtonsStep(SinkStepOptions options, QWidget* parent = nullptr);
    ~SinkButtonsStep() override;

    void setSourceCount(int count);

    void add() override;
    void remove(int index);
    void changeOrder(int oldIndex, int newIndex) override;
    void onIconChanged(int index, std::optional<TouchIcon> icon);
    void onDeviceChanged(const TouchDevice& device);
    bool createEnabled() const;

    // Every sink names the selected device (none without one).
    void writeDevice();
    void back();
    void create();

    const QList<SinkButtonEditItem>& rows() const { return m_rows; }
    const std::optional<TouchDevice>& selectedDevice() const { return m_device; }
    // None while the step shows no selector.
    DeviceSelector* deviceSelector() const { return m_deviceSelector; }

    void redraw() override;

protected:
    void rebuild() override;

private:
    SinkStepOptions m_options;
    std::optional<TouchDevice> m_device;
    QList<SinkButtonEditItem> m_rows;
    DeviceSelector* m_deviceSelector = nullptr;
};

} // namespace detail
} // namespace panel
