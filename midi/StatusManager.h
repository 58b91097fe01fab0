#ifndef PLEXWYN_MIDI_STATUSMANAGER_H
#define PLEXWYN_MIDI_STATUSMANAGER_H

#include <QObject>
#include <QString>

// Carries errors, warnings and transient status texts to whoever shows them
// (the main window). Stores nothing.
//
// Threads: GUI thread only. Listeners may open modal boxes, so never post
// while holding the routing lock or while MIDI I/O is suspended; collect the
// text and post it afterwards.
class StatusManager : public QObject
{
    Q_OBJECT

public:
    // Made on first call, never deleted.
    static StatusManager* GetInstance();

    void postErrorMessage(const QString& message);
    void postWarningMessage(const QString& message);
    // Emits the one-argument signal, then the two-argument one. timeOut is how
    // long the status bar shows the text, in milliseconds (0: until the next).
    void postStatusMessage(const QString& message, int timeOut);

    // Lets the model hold errors and warnings back while it reads a setup or
    // a payload: a port that fails to open mid-read would otherwise open a
    // modal box, and run the event loop, over a half-built setup that is not
    // yet current. The catcher returns true when it kept the message; posts
    // it does not keep are emitted at once.
    using PostCatcher = bool (*)(bool isError, const QString& message);

    // Installs a catcher for as long as the scope lives, then puts back the
    // one that was there before (usually none): what is posted after a read
    // never passes through the read's catcher. Scopes nest and end in the
    // reverse order of their start (they live on the stack).
    class PostCatcherScope
    {
    public:
        explicit PostCatcherScope(PostCatcher catcher);
        ~PostCatcherScope();
        PostCatcherScope(const PostCatcherScope&) = delete;
        PostCatcherScope& operator=(const PostCatcherScope&) = delete;

    private:
        PostCatcher previous;
    };

signals:
    void statusMessagePosted(QString message);
    void statusMessagePosted(QString message, int timeOut);
    void warningMessagePosted(QString message);
    void errorMessagePosted(QString message);

private:
    StatusManager() = default;

    static PostCatcher postCatcher;
};

void postErrorMessage(const QString& message);
void postWarningMessage(const QString& message);
void postStatusMessage(const QString& message, int timeOut);

#endif // PLEXWYN_MIDI_STATUSMANAGER_H
