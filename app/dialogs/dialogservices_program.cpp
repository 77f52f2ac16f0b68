// The binding of the dialogs' operations to the running program.

#include "dialogs/dialogservices.h"

#include "services/cmdutil.h"
#include "services/deploysettings.h"

DialogServices DialogServices::program()
{
    DialogServices services;
    services.reboot = [] {
        if (g_pCmdUtil != nullptr) {
            g_pCmdUtil->reboot();
        }
    };
    services.serviceCode = [] { return DeploySettings::load().serviceCode(); };
    return services;
}
