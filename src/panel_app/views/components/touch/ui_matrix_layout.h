#pragma once

#include "panel_app/app/touch_page_memory.h"
#include "panel_app/views/components/touch/touch_page_callbacks.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

namespace panel {

class ButtonBase;
class Carousel;
class PageTitle;
class TouchLayoutElement;
class TouchPage;
class UiTouchMatrixButton;

struct UiMatrixLayoutProps {
    std::shared_ptr<TouchPage> page;
    QString title;
    bool editable = false;
};

// A Slide Layout page (a layout of position type `matrix`): its title, then
// the sources and the sinks, each as a paged carousel of equal square cells.
// Dragging a source onto a sink routes it (reported to the home controller,
// with the side light in the source's colour meanwhile); a sink's release
// reports `action`. The carousel pages last shown are remembered per page in
// the application's touchPageMap, so a rebuilt view opens where the user
// left it.
class UiMatrixLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 41;
    static constexpr int sourceBoxHeight = 200;
    static constexpr int sinkBoxHeight = 300;
    static constexpr int pageSide = 33;

    UiMatrixLayout(UiMatrixLayoutProps props, TouchPageCallbacks callbacks, QWidget* parent = nullptr);

    // A new build: while the page, its elements and its counts stay the
    // same, the cells and carousels stay and follow the mode in place.
    void setProps(UiMatrixLayoutProps props);
    const UiMatrixLayoutProps& props() const { return m_props; }

    int sourcePerCount() const { return m_sourcePerCount; }
    int sinkPerCount() const { return m_sinkPerCount; }
    const QList<std::shared_ptr<TouchLayoutElement>>& sourceElements() const { return m_sourceElements; }
    const QList<std::shared_ptr<TouchLayoutElement>>& sinkElements() const { return m_sinkElements; }
    int sourceIndex() const { return m_sourceIndex; }
    int sinkIndex() const { return m_sinkIndex; }

    Carousel* sourceCarousel() const { return m_sourceCarousel; }
    Carousel* sinkCarousel() const { return m_sinkCarousel; }
    ButtonBase* sourceEditButton() const { return m_sourceEdit; }
    ButtonBase* sinkEditButton() const { return m_sinkEdit; }
    QWidget* title() const;
    // The cells of both lists, sources first.
    QList<UiTouchMatrixButton*> cells() const;

    void openListEdit(bool sink);

    QSize sizeHint() const override { return {920, 760}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void initData();
    void initIndex();
    void build();
    Carousel* buildList(bool sink, int top, int height, ButtonBase*& edit, Carousel*& carousel);
    void onIndexChanged(bool sink, int index);
    bool sameBuild(const UiMatrixLayoutProps& props) const;

    UiMatrixLayoutProps m_props;
    TouchPageCallbacks m_callbacks;
    PageTitle* m_title = nullptr;

    int m_sourcePerCount = 6;
    int m_sinkPerCount = 6;
    QList<std::shared_ptr<TouchLayoutElement>> m_sourceElements;
    QList<std::shared_ptr<TouchLayoutElement>> m_sinkElements;
    int m_sourceIndex = 0;
    int m_sinkIndex = 0;

    QWidget* m_lists = nullptr;
    Carousel* m_sourceCarousel = nullptr;
    Carousel* m_sinkCarousel = nullptr;
    ButtonBase* m_sourceEdit = nullptr;
    ButtonBase* m_sinkEdit = nullptr;
};

} // namespace panel
