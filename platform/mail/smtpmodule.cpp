// The module's entry point, looked up by name when the module is loaded.
#include "smtpcurl.h"

extern "C" __attribute__((visibility("default"))) SmtpResult
vornak_smtp_send(const SmtpSession& session, const MimeMessage& message, QString* error)
{
    return curlSmtpSend(session, message, error);
}
