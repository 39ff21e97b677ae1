/*
 * Lets the user choose which parts of a template to import. The options live in three observables,
 * which are the only state: a press on a row flips one, its subscription calls refresh, and
 * refresh copies the values into the rows and the button. The rows' own check marks are therefore
 * a mere copy, never read back. Import passes the choices on and closes the dialog.
 */
#include "panel_app/views/device/template_import_dialog.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/dialog/ui_dialog.h"
#include "panel_app/views/components/form/check_box_style.h"
#include "panel_app/views/components/others/ui_button.h"

#include <QPainter>
#include <QVBoxLayout>

namespace panel::detail {

namespace {

// One option: a checkbox and its label; a press anywhere on the row turns it over.
class OptionRow : public ButtonBase {
public:
    static constexpr int boxSize = CheckBoxStyle::boxSize;

    explicit OptionRow(const QString& label)
    {
        // The label is kept in m_label and drawn by paintEvent, so the base button gets an empty
        // text.
        setText(QString());
        m_label = label;
        setFixedHeight(32);
        ButtonLook look;
        look.hover = Qt::transparent;
        look.highlight = Qt::transparent;
        setLook(look);
    }

    void setChecked(bool checked)
    {
        m_checked = checked;
        update();
    }
    bool isChecked() const { return m_checked; }
    QString label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centres the box vertically by halving as a floating-point value, so an odd difference
        // between the heights loses no half pixel.
        const QRectF box(1, (height() - boxSize) / 2.0, boxSize, boxSize);
        CheckBoxStyle::paintBox(painter, box, m_checked);
        painter.setPen(QColor(255, 255, 255, 179)); // white at 70 %
        painter.drawText(QRectF(box.right() + 10, 0, width() - box.right() - 10, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }

private:
    QString m_label;
    bool m_checked = false;
};

} // namespace

TemplateImportDialog::TemplateImportDialog(Callback callback, QWidget* parent)
    : UiDialogContent(parent)
    , m_callback(std::move(callback))
    , m_options{Observable<bool>(true), Observable<bool>(true), Observable<bool>(false)}
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 0, 40, 0);
    column->setSpacing(0);
    column->addStretch(1);
    for (int k = 0; k < 3; ++k) {
        auto* row = new OptionRow(labels[static_cast<std::size_t>(k)]);
        row->setObjectName(QStringLiteral("import-option-%1").arg(k));
        row->setPressAction([this, k] { toggle(k); });
        m_rows[static_cast<std::size_t>(k)] = row;
        column->addWidget(row);
        // The button follows each change of the options at once.
        m_options[static_cast<std::size_t>(k)].subscribe(this, [this](bool) { refresh(); });
    }
    column->addSpacing(30);
    m_import = UiButton::submit([this] { onImport(); }, QStringLiteral("Import"), {.key = QStringLiteral("import-submit")});
    column->addWidget(m_import, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The subscriptions report changes, so the starting values are brought to the rows by hand. It
    // must come after m_import is set, because refresh uses it.
    refresh();
}

void TemplateImportDialog::toggle(int k)
{
    Observable<bool>& option = m_options[static_cast<std::size_t>(k)];
    option.set(!option.value());
}

void TemplateImportDialog::onImport()
{
    // The local copy keeps the function object alive for the whole call, whatever the call does to
    // m_callback.
    const Callback callback = m_callback;
    const bool addDevices = option(0);
    const bool addLayouts = option(1);
    const bool overrideSettings = option(2);
    if (callback)
        callback(addDevices, addLayouts, overrideSettings);
    UiDialog::close(this);
}

void TemplateImportDialog::refresh()
{
    // The cast holds because the constructor puts nothing but OptionRow objects into m_rows.
    for (std::size_t k = 0; k < m_rows.size(); ++k)
        static_cast<OptionRow*>(m_rows[k])->setChecked(m_options[k].value());
    m_import->setButtonEnabled(option(0) || option(1) || option(2));
}

} // namespace panel::detail
