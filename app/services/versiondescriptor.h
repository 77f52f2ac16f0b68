#pragma once
// The update server's files: a version descriptor ("version;file;size;md5")
// and the version list (one "descriptorFile<TAB>versionLabel" a line). Pure.

#include <QList>
#include <QString>

#include <optional>

// One announced firmware image. File, size and digest travel together, so
// that a download is always checked against the descriptor it was asked for.
struct VersionDescriptor {
    QString version;  // compared exactly, untrimmed
    QString fileName; // untrimmed
    int fileSize = 0; // bytes; 0 when the item is not a number
    QString md5;      // upper-case hexadecimal as announced, trimmed

    bool operator==(const VersionDescriptor& o) const
    {
        return version == o.version && fileName == o.fileName && fileSize == o.fileSize &&
               md5 == o.md5;
    }
};

struct VersionListEntry {
    QString descriptorFile;
    QString versionLabel;
};

// Exactly four ";"-separated items (empty items count), else nothing.
// itemCount (optional) receives the number of items found.
std::optional<VersionDescriptor> parseVersionDescriptor(const QString& text,
                                                        int* itemCount = nullptr);

// Lines split at "\n"; lines that are not exactly two tab-separated items are
// skipped.
QList<VersionListEntry> parseVersionList(const QString& text);
