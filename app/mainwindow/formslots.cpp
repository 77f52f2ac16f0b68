#include "mainwindow/formslots.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <cstring>

namespace form {

namespace {

struct Candidate {
    qsizetype order; // the object's place in the tree walk
    QObject* object;
    qsizetype nameLength;
};

// The signal of sender that the slot's remainder names: exactly, or else
// the first signal whose signature begins like it without its closing
// parenthesis (a slot taking fewer arguments than the signal).
QMetaMethod signalFor(const QObject* sender, const char* signature)
{
    const QMetaObject* meta = sender->metaObject();
    const int exact = meta->indexOfSignal(signature);
    if (exact >= 0) {
        return meta->method(exact);
    }
    const auto prefixLength = static_cast<qsizetype>(std::strlen(signature)) - 1;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal &&
            std::strncmp(method.methodSignature().constData(), signature,
                         static_cast<size_t>(prefixLength)) == 0) {
            return method;
        }
    }
    return {};
}

} // namespace

void connectSlotsByName(QObject* receiver)
{
    QList<QObject*> tree = receiver->findChildren<QObject*>();
    tree.append(receiver);
    QHash<QByteArray, QList<qsizetype>> byName;
    for (qsizetype i = 0; i < tree.size(); ++i) {
        const QByteArray name = tree.at(i)->objectName().toLatin1();
        if (!name.isEmpty()) {
            byName[name].append(i);
        }
    }

    const QMetaObject* meta = receiver->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QByteArray signature = meta->method(i).methodSignature();
        if (!signature.startsWith("on_")) {
            continue;
        }
        // Every object whose name, followed by '_', begins the rest; tried
        // in the order of the tree walk.
        const QByteArray rest = signature.mid(3);
        QList<Candidate> candidates;
        const qsizetype argumentsAt = rest.indexOf('(');
        for (qsizetype at = rest.indexOf('_'); at > 0 && (argumentsAt < 0 || at < argumentsAt);
             at = rest.indexOf('_', at + 1)) {
            const auto found = byName.constFind(rest.left(at));
            if (found == byName.constEnd()) {
                continue;
            }
            for (qsizetype order : found.value()) {
                candidates.append({order, tree.at(order), at});
            }
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.order < b.order; });
        bool connected = false;
        for (const Candidate& candidate : candidates) {
            const QByteArray signalSignature = rest.mid(candidate.nameLength + 1);
            const QMetaMethod signal = signalFor(candidate.object, signalSignature.constData());
            if (!signal.isValid()) {
                continue;
            }
            if (QObject::connect(candidate.object, signal, receiver, meta->method(i))) {
                connected = true;
                break;
            }
        }
        if (connected) {
            // The copies moc makes of a slot with default arguments are
            // taken with it.
            while (i + 1 < meta->methodCount() &&
                   (meta->method(i + 1).attributes() & QMetaMethod::Cloned) != 0) {
                ++i;
            }
        } else if ((meta->method(i).attributes() & QMetaMethod::Cloned) == 0 &&
                   signature.lastIndexOf('_', signature.indexOf('(') - 1) > 3) {
            // Only a name shaped on_<object>_<signal> was meant for a widget.
            qWarning("QMetaObject::connectSlotsByName: No matching signal for %s",
                     signature.constData());
        }
    }
}

} // namespace form
