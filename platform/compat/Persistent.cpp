/*
 * Copies by double dispatch: the target asks the source to write itself into it, and the default
 * answer throws EConvertError.
 */
#include "platform/compat/Persistent.h"

void TPersistent::Assign(const TPersistent* source)
{
    if (source)
        source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const
{
    // Raised on dest, so the message names this object as the source.
    dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* source) const
{
    const std::string sourceName = source ? source->ClassName() : std::string("nil");
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}
