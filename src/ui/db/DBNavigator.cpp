/*
 * A row of tool buttons that drive a dataset's cursor and editing. The constructor builds one
 * button for each flag chosen, in the order of the look table. setDataset wires the dataset's row,
 * state, activity and row-count signals to updateButtons, which enables each button from the
 * dataset's state. Clicking a button calls run, which issues the matching dataset command and then
 * recomputes the buttons.
 */
#include "ui/db/DBNavigator.h"

#include "data/Dataset.h"
#include "ui/main/OrviaApplication.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

// One table entry per command: its flag, its object name, the glyph shown on it and its tooltip.
struct ButtonLook
{
    DBNavigator::Button button;
    const char *name;
    const char *glyph;
    const char *hint;
};

// First and last are drawn from the arrows: the media glyphs are missing from common fonts.
const ButtonLook kLooks[] = {
    {DBNavigator::First, "bFirst", "|\u25C0", "Va al primo record"},
    {DBNavigator::Prior, "bPrior", "\u25C0", "Va al record precedente"},
    {DBNavigator::Next, "bNext", "\u25B6", "Va al record successivo"},
    {DBNavigator::Last, "bLast", "\u25B6|", "Va all'ultimo record"},
    {DBNavigator::Insert, "bInsert", "+", "Inserisci un nuovo record"},
    {DBNavigator::Delete, "bDelete", "\u2212", "Elimina il record"},
    {DBNavigator::Edit, "bEdit", "\u25B2", "Modifica il record"},
    {DBNavigator::Post, "bPost", "\u2714", "Salva le modifiche"},
    {DBNavigator::Cancel, "bCancel", "\u2716", "Annulla le modifiche"},
    {DBNavigator::Refresh, "bRefresh", "\u21BB", "Aggiorna dati"},
};

} // namespace

DBNavigator::DBNavigator(Buttons buttons, QWidget *parent)
    : QWidget(parent), m_buttons(buttons)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (const ButtonLook &look : kLooks) {
        // Commands left out of the chosen flags get no button, and button() returns null for them.
        if (!(buttons & look.button))
            continue;
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(look.name));
        b->setText(QString::fromUtf8(look.glyph));
        b->setToolTip(QString::fromUtf8(look.hint));
        b->setFocusPolicy(Qt::StrongFocus);
        b->setFixedSize(26, 24);
        const Button which = look.button;
        connect(b, &QToolButton::clicked, this, [this, which] { run(which); });
        row->addWidget(b);
        // The pairs feed both the button() lookup and updateButtons.
        m_tools.append({which, b});
    }
    updateButtons();
}

QToolButton *DBNavigator::button(Button which) const
{
    for (const auto &t : m_tools)
        if (t.first == which)
            return t.second;
    return nullptr;
}

void DBNavigator::setHint(Button which, const QString &hint)
{
    if (QToolButton *b = button(which))
        b->setToolTip(hint);
}

void DBNavigator::setDataset(Dataset *dataset)
{
    // The old dataset's connections are dropped so it no longer drives these buttons.
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_dataset = dataset;
    if (dataset) {
        auto again = [this] { updateButtons(); };
        m_links << connect(dataset, &Dataset::currentRowChanged, this, again);
        m_links << connect(dataset, &Dataset::stateChanged, this, again);
        m_links << connect(dataset, &Dataset::activeChanged, this, again);
        m_links << connect(dataset, &QAbstractItemModel::modelReset, this, again);
        m_links << connect(dataset, &QAbstractItemModel::rowsInserted, this, again);
        m_links << connect(dataset, &QAbstractItemModel::rowsRemoved, this, again);
        m_links << connect(dataset, &QObject::destroyed, this, again);
    }
    updateButtons();
}

void DBNavigator::updateButtons()
{
    Dataset *ds = m_dataset;
    const bool active = ds && ds->isActive();
    const bool editing = active && ds->state() != Dataset::State::Browse;
    const bool modifiable = active && ds->canModify();
    // With no dataset, or a closed one, the row is -1 and the count 0, which turns every button
    // off.
    const int row = active ? ds->currentRow() : -1;
    const int rows = active ? ds->rowCount() : 0; // the rows so far: counting them all would end a fetch in slices
    for (const auto &t : std::as_const(m_tools)) {
        bool on = false;
        switch (t.first) {
        case First:
        case Prior:
            on = active && row > 0;
            break;
        case Next:
        case Last:
            // With 10 rows, Next and Last are on at row 8 and off at row 9.
            on = active && row >= 0 && row < rows - 1;
            break;
        case Insert:
            on = modifiable;
            break;
        case Delete:
            on = modifiable && row >= 0;
            break;
        case Edit:
            // Edit is off while an edit is under way, Post and Cancel are on only then, and
            // Refresh is off during it.
            on = modifiable && !editing && row >= 0;
            break;
        case Post:
        case Cancel:
            on = modifiable && editing;
            break;
        case Refresh:
            on = active && !editing;
            break;
        }
        t.second->setEnabled(on);
    }
}

void DBNavigator::run(Button which)
{
    Dataset *ds = m_dataset;
    if (!ds)
        return;
    // Every command runs inside OrviaApplication::run.
    OrviaApplication::run([&] {
        switch (which) {
        case First:
            ds->first();
            break;
        case Prior:
            ds->prior();
            break;
        case Next:
            ds->next();
            break;
        case Last:
            ds->last();
            break;
        case Insert:
            ds->insert();
            break;
        case Delete:
            ds->remove();
            break;
        case Edit:
            ds->edit();
            break;
        case Post:
            ds->post();
            break;
        case Cancel:
            ds->cancel();
            break;
        case Refresh:
            ds->refresh();
            break;
        }
    });
    // The buttons are recomputed after every command, also when it failed or raised no dataset
    // signal.
    updateButtons();
}
