#include "editors/MessageDescriptionBacklog.h"

#include <algorithm>
#include <utility>

MessageDescriptionBacklog::MessageDescriptionBacklog(int maxTexts, std::function<void()> notify)
    : maxTexts(size_t(qMax(1, maxTexts))), notify(std::move(notify))
{
    // Both rings, as they swap at every take. Empty slots are still slots:
    // first stays 0 until the ring is full at maxTexts.
    for (Ring* ring : {&waiting, &taken}) {
        ring->texts.resize(std::min(PreparedTexts, this->maxTexts));
        for (QString& text : ring->texts)
            text.reserve(PreparedTextLength);
    }
}

void MessageDescriptionBacklog::add(const QString& text)
{
    if (text.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(mutex);
    if (!attached)
        return;
    QString* slot = nullptr;
    if (waiting.count < waiting.texts.size()) {
        slot = &waiting.texts[(waiting.first + waiting.count) % waiting.texts.size()];
        ++waiting.count;
    } else if (waiting.texts.size() < maxTexts) {
        // Full below the limit only while nothing was dropped: first is 0.
        waiting.texts.emplace_back();
        slot = &waiting.texts.back();
        ++waiting.count;
    } else {
        // The oldest text's slot takes the newest.
        slot = &waiting.texts[waiting.first];
        waiting.first = (waiting.first + 1) % waiting.texts.size();
    }
    // A character copy into the slot's own buffer: sharing the pass's text
    // would make the next pass detach (allocate) to rewrite it.
    slot->resize(0);
    slot->append(text.constData(), text.size());
    if (!notified) {
        notified = true;
        notify();
    }
}

QString MessageDescriptionBacklog::takeAll()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::swap(waiting, taken);
        notified = false;
    }
    QString joined;
    if (taken.count == 0)
        return joined;
    qsizetype length = qsizetype(taken.count) - 1;
    for (size_t i = 0; i < taken.count; ++i)
        length += taken.texts[(taken.first + i) % taken.texts.size()].size();
    joined.reserve(length);
    for (size_t i = 0; i < taken.count; ++i) {
        if (i > 0)
            joined += u'\n';
        joined += taken.texts[(taken.first + i) % taken.texts.size()];
    }
    taken.first = 0;
    taken.count = 0;
    return joined;
}

void MessageDescriptionBacklog::detach()
{
    std::lock_guard<std::mutex> lock(mutex);
    attached = false;
}
