#pragma once
// What a trace may show of a request body: the values of form fields that
// carry an account key or a signature are replaced by "***". Pure.

#include <QByteArray>
#include <QString>

QString redactFormSecrets(const QByteArray& formBody);
