// The binding of the dialogs' operations to the running program.

#include "dialogs/dialogservices.h"

#include "core/gdata.h"
#include "services/cmdutil.h"
#include "services/deploysettings.h"
#include "services/firmwareupdate.h"

// The lambdas capture nothing and read g_pData and g_pCmdUtil at each call. The set may therefore
// be built before those pointers are assigned, but they must be valid when an operation runs.
DialogServices DialogServices::program()
{
    DialogServices services;
    // Only a return of exactly 1 counts as success; any other value becomes false.
    services.uploadVideo = [] { return g_pData->uploadAVIFile() == 1; };
    services.downloadFirmware = [] { return g_pData->versionDownlod() == 1; };
    services.printTestPage = [] { return g_pData->httpPrintTestpage(); };
    services.printResult = [] { return g_pData->httpPrintResult(); };
    services.checkVersion = [] { return static_cast<int>(g_pData->versionCheck()); };
    services.sendReport = [] { return g_pData->smtpSendReport(); };
    services.sendVideoReport = [] { return g_pData->smtpSendVideoReport(QString()); };

    services.versionList = [] { return g_pData->m_strVersionList; };
    services.checkVersionOf = [](const QString& key) {
        return static_cast<int>(g_pData->versionCheck(key));
    };
    services.deleteSettings = [] { g_pData->cfgFileDelete(); };
    services.reboot = [] { g_pCmdUtil->reboot(); };
    // load() runs at each request for the code, not once when the set is built.
    services.serviceCode = [] { return DeploySettings::load().serviceCode(); };
    return services;
}
