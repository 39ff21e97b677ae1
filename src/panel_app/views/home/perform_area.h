#pragma once

#include "panel_app/views/home/home_editing_bindings.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

namespace panel {

class HomeLogic;
class IconView;
class PageList;
class TouchConfig;
class TouchPage;
class UiMatrixLayout;
class UiTouchLayout;
class WelcomeView;

// The workspace: the panel's screen as the open configuration defines it,
// on the designer's canvas or the panel's whole screen. Without a
// configuration it shows the welcome view; with one, the background under a
// black tint, the left column (logo, page list, on the panel the address
// line) and the current page. It keeps the current page valid (repaired
// after the frame in which it was found invalid) and hands every gesture to
// the home controller.
class PerformArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 320;
    static constexpr int logoHeight = 54;
    static constexpr int ipLineHeight = 56;
    static constexpr int frameMargin = 20;

    explicit PerformArea(HomeLogic& home, QWidget* parent = nullptr);

    // Where the current page lies in a workspace of `area`.
    static QRect pageFrameRect(QSize area);
    // The page list's place in a workspace of `area`, with or without the
    // address line under it.
    static QRect pageListRect(QSize area, bool ipLine);

    void refresh();

    PageList* pageList() const { return m_pageList; }
    UiTouchLayout* gridPage() const { return m_grid; }
    UiMatrixLayout* matrixPage() const { return m_matrix; }

    // The tour's demonstration pages: two 3 x 3 pages appended, then removed.
    void addDemoPages();
    void removeDemoPages();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showWelcome();
    void showConfiguration();
    void refreshPage();
    void refreshIpLine();
    void layOut();
    void repairCurrentPage(std::shared_ptr<TouchPage> page);

    QPointer<HomeLogic> m_home;
    HomeEditing m_editing;
    WelcomeView* m_welcome = nullptr;
    QWidget* m_column = nullptr;
    IconView* m_logo = nullptr;
    QByteArray m_logoBytes;
    PageList* m_pageList = nullptr;
    QLabel* m_ip = nullptr;
    QWidget* m_frame = nullptr;
    UiTouchLayout* m_grid = nullptr;
    UiMatrixLayout* m_matrix = nullptr;
    QByteArray m_backgroundBytes;
    QImage m_background;
    // The configuration shown; a new one frees what its loading left once it is painted.
    std::weak_ptr<TouchConfig> m_shownConfig;
    bool m_releaseAfterPaint = false;
    // The black laid over the background, 0 to 1.
    double m_tint = 0.4;
    bool m_repairPending = false;
};

} // namespace panel
