// Entity tags of the service's answers and the If-None-Match condition on
// them, compared as HTTP does for If-None-Match (weakly).
#pragma once

#include <QByteArray>
#include <QList>

// The tag of an answer's bytes, quoted: equal bytes, equal tags, whatever
// produced them.
QByteArray EntityTagOf(const QByteArray& bytes);

// True when the If-None-Match fields of a request (each a "*" or a comma-
// separated list of tags, strong or weak W/"...") name `tag`: the client
// already holds the answer. An entry that is not a tag ends its field.
bool NoneMatchNames(const QList<QByteArray>& fields, const QByteArray& tag);
