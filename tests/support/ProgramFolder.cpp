/*
 * A test fixture that gives AppConfig a temporary program folder holding its own owner-writable
 * copy of the municipality database, and restores the previous folder when destroyed.
 */
#include "support/ProgramFolder.h"

#include "app/AppConfig.h"

#include <QDir>
#include <QFile>

ProgramFolder::ProgramFolder()
{
    // Taken before setProgramFolder so that the destructor can put it back.
    m_previous = AppConfig::programFolder();
    QDir(m_dir.path()).mkpath(QStringLiteral("Orvia_Data"));
    m_ready = QFile::copy(QStringLiteral(ORVIA_PROGRAM_DIR "/Orvia_Data/COMUNI.FDB"), municipalityFile());
    if (!m_ready)
        qWarning("cannot copy the municipality database from " ORVIA_PROGRAM_DIR);
    QFile::setPermissions(municipalityFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    AppConfig::setProgramFolder(path());
}

ProgramFolder::~ProgramFolder()
{
    AppConfig::setProgramFolder(m_previous);
}
