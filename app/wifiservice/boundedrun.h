#pragma once
// Runs one outside program with its arguments passed apart (no shell) and
// reads at most a given number of bytes of its standard output. Standard
// error goes where the service's own goes; the exit status is not looked at.

#include <QByteArray>
#include <QList>

#include <cstddef>

struct BoundedOutput {
    bool started = false; // the program could be started
    QByteArray output;    // at most the limit, fewer when the output ended first
};

// program is a device name ("wpa_cli"); the board says what is run.
BoundedOutput runBounded(const QByteArray& program, const QList<QByteArray>& args,
                         std::size_t limit);
