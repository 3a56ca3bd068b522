#pragma once

#include "ui/db/CaseValidator.h"
#include "ui/db/FieldLink.h"

#include "ui/main/GuardedEvents.h"

#include <QLineEdit>

class Dataset;

// An edit box bound to a field of a dataset: it shows the current row's value and follows
// the cursor. Typing puts the dataset into edit; what the operator typed is written into
// the row when the operator leaves the box or presses Enter, and Esc puts the stored
// value back in the box. It takes
// no more characters than the field holds, keeps the field's letter case, and cannot be
// typed into when the field, the dataset or the box itself is read-only.
//
// Text that is not a value of the field's type (a date that does not exist, letters in a
// number) is refused with the reason in Italian and stays in the box to be mended.
class DBEdit : public GuardedEvents<QLineEdit>
{
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    void setDataSource(Dataset *dataset, const QString &field);
    Dataset *dataset() const { return m_link.dataset(); }
    QString field() const { return m_link.field(); }

    void setCharCase(CaseValidator::Case c);
    // Read-only on this box, whatever the field allows (the boxes that only show an identifier).
    void setReadOnly(bool on);
    bool isReadOnly() const { return QLineEdit::isReadOnly(); }

    // Writes what the operator typed, when it differs from the row; true when nothing was
    // left unwritten. Errors go to the program's error display.
    bool writeBack();

protected:
    void onFocusOut(QFocusEvent *event) override;
    void onKeyPress(QKeyEvent *event) override;

private:
    void showField(bool stale);

    FieldLink m_link;
    CaseValidator *m_case = nullptr;
    bool m_ownReadOnly = false;
    bool m_showing = false;
    bool m_typed = false; // the operator changed the text since it was last shown or written
};
