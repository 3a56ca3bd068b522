#pragma once

#include "import/ImportHooks.h"

#include <QString>
#include <QStringView>

class StagingTable;
class Tdm;

// What every import action shares: the data module, the staging grid it reads,
// the page's hooks, and the count of result-list lines written.
class ImportRun
{
public:
    // The member view the imports leave behind them (all shown members, by name).
    static const QString kDefaultMemberView;
    // Every member, hidden ones too.
    static const QString kAllMembers;

protected:
    ImportRun(Tdm &dm, const StagingTable &grid, const ImportHooks &hooks);

    QStringView cell(int column, int row) const;
    QString text(int column, int row) const;
    int dataRows() const;

    // Question box, Yes/No: true for Yes.
    static bool confirm(const QString &caption, const QString &text);
    void clearLines();
    void addLine(const QString &line);
    void showRow(int row);
    void setTitle(const QString &title);
    void setRowCount(int rows);
    void finished();
    void membersReopened();

    // Rethrows the error being handled with the row (or member) where it happened.
    [[noreturn]] static void rethrowAt(const QString &where);
    // Runs the end-of-run steps after an error without letting them hide it.
    static void quietly(const std::function<void()> &step);

    Tdm &m_dm;
    const StagingTable &m_grid;
    const ImportHooks &m_hooks;
    int m_lines = 0;
};
