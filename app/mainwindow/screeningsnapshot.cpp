/*
 * Copies a screening's subject, values, verdict and test time out of GData and back, field for
 * field; a field added to one direction needs the other too, or a restore leaves GData's later
 * value standing.
 */
#include "mainwindow/screeningsnapshot.h"

#include "core/gdata.h"

ScreeningSnapshot takeScreeningSnapshot(const GData& data)
{
    ScreeningSnapshot s;
    // stored, record and videoIntact keep their false and empty defaults here; pageResultShow()
    // fills them in afterwards.
    s.valid = true;
    s.name = data.m_strUserName;
    s.male = data.m_bMale;
    s.birthday = data.m_dateBirthday;
    s.odSph = data.m_strOdSph;
    s.odCyl = data.m_strOdCyl;
    s.odAxis = data.m_strOdAxis;
    s.osSph = data.m_strOsSph;
    s.osCyl = data.m_strOsCyl;
    s.osAxis = data.m_strOsAxis;
    s.pd = data.m_strPd;
    s.verdict = data.m_strScreeningResult;
    s.testTime = data.m_dateTimeTest;
    return s;
}

void restoreScreeningSnapshot(const ScreeningSnapshot& s, GData& data)
{
    data.m_strUserName = s.name;
    data.m_bMale = s.male;
    data.m_dateBirthday = s.birthday;
    data.m_strOdSph = s.odSph;
    data.m_strOdCyl = s.odCyl;
    data.m_strOdAxis = s.odAxis;
    data.m_strOsSph = s.osSph;
    data.m_strOsCyl = s.osCyl;
    data.m_strOsAxis = s.osAxis;
    data.m_strPd = s.pd;
    data.m_strScreeningResult = s.verdict;
    data.m_dateTimeTest = s.testTime;
}
