#pragma once
// The picture files of the screenshot programs: the main window as it shows,
// a popup drawn where it sits, saved as PNG into the folder named on the
// command line (`PROGRAM OUTDIR`).

class QWidget;

namespace shots {

// Takes OUTDIR from the command line and makes it; false, after a usage
// line, when there is none.
bool openOutDir(int argc, char** argv);

// OUTDIR/name.png; the file's path on standard output, a failure on
// standard error.
void save(const char* name, QWidget* popup = nullptr);

} // namespace shots
