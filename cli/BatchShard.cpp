// Parsing --shard K/N.
#include "cli/BatchShard.h"

#include "cli/RenderOptions.h"

#include <QRegularExpression>

TBatchShard ParseBatchShard(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,9})\\s*/\\s*(\\d{1,9})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    // Nine digits always fit an int, so toInt cannot overflow; a text that does not match leaves
    // both numbers at 0, which the range check below refuses together with K above N.
    const int index = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int count = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (index < 1 || count < 1 || index > count || count > kMaxShardCount)
        throw TUsageError("--shard \"" + text.toStdString() +
                          "\" is not a shard: give K/N with 1 <= K <= N (for example --shard 2/8)");
    return {index, count};
}
