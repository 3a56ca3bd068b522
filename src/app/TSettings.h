#pragma once

#include "app/IniFile.h"

#include <functional>

// The program's only local setting: where the main window stands and how big it is.
// Reads go to the file each time and never touch fFormPosMain; only saves fill it.
class TSettings : public IniFile
{
public:
    static const QString kFileName;   // "OrviaNovaDemoConf.ini"
    static const QString kSection;    // "SETUP_Main"

    explicit TSettings(const QString &fileName);
    // The settings file in the program folder.
    static QString defaultFileName();

    // Entry 0 top, 1 left, 2 width, 3 height, in pixels.
    int fFormPosMain[4] = {0, 0, 0, 0};

    // Applies the stored geometry to the main window (all four values, whatever the
    // index) and returns the in-memory entry `index`; -1 and nothing else for an index
    // outside 0..3.
    int LoadFormPosMain(int index);
    // Keeps one value and rewrites the whole section. Throws OrviaError when the file cannot be written.
    void SaveFormPosMain(int index, int value);

    int FormPosMain(int index) { return LoadFormPosMain(index); }
    void setFormPosMain(int index, int value) { SaveFormPosMain(index, value); }
    int TopMain() { return LoadFormPosMain(0); }
    int LeftMain() { return LoadFormPosMain(1); }
    int WidthMain() { return LoadFormPosMain(2); }
    int HeightMain() { return LoadFormPosMain(3); }
    void setTopMain(int value) { SaveFormPosMain(0, value); }
    void setLeftMain(int value) { SaveFormPosMain(1, value); }
    void setWidthMain(int value) { SaveFormPosMain(2, value); }
    void setHeightMain(int value) { SaveFormPosMain(3, value); }

    // Set by the main window: this library has no windows of its own to move.
    std::function<void(int top, int left, int width, int height)> applyMainGeometry;
};

// The program-wide instance: created before the main window, freed after the message loop.
extern TSettings *Settings;
