/*
 * Builds the core's file paths, passing each device path through plat::hostPath.
 */
#include "core/datapaths.h"

#include "platform/sys.h"

#include <QDir>

namespace datapaths {

QString cfgDir(const QString& appDir)
{
    return QString::fromStdString(plat::hostPath((appDir + "/CAMCFG").toStdString()));
}

QString cfgFile(const QString& appDir, const QString& name)
{
    return cfgDir(appDir) + '/' + name;
}

QString devicePath(const char* path)
{
    return QString::fromStdString(plat::hostPath(path));
}

bool ensureCfgDir(const QString& appDir)
{
    // mkpath also creates missing parents and succeeds when the directory already exists.
    return QDir().mkpath(cfgDir(appDir));
}

} // namespace datapaths
