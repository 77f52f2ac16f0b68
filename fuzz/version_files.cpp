// The update server's version descriptor and version list. A descriptor that
// is read, written out again, reads the same; the service dialog and the
// update service read the same entries from one list.
#include "dialogs/versionlist.h"
#include "services/versiondescriptor.h"

#include "fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    int items = -1;
    const std::optional<VersionDescriptor> d = parseVersionDescriptor(text, &items);
    FUZZ_CHECK(items == text.count(QLatin1Char(';')) + 1, text);
    FUZZ_CHECK(d.has_value() == (items == 4), text);
    if (d) {
        const QString again =
            QStringList{d->version, d->fileName, QString::number(d->fileSize), d->md5}.join(
                QLatin1Char(';'));
        const std::optional<VersionDescriptor> d2 = parseVersionDescriptor(again);
        FUZZ_CHECK(d2 && *d2 == *d, text, again);
    }

    const QList<VersionListEntry> entries = parseVersionList(text);
    const QStringList labels = versionListLabels(text);
    FUZZ_CHECK(labels.size() == entries.size(), text);
    for (int i = 0; i < entries.size(); ++i) {
        FUZZ_CHECK(labels.at(i) == entries.at(i).versionLabel, text);
        QString first;
        for (const VersionListEntry& e : entries) {
            if (e.versionLabel == entries.at(i).versionLabel) {
                first = e.descriptorFile;
                break;
            }
        }
        FUZZ_CHECK(versionListKey(text, labels.at(i)) == first, text, labels.at(i));
    }
    return 0;
}
