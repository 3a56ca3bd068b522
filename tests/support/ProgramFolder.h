#pragma once

#include <QString>
#include <QTemporaryDir>

// A program folder of the test's own, holding a copy of the built municipality database
// in Orvia_Data: the embedded engine keeps a database file for one process, so suites
// running side by side must not share the build's copy. The program folder points here
// until the fixture goes.
class ProgramFolder
{
public:
    ProgramFolder();
    ~ProgramFolder();

    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString municipalityFile() const { return path() + QStringLiteral("Orvia_Data/COMUNI.FDB"); }
    bool ready() const { return m_ready; }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    bool m_ready = false;
};
