#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class MoveTo;
}

namespace UtilDialog {

// MoveTo: asks where a step goes: after or before one of the entries the
// caller offers (a text and an int each). It knows nothing of steps.
class MoveTo : public QDialog
{
    Q_OBJECT

public:
    explicit MoveTo(QWidget* parent = nullptr);
    ~MoveTo() override;

    void addItem(QString text, int value);
    // The value of the current entry; 0 without entries.
    int selectedIndex() const;
    bool isAfter() const;

private:
    Ui::MoveTo* form;
};

} // namespace UtilDialog
