#include "service/EntityTag.h"

#include <QCryptographicHash>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The opaque part of a tag, with its quotes and without W/: two tags match
// weakly when these are equal.
QByteArray Opaque(const QByteArray& tag)
{
    const qsizetype start = tag.startsWith("W/") ? 2 : 0;
    return tag.mid(start);
}

bool FieldNames(const QByteArray& field, const QByteArray& opaque)
{
    const qsizetype size = field.size();
    qsizetype at = 0;
    while (at < size) {
        while (at < size && (IsSpace(field[at]) || field[at] == ','))
            ++at;
        if (at >= size)
            break;
        if (field[at] == '*')
            return true;
        if (field.mid(at, 2) == "W/")
            at += 2;
        if (at >= size || field[at] != '"')
            return false;
        const qsizetype close = field.indexOf('"', at + 1);
        if (close < 0)
            return false;
        if (field.mid(at, close + 1 - at) == opaque)
            return true;
        at = close + 1;
    }
    return false;
}

} // namespace

// BLAKE2b: more than twice as fast as SHA-256 here, and a large answer is
// hashed on the service's own thread for every request.
QByteArray EntityTagOf(const QByteArray& bytes)
{
    return '"' + QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256).toHex().left(32) + '"';
}

bool NoneMatchNames(const QList<QByteArray>& fields, const QByteArray& tag)
{
    const QByteArray opaque = Opaque(tag);
    for (const QByteArray& field : fields)
        if (FieldNames(field, opaque))
            return true;
    return false;
}
