// vornak: the screener's touch-screen program.
//
// Start-up order is fixed: the application, the message handler (with the
// masking of secrets) and the font, then the command runner and the central
// state object, the removal of a firmware image left from an earlier
// download, and the main window, whose constructor starts the worker
// threads. Nothing is torn down at exit.

#include <QApplication>
#include <QFont>

#include "core/gdata.h"
#include "core/messagehandler.h"
#include "mainwindow/maindialog.h"
#include "mainwindow/screenfont.h"
#include "services/cmdutil.h"
#include "services/deploysettings.h"
#include "services/traceredact.h"

namespace {

// The device's font: WenQuanYi Micro Hei, 24 points, normal weight.
const char* const kFontFamily = "wenquanyi";
constexpr int kFontPointSize = 24;

} // namespace

int main(int argc, char** argv)
{
    // Texts are sized for the device's panel: one logical DPI everywhere.
    screenfont::fixLogicalDpi();
    auto* app = new QApplication(argc, argv);
    // Qt 6 decodes 8-bit literals, translations and the locale as UTF-8.
    qInstallMessageHandler(myMessageOutput);
    // Secrets are masked in every trace line; deploy.ini's are known from
    // here on.
    installTraceRedaction();
    DeploySettings::load();
    screenfont::installFontSubstitutions();
    QApplication::setFont(QFont(QString::fromUtf8(kFontFamily), kFontPointSize, QFont::Normal));

    g_pCmdUtil = new CmdUtil();
    g_pData = new GData();
    g_pData->Init(app);
    g_pData->versionDelete();

    auto* window = new MainDialog();
    window->show();
    return QApplication::exec();
}
