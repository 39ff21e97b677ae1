/*
 * Checks the frame that editor dialogs share: a body with a row of buttons, or a footer in their
 * place. Tests pass an options struct to the fixture's helper, which builds the scaffold at a
 * fixed size and places it in the test window. They then find the buttons through the support
 * helpers, press them and count the callbacks. The last test covers the plain column used for
 * dialog content.
 */
#include "views/components/form/form_test.h"

#include "panel_app/platform/ui/button_base.h"
#include "panel_app/views/components/internal/dialog_content.h"
#include "panel_app/views/components/internal/editor_dialog_scaffold.h"
#include "support/editor_buttons.h"

#include <QLabel>
#include <QScrollArea>

namespace panel::test {
namespace {

using panel::detail::EditorDialogScaffold;

class EditorDialogScaffoldTest : public FormTest {
protected:
    // The options are moved on because they carry the callbacks. The size is set before placing,
    // so the positions that the tests compare come from a 560 x 400 layout.
    EditorDialogScaffold* scaffold(panel::detail::EditorDialogScaffoldOptions options)
    {
        auto* view = new EditorDialogScaffold(std::move(options));
        view->resize(560, 400);
        return place(view);
    }
};

TEST_F(EditorDialogScaffoldTest, DefaultsToCancelAndSave)
{
    int cancels = 0;
    int saves = 0;
    auto* view = scaffold({.body = new QLabel(QStringLiteral("form")), .onCancel = [&] { ++cancels; }, .onSubmit = [&] { ++saves; }});
    ASSERT_NE(cancelButtonOf(view), nullptr);
    EXPECT_EQ(cancelButtonOf(view)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(submitButtonOf(view)->text(), QStringLiteral("Save"));
    EXPECT_LT(cancelButtonOf(view)->x(), submitButtonOf(view)->x());
    // The gap runs from Cancel's right edge to Save's left edge: with Cancel at x = 100 and 80
    // wide, Save would start at 210. Comparing x() like this only works while both buttons have
    // the same parent.
    EXPECT_EQ(submitButtonOf(view)->x() - (cancelButtonOf(view)->x() + cancelButtonOf(view)->width()), 30);
    click(cancelButtonOf(view));
    click(submitButtonOf(view));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(saves, 1);
    ASSERT_NE(view->scrollArea(), nullptr);
}

TEST_F(EditorDialogScaffoldTest, DisabledSubmitIgnoresPresses)
{
    int saves = 0;
    auto* view = scaffold(
        {.body = new QLabel(QStringLiteral("form")), .submitLabel = QStringLiteral("Create"), .submitEnabled = false, .onSubmit = [&] { ++saves; }});
    EXPECT_EQ(submitButtonOf(view)->text(), QStringLiteral("Create"));
    // This press must be swallowed, so that the final count of 1 comes from the press after
    // enabling.
    click(submitButtonOf(view));
    EXPECT_EQ(saves, 0);
    view->setSubmitEnabled(true);
    click(submitButtonOf(view));
    EXPECT_EQ(saves, 1);
}

TEST_F(EditorDialogScaffoldTest, FooterReplacesTheButtons)
{
    auto* footer = new QLabel(QStringLiteral("footer"));
    auto* view = scaffold(
        {.body = new QLabel(QStringLiteral("form")), .header = new QLabel(QStringLiteral("Step 1: Create source buttons.")), .footer = footer});
    EXPECT_EQ(submitButtonOf(view), nullptr);
    // The search goes through all descendants, so Cancel must be gone too, not just the submit
    // button.
    EXPECT_EQ(view->findChildren<ButtonBase*>().size(), 0);
    EXPECT_TRUE(footer->isVisible());
}

TEST_F(EditorDialogScaffoldTest, SubmitWrapperShowsItsViewInstead)
{
    // The wrapper gets the finished submit button and returns the widget to show in its place. It
    // has to put the button inside that widget itself, here by setParent(); the frame has no
    // layout, so its size is taken from the button's hint plus 10 pixels each way.
    auto* view = scaffold({.body = new QLabel(QStringLiteral("form")), .submitWrapper = [](QWidget*, ButtonBase* submit) -> QWidget* {
                               auto* frame = new QWidget;
                               frame->setObjectName(QStringLiteral("tour-step"));
                               submit->setParent(frame);
                               frame->setFixedSize(submit->sizeHint() + QSize(10, 10));
                               return frame;
                           }});
    auto* frame = byKey(view, QStringLiteral("tour-step"));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isAncestorOf(submitButtonOf(view)));
}

TEST_F(EditorDialogScaffoldTest, DialogContentIsAFixedWidthColumn)
{
    auto* first = new QLabel(QStringLiteral("first"));
    auto* second = new QLabel(QStringLiteral("second"));
    auto* body = place(new panel::detail::DialogContent({.children = {first, second}, .width = 420, .padding = QMargins(20, 10, 20, 10)}));
    // The width includes the padding: 420 leaves 420 - 20 - 20 = 380 for the children, which both
    // start at the left padding of 20.
    EXPECT_EQ(body->width(), 420);
    EXPECT_EQ(first->x(), 20);
    EXPECT_EQ(second->x(), 20);
    EXPECT_GT(second->y(), first->y());
}

} // namespace
} // namespace panel::test
