#pragma once

#include "ui/db/FieldLink.h"

#include "ui/main/GuardedEvents.h"

#include <QPlainTextEdit>

class Dataset;

// A memo bound to a field: it shows the current row's text; typing puts the dataset into
// edit, and what the operator changed is written into the row when the operator leaves it. It takes no more characters than the
// field holds.
class DBMemo : public GuardedEvents<QPlainTextEdit>
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);

    void setDataSource(Dataset *dataset, const QString &field);
    Dataset *dataset() const { return m_link.dataset(); }
    bool writeBack();

protected:
    void onFocusOut(QFocusEvent *event) override;

private:
    void showField(bool stale);
    void edited();

    FieldLink m_link;
    bool m_showing = false;
    bool m_typed = false; // the operator changed the text since it was last shown or written
};
