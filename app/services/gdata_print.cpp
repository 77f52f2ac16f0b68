// GData: cloud printing of the test page and of the screening result.
#include "core/gdata.h"

#include "core/camcfg.h"
#include "core/resultrecord.h"
#include "services/cloudprinter.h"
#include "services/common.h"
#include "services/deploysettings.h"
#include "services/printmarkup.h"

#include <QDateTime>

QString GData::httpPrintTestpage()
{
    // httpPrintString() takes a non-const reference, so the markup needs a named variable.
    QString markup = printTestPageMarkup(getLocalTime());
    return httpPrintString(markup);
}

QString GData::httpPrintResult()
{
    QString markup = printResultMarkup(currentResultRecord(), getLocalTime());
    return httpPrintString(markup);
}

// Both print jobs end here. deploy.ini is read again for each job, so an edited file counts from
// the next print on.
QString GData::httpPrintString(QString& markup)
{
    return printMarkup(*m_pCommon, DeploySettings::load(), m_pCamCfg->printerID, markup,
                       QDateTime::currentSecsSinceEpoch());
}
