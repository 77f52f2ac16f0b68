#pragma once
// The jobs of the busy dialog (the values are fixed; the gaps are no jobs).

#include <QString>

enum class UploadJob : int {
    UploadVideo = 0,
    DownloadFirmware = 1,
    PrintTestPage = 4,
    PrintResult = 5,
    CheckVersion = 6,
    SendReport = 7,
    SendVideoReport = 9,
};

// The label the busy dialog shows while `job` runs; empty for a number that
// is no job. Pure.
QString uploadJobLabel(int job);
