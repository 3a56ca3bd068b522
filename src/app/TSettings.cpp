/*
 * Keeps the main window's geometry under four keys of one section of the settings file, and hands
 * what it reads to the window through applyMainGeometry.
 */
#include "app/TSettings.h"

#include "app/AppConfig.h"

TSettings *Settings = nullptr;

const QString TSettings::kFileName = QStringLiteral("OrviaNovaDemoConf.ini");
const QString TSettings::kSection = QStringLiteral("SETUP_Main");

namespace {
const char *const kKeys[4] = {"Top", "Left", "Width", "Height"};
}

TSettings::TSettings(const QString &fileName)
    : IniFile(fileName)
{
}

QString TSettings::defaultFileName()
{
    return AppConfig::programFolder() + kFileName;
}

int TSettings::LoadFormPosMain(int index)
{
    if (index < 0 || index > 3)
        return -1;
    // The value returned is the in-memory one, taken before the file is read; the file's values,
    // with the in-memory ones as defaults, go only to applyMainGeometry.
    const int result = fFormPosMain[index];
    int v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = readInteger(kSection, QLatin1String(kKeys[i]), fFormPosMain[i]);
    if (applyMainGeometry)
        applyMainGeometry(v[0], v[1], v[2], v[3]);
    return result;
}

void TSettings::SaveFormPosMain(int index, int value)
{
    if (index < 0 || index > 3)
        return;
    fFormPosMain[index] = value;
    // One rewrite for the four keys: a failure leaves the old geometry whole.
    Entries entries;
    for (int i = 0; i < 4; ++i)
        entries.append({QLatin1String(kKeys[i]), QString::number(fFormPosMain[i])});
    writeEntries(kSection, entries);
}
