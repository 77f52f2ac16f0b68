/*
 * Formats a Qt message by its type as one UTF-8 line and writes it to standard error.
 */
#include "core/messagehandler.h"

#include <cstdio>
#include <cstdlib>

QByteArray messageLine(QtMsgType type, const QString& msg)
{
    const QByteArray text = msg.toUtf8();
    switch (type) {
    case QtDebugMsg:
        return text + '\n';
    case QtWarningMsg:
        return "Warning: " + text + '\n';
    case QtCriticalMsg:
        return "Critical: " + text + '\n';
    case QtFatalMsg:
        return "Fatal: " + text + '\n';
    // QtInfoMsg ends up here; its empty line makes the fwrite below write nothing.
    default:
        return QByteArray();
    }
}

void myMessageOutput(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    Q_UNUSED(context);
    const QByteArray line = messageLine(type, msg);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    // Aborting comes after the write, so the reason is printed first.
    if (type == QtFatalMsg) {
        std::abort();
    }
}
