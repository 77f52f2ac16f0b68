#pragma once
// The process-wide Qt message handler: debug text unchanged, other kinds
// prefixed, all on standard error; a fatal message aborts.

#include <QString>
#include <QtGlobal>

// The line written for a message of a type; "" for a type not printed.
QByteArray messageLine(QtMsgType type, const QString& msg);

void myMessageOutput(QtMsgType type, const QMessageLogContext& context, const QString& msg);
