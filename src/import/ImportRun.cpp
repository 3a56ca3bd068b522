/*
 * Gives every import action the same way to read the staging grid, ask the operator, and report to
 * the page through hooks that may be absent. Each report method calls its hook only when one is
 * set. clearLines and addLine also keep m_lines, the count of result lines written, which finished
 * hands to the page. rethrowAt and quietly are for error paths: the first adds a place to a known
 * error, and the second keeps end-of-run steps from replacing the error.
 */
#include "import/ImportRun.h"

#include "app/Dialogs.h"
#include "data/DbError.h"
#include "import/StagingTable.h"

#include <exception>

const QString ImportRun::kDefaultMemberView = QStringLiteral("SELECT * FROM ISC WHERE NAS IS NULL ORDER BY COGN, NOME");
const QString ImportRun::kAllMembers = QStringLiteral("SELECT * FROM ISC ORDER BY COGN, NOME");

ImportRun::ImportRun(Tdm &dm, const StagingTable &grid, const ImportHooks &hooks)
    : m_dm(dm), m_grid(grid), m_hooks(hooks)
{
}

QStringView ImportRun::cell(int column, int row) const
{
    return m_grid.cellView(column, row);
}

QString ImportRun::text(int column, int row) const
{
    return m_grid.cell(column, row);
}

int ImportRun::dataRows() const
{
    return m_grid.dataRowCount();
}

bool ImportRun::confirm(const QString &caption, const QString &text)
{
    return Dialogs::ask(caption, text) == Dialogs::Answer::Yes;
}

void ImportRun::clearLines()
{
    // The count is reset even when no hook is set, so finished always reports the lines of this
    // run only.
    m_lines = 0;
    if (m_hooks.clearLines)
        m_hooks.clearLines();
}

void ImportRun::addLine(const QString &line)
{
    ++m_lines;
    if (m_hooks.line)
        m_hooks.line(line);
}

void ImportRun::showRow(int row)
{
    if (m_hooks.currentRow)
        m_hooks.currentRow(row);
}

void ImportRun::setTitle(const QString &title)
{
    if (m_hooks.title)
        m_hooks.title(title);
}

void ImportRun::setRowCount(int rows)
{
    if (m_hooks.rowCount)
        m_hooks.rowCount(rows);
}

void ImportRun::finished()
{
    if (m_hooks.finished)
        m_hooks.finished(m_lines);
}

void ImportRun::membersReopened()
{
    if (m_hooks.membersReopened)
        m_hooks.membersReopened();
}

// Must be called inside a catch handler, because the bare throw below needs an error in flight;
// with none the program terminates. For example, a DbError reading "X" with where "riga 7 del
// file" leaves as "X (riga 7 del file)", keeping its kind and SQL code. Errors of any other type
// are not caught below and leave unchanged.
void ImportRun::rethrowAt(const QString &where)
{
    const QString suffix = QStringLiteral(" (%1)").arg(where);
    try {
        throw;
    } catch (const DbError &e) {
        throw DbError(e.message() + suffix, e.kind(), e.sqlCode());
    } catch (const ConversionError &e) {
        throw ConversionError(e.message() + suffix);
    }
}

void ImportRun::quietly(const std::function<void()> &step)
{
    // Every error is swallowed, so the caller's following throw; rethrows the error it was already
    // handling.
    try {
        step();
    } catch (...) {
        // The error that stopped the run is the one the operator must read.
    }
}
