#include "model/ReadMessageCollector.h"

#include "midi/StatusManager.h"

#include <utility>

namespace {
ReadMessageCollector* innermost = nullptr;
} // namespace

// What reaches the status hub while a collector is active (a port that the
// port manager failed to open, say) is collected too.
bool ReadMessageCollector::_catchPost(bool isError, const QString& message)
{
    if (!innermost)
        return false;
    (isError ? innermost->errors : innermost->warnings).add(message);
    return true;
}

ReadMessageCollector::ReadMessageCollector()
    : catcherScope(&ReadMessageCollector::_catchPost), outer(innermost)
{
    innermost = this;
}

ReadMessageCollector::~ReadMessageCollector()
{
    // Out of the chain first, so what is posted now reaches the collector
    // around this one, or the status hub.
    if (innermost == this)
        innermost = outer;
    postCollected();
}

void ReadMessageCollector::postCollected()
{
    const Held heldErrors = std::exchange(errors, Held());
    const Held heldWarnings = std::exchange(warnings, Held());
    // Posting from inside this collector would only collect again.
    ReadMessageCollector* const previous = innermost;
    if (innermost == this)
        innermost = outer;
    if (!heldErrors.isEmpty())
        postError(heldErrors.summary());
    if (!heldWarnings.isEmpty())
        postWarning(heldWarnings.summary());
    innermost = previous;
}

void ReadMessageCollector::postError(const QString& message)
{
    if (innermost)
        innermost->errors.add(message);
    else
        postErrorMessage(message);
}

void ReadMessageCollector::postWarning(const QString& message)
{
    if (innermost)
        innermost->warnings.add(message);
    else
        postWarningMessage(message);
}

void ReadMessageCollector::Held::add(const QString& message)
{
    if (seen.contains(message))
        return;
    seen.insert(message);
    if (listed.size() < MaxListedMessages)
        listed.append(message);
}

QString ReadMessageCollector::Held::summary() const
{
    QString text = listed.join(QStringLiteral("\n\n"));
    const qsizetype unlisted = seen.size() - listed.size();
    if (unlisted == 1)
        text += QStringLiteral("\n\n(1 more message like these.)");
    else if (unlisted > 1)
        text += QStringLiteral("\n\n(%1 more messages like these.)").arg(unlisted);
    return text;
}
