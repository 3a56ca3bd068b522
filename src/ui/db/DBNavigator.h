#pragma once

#include <QPointer>
#include <QWidget>

class Dataset;
class QToolButton;

// A record navigator: a row of buttons that move the cursor of a dataset and edit its
// current row. Each form chooses its buttons; each button is named after its command
// ("bFirst", "bPost", ...) and is enabled only when its command makes sense (no "next"
// on the last row, no "post" without an edit under way, nothing on a closed dataset).
// A button takes the focus when clicked, so a bound box being left writes what it holds
// before the command runs. Deleting asks nothing itself: the dataset's own hook asks.
class DBNavigator : public QWidget
{
    Q_OBJECT
public:
    enum Button {
        First = 0x001,
        Prior = 0x002,
        Next = 0x004,
        Last = 0x008,
        Insert = 0x010,
        Delete = 0x020,
        Edit = 0x040,
        Post = 0x080,
        Cancel = 0x100,
        Refresh = 0x200,
    };
    Q_DECLARE_FLAGS(Buttons, Button)
    static constexpr Buttons kBrowse = Buttons(First | Prior | Next | Last | Refresh);
    static constexpr Buttons kAll = Buttons(First | Prior | Next | Last | Insert | Delete | Edit | Post | Cancel | Refresh);

    explicit DBNavigator(Buttons buttons = kAll, QWidget *parent = nullptr);

    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }
    Buttons buttons() const { return m_buttons; }
    QToolButton *button(Button which) const;
    void setHint(Button which, const QString &hint);

    // Runs a command as its button does; errors go to the program's error display.
    void run(Button which);

private:
    void updateButtons();

    Buttons m_buttons;
    QPointer<Dataset> m_dataset;
    QList<QMetaObject::Connection> m_links;
    QList<QPair<Button, QToolButton *>> m_tools;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DBNavigator::Buttons)
