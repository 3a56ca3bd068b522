#pragma once

#include "ui/db/CaseValidator.h"
#include "ui/db/FieldLink.h"

#include "ui/main/GuardedEvents.h"

#include <QComboBox>

class Dataset;

// A combo box bound to a field: its box shows the current row's value; choosing an entry
// writes it into the row, and so does text typed in the box when the operator leaves it
// or presses Enter. Size, letter case and read-only rules are those of the edit box.
class DBComboBox : public GuardedEvents<QComboBox>
{
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);

    void setDataSource(Dataset *dataset, const QString &field);
    Dataset *dataset() const { return m_link.dataset(); }
    void setCharCase(CaseValidator::Case c);

protected:
    void onFocusOut(QFocusEvent *event) override;
    void onKeyPress(QKeyEvent *event) override;

private:
    void showField(bool stale);
    void write(const QString &text);

    FieldLink m_link;
    CaseValidator *m_case = nullptr;
    bool m_showing = false;
    bool m_typed = false; // the operator changed the box's text since it was last shown or written
};
