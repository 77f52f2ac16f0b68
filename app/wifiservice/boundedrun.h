#pragma once
// Runs one outside program with its arguments passed apart (no shell) and
// reads at most a given number of bytes of its standard output. Standard
// error goes where the service's own goes; the exit status is not looked at.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>

struct BoundedOutput {
    bool started = false; // the program could be started
    QByteArray output;    // at most the limit, fewer when the output ended first
};

// program is a device name ("wpa_cli"); the board says what is run.
BoundedOutput runBounded(const QByteArray& program, const QList<QByteArray>& args,
                         std::size_t limit);

// A wrapper operation of the control service: runs the fixed command text
// (split at blanks) followed by extra arguments, and answers at most limit
// bytes of its output decoded as Latin-1. When the program cannot be started
// or writes nothing, traces the stem with " popen error!" or " read error! "
// and answers an empty text; otherwise traces successTrace (a format with
// one %s for the answer) when one is given.
QString runWrapped(const char* stem, const QByteArray& command, const QList<QByteArray>& extra,
                   std::size_t limit, const char* successTrace);
