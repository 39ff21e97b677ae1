#pragma once

#include <QtGlobal>

#include <memory>

namespace panel {

class HomeLogic;
class TouchPage;
enum class TouchLayoutType;

// Adding, editing, moving and deleting the pages of the open configuration,
// and the buttons that the matrix wizards make, for the home controller.
// The dialogs run while the user works, so every save first checks that the
// configuration and the page it was opened for are still the open ones.
class HomePageEditing {
public:
    explicit HomePageEditing(HomeLogic& home);

    // The page dialog for a new page of that layout; the saved page is
    // appended and shown.
    void onPageAdd(TouchLayoutType type);
    // The page dialog on an existing page, which it changes in place.
    void onPageTabEdit(std::shared_ptr<TouchPage> page);
    // The matrix buttons wizard for the current page: its sources and sinks
    // fill the cells that are free when it saves, in page order. Refused
    // with an alert when fewer than two cells are free.
    void onMatrixButtonsAdd();
    // The special wizard on a copy of a Slide Layout page, at its sink step
    // when asked; the result replaces the page's texts and layout in place.
    void onListEdit(bool startWithSinks, std::shared_ptr<TouchPage> page);
    // Moves a page in the list after a drag; indices out of range change nothing.
    void onPageOrder(qsizetype from, qsizetype to);
    // Asks, then deletes the page and shows the one that takes its place.
    void onPageDelete(std::shared_ptr<TouchPage> page);

private:
    HomeLogic& m_home;
};

} // namespace panel
