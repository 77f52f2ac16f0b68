// GData: cloud printing of the test page and of the screening result.
#include "core/gdata.h"

#include "core/camcfg.h"
#include "services/cloudprinter.h"
#include "services/common.h"
#include "services/deploysettings.h"
#include "services/printmarkup.h"

#include <QDateTime>

QString GData::httpPrintTestpage()
{
    QString markup = printTestPageMarkup(getLocalTime());
    return httpPrintString(markup);
}

QString GData::httpPrintResult()
{
    PrintedResult r;
    r.name = m_strUserName;
    r.male = m_bMale;
    r.birthday = m_dateBirthday;
    r.testTime = m_dateTimeTest;
    r.odSph = m_strOdSph;
    r.odCyl = m_strOdCyl;
    r.odAxis = m_strOdAxis;
    r.osSph = m_strOsSph;
    r.osCyl = m_strOsCyl;
    r.osAxis = m_strOsAxis;
    r.pd = m_strPd;
    r.screeningResult = m_strScreeningResult;
    QString markup = printResultMarkup(r, getLocalTime());
    return httpPrintString(markup);
}

QString GData::httpPrintString(QString& markup)
{
    return printMarkup(*m_pCommon, DeploySettings::load(), m_pCamCfg->printerID, markup,
                       QDateTime::currentSecsSinceEpoch());
}
