#pragma once
// DialogServices: the operations of the rest of the program that the busy
// dialog and the service dialog run. The program binds them to GData and
// CmdUtil once; tests put stand-ins in their place. An operation left empty
// runs nothing and leaves the caller's result at its initial value.

#include <QString>

#include <functional>

struct DialogServices {
    // The network jobs of the busy dialog.
    std::function<bool()> uploadVideo;        // GData::uploadAVIFile
    std::function<bool()> downloadFirmware;   // GData::versionDownlod
    std::function<QString()> printTestPage;   // GData::httpPrintTestpage
    std::function<QString()> printResult;     // GData::httpPrintResult
    std::function<int()> checkVersion;        // GData::versionCheck(), a VersionCheckResult
    std::function<QString()> sendReport;      // GData::smtpSendReport
    std::function<QString()> sendVideoReport; // GData::smtpSendVideoReport("")

    // The service dialog.
    std::function<QString()> versionList;                  // GData::m_strVersionList
    std::function<int(const QString& key)> checkVersionOf; // GData::versionCheck(key)
    std::function<void()> deleteSettings;                  // GData::cfgFileDelete
    std::function<void()> reboot;                          // CmdUtil::reboot
    std::function<QString()> serviceCode;                  // deploy.ini [service] code

    // The process-wide set, bound to the program on first use.
    static DialogServices& current();
    // The set bound to g_pData, g_pCmdUtil and deploy.ini.
    static DialogServices program();
};
