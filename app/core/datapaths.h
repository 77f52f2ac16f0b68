#pragma once
// Where the core's files live, as host paths on the running board.

#include <QString>

namespace datapaths {

// appDir + "/CAMCFG" and a file beneath it.
QString cfgDir(const QString& appDir);
QString cfgFile(const QString& appDir, const QString& name);
// A device path outside the program's directory ("/tmp/camera.txt").
QString devicePath(const char* path);
// Creates CAMCFG when missing; false when that fails.
bool ensureCfgDir(const QString& appDir);

} // namespace datapaths
