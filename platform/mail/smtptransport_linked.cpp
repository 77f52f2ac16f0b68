// The exchange linked into the program that uses it.
#include "smtpcurl.h"

SmtpSendFunction smtpTransport(QString* /*error*/)
{
    return &curlSmtpSend;
}
