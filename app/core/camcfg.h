#pragma once
// CamCfg: the device's eighteen settings, kept as texts and stored as one
// '|'-separated line in CAMCFG/config.txt under the program's directory.
// A setting is changed by assigning its member, then dogenCurrentCFG() and
// saveCFG2File(). Only the GUI thread uses it.

#include <QString>

class CamCfg {
public:
    CamCfg() = default;

    // Sets the eighteen positions to their defaults; returns "".
    QString resetDefaultCFG();
    // Builds currentCFG from the eighteen positions and returns it. A "|"
    // typed into a value is left out, so it cannot shift later positions.
    QString dogenCurrentCFG();
    // Splits currentCFG into the positions; "1" when one was missing.
    QString parseCurrentCFG();
    // Replaces config.txt by currentCFG; "1" on success, "0" on failure (the
    // old file is then kept).
    QString saveCFG2File();
    // The file's text, "" when it cannot be read; a missing file is created
    // empty. currentCFG is not changed.
    QString readCFG4File();

    // Host path of CAMCFG/config.txt.
    QString filePath() const;

    QString appDir;
    QString currentCFG;

    QString exposure;
    QString gain;
    QString sharpness;
    QString ledLoop;
    QString spare;
    QString resolution;
    QString serverAddress;
    QString timeZone;
    QString clockScreen;
    QString clockShutdown;
    QString criteria;
    QString region;
    QString printerID;
    QString autoStart;
    QString paramPitch;
    QString paramDistance;
    QString emailReporting;
    QString email;

    static constexpr int kPositions = 18;

private:
    QString* position(int index);
};
