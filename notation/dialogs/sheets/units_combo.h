// The "Units" drop-down list (control 1055) of the page format sheet's
// pages. The sheet hands each page the same UnitsChoice: `attach` fills an
// empty list with the unit names and selects the current unit, `chosen`
// takes the list's selection as the unit for the whole program. A page binds
// its list whenever it becomes active and, when the user picks a unit, calls
// `chosen` and shows its texts again; the values the page edits stay as
// they are. Without a choice the list stays empty and does nothing.
// User-interface thread only.
#pragma once

#include <functional>

class QComboBox;
class QLayout;
class QWidget;

struct UnitsChoice {
    std::function<void(QComboBox* list)> attach;
    std::function<bool()> chosen;
};

class UnitsCombo {
public:
    static constexpr int kUnitsList = 1055;

    // Makes the caption and the list on `page`; `refresh` shows the page's
    // texts again after a new unit.
    QLayout* Build(QWidget* page, std::function<void()> refresh);
    void SetChoice(UnitsChoice choice) { choice_ = std::move(choice); }
    // Hands the list to the choice (no change notice while it is filled).
    void Bind();
    QComboBox* List() const { return list_; }

private:
    void OnPicked();

    QComboBox* list_ = nullptr;
    UnitsChoice choice_;
    std::function<void()> refresh_;
    bool binding_ = false;
};
