#pragma once
// The SMTP exchange on libcurl behind SmtpClient. libcurl brings some two
// dozen libraries of its own, and the program mails rarely: it loads the
// exchange from the module libvornaksmtp.so on its first mail (library
// vornakmail_loaded), found through the program's run path. The outside
// mailer, which always mails, links it (library vornakmail_linked).

#include "platform/mail/smtpclient.h"

#include <QString>

// Sends message as the session says; error gets libcurl's reason on failure.
using SmtpSendFunction = SmtpResult (*)(const SmtpSession& session, const MimeMessage& message,
                                        QString* error);

// The exchange, or null with the reason in error when it cannot be had.
SmtpSendFunction smtpTransport(QString* error);

// The module's one entry point.
inline const char* const kSmtpModule = "libvornaksmtp.so";
inline const char* const kSmtpModuleEntry = "vornak_smtp_send";
