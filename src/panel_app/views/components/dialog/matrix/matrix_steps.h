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

struct SourceStepOptions {
    MatrixStepRules rules;
    QList<std::shared_ptr<SourceTouchButton>>* sources = nullptr; // the wizard's list, edited in place
    QString note;
    std::function<void()> onRowsChanged; // the wizard updates its note
    std::function<void()> onCancel;
    std::function<void()> onNext;
};

// Step 1: the source buttons.
class SourceButtonsStep : public QWidget, public EditorState {
    Q_OBJECT
public:
    explicit SourceButtonsStep(SourceStepOptions options, QWidget* parent = nullptr);
    ~SourceButtonsStep() override;

    void setNote(const QString& note);
    QString note() const;

    void add();
    void remove(int index);
    // As the reorderable list reports it: the new index counts before the removal.
    void changeOrder(int oldIndex, int newIndex);
    void onIconChanged(int index, std::optional<TouchIcon> icon);
    void onColorChanged(int index, const TouchColor& color);
    void onPageCountChanged(int count);
    bool nextEnabled() const;

    const QList<SourceButtonEditItem>& rows() const { return m_rows; }
    QWidget* row(int index) const;
    ButtonBase* addButton() const { return m_add; }
    ButtonBase* nextButton() const;
    ButtonBase* cancelButton() const;
    PageSelector* pageSelector() const { return m_pageSelector; }

    // Builds the rows again from the wizard's list.
    void redraw();

protected:
    void rebuild() override;

private:
    SourceStepOptions m_options;
    QList<SourceButtonEditItem> m_rows;
    QVBoxLayout* m_bodyLayout = nullptr;
    QPointer<QWidget> m_body;
    QList<QWidget*> m_rowViews;
    ButtonBase* m_add = nullptr;
    PageSelector* m_pageSelector = nullptr;
    StepFooter m_footer;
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
class SinkButtonsStep : public QWidget, public EditorState {
    Q_OBJECT
public:
    explicit SinkButtonsStep(SinkStepOptions options, QWidget* parent = nullptr);
    ~SinkButtonsStep() override;

    void setNote(const QString& note);
    QString note() const;
    void setSourceCount(int count);

    void add();
    void remove(int index);
    void changeOrder(int oldIndex, int newIndex);
    void onIconChanged(int index, std::optional<TouchIcon> icon);
    void onDeviceChanged(const TouchDevice& device);
    void onPageCountChanged(int count);
    bool createEnabled() const;

    // Every sink names the selected device (none without one).
    void writeDevice();
    void back();
    void create();

    const QList<SinkButtonEditItem>& rows() const { return m_rows; }
    const std::optional<TouchDevice>& selectedDevice() const { return m_device; }
    QWidget* row(int index) const;
    ButtonBase* addButton() const { return m_add; }
    ButtonBase* createButton() const;
    ButtonBase* backButton() const;
    DeviceSelector* deviceSelector() const { return m_deviceSelector; }
    PageSelector* pageSelector() const { return m_pageSelector; }

    void redraw();

protected:
    void rebuild() override;

private:
    SinkStepOptions m_options;
    std::optional<TouchDevice> m_device;
    QList<SinkButtonEditItem> m_rows;
    QVBoxLayout* m_bodyLayout = nullptr;
    QPointer<QWidget> m_body;
    QList<QWidget*> m_rowViews;
    ButtonBase* m_add = nullptr;
    DeviceSelector* m_deviceSelector = nullptr;
    PageSelector* m_pageSelector = nullptr;
    StepFooter m_footer;
};

} // namespace detail
} // namespace panel
