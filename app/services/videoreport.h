#pragma once
// The video report: the latest history record as an HTML table, mailed with
// a copy of the pupil video through the outside mailer, first secure, then
// plain.

#include <QString>

#include <functional>

// Runs the outside mailer with (to, subject, html, attachment device path,
// secure) and gives its standard output unaltered.
using MailerRun =
    std::function<QString(const QString& to, const QString& subject, const QString& html,
                          const QString& attachment, bool secure)>;

// history: the whole result file; "" gives "Failed". to: the recipient.
QString sendVideoReport(const QString& history, const QString& to, const MailerRun& runMailer);
