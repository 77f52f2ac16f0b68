// Start-up: the capture pipeline's buffers, the helper object, the settings
// and the calibration.
#include "core/gdata.h"

#include "core/camcfg.h"
#include "core/ionalloc.h"
#include "services/common.h"

#include "platform/sys.h"

#include <QApplication>
#include <QDebug>

#include <cstdio>
#include <cstdlib>
#include <new>

// Allocates the capture buffers, then loads the settings and copies them into the working members.
// Empty settings are replaced by defaults and saved; settings whose parsing returns "1" are
// regenerated and saved too. InitConfigParameter comes last because it reads the finished
// settings.
void GData::Init(QApplication* app)
{
    m_pApp = app;
    InitData();
    InitCommonAndConfig();
}

void GData::InitData()
{
    hwd_alloc_buffer(m_nCaptureWidth, 2 * m_nCaptureHeight);
    m_pPreviewBuffer = disp_buf_vir;
    // Half a byte per pixel, 1920 * 1080 / 2 = 1036800 bytes; RAW2H264 passes the same product to
    // the encoder, so change both together.
    const size_t h264Bytes = static_cast<size_t>(m_nH264Width) * m_nH264Height / 2;
    m_pH264Buffer = new (std::nothrow) unsigned char[h264Bytes];
    if (m_pH264Buffer == nullptr) {
        // Without it nothing can be recorded; the device must not run on.
        std::puts("H264 buffer alloc error");
        std::exit(1);
    }
}

void GData::InitCommonAndConfig()
{
    m_pCommon = new common();
    m_pCamCfg = new CamCfg();
    m_pCamCfg->appDir = QString::fromStdString(plat::appDir());
    m_pCamCfg->currentCFG = m_pCamCfg->readCFG4File();
    if (m_pCamCfg->currentCFG.isEmpty()) {
        m_pCamCfg->resetDefaultCFG();
        m_pCamCfg->dogenCurrentCFG();
        m_pCamCfg->saveCFG2File();
    } else if (m_pCamCfg->parseCurrentCFG() == QLatin1String("1")) {
        m_pCamCfg->dogenCurrentCFG();
        m_pCamCfg->saveCFG2File();
    }
    InitConfigParameter();
}
