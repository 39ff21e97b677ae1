#pragma once

#include <QWidget>

#include <functional>

namespace panel::detail {

class LabeledDropdown;

// "Select number of pages per page:" (required) over the numbers 1 to 6;
// the owner builds it again with the chosen number.
class PageSelector : public QWidget {
    Q_OBJECT
public:
    PageSelector(std::function<void(int)> onChanged, int value, QWidget* parent = nullptr);

    void rebuild(int value);

    LabeledDropdown* body() const { return m_body; }

private:
    std::function<void(int)> m_onChanged;
    LabeledDropdown* m_body = nullptr;
};

} // namespace panel::detail
