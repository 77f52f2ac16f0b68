#pragma once
// The exchange itself, on libcurl (smtpcurl.cpp).
#include "platform/mail/smtptransport.h"

SmtpResult curlSmtpSend(const SmtpSession& session, const MimeMessage& message, QString* error);
